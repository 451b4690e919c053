#pragma once

// The subcommands of velmirun-frames, one unit each, registered in one table.

#include <QStringList>

#include <span>

namespace velmirun::tool {

struct Subcommand {
  const char* name;     // first argument that selects it
  const char* summary;  // one line for the program's --help
  // Runs it; `arguments` starts with "velmirun-frames NAME" as one word, then its own
  // arguments. Returns the exit status.
  int (*run)(const QStringList& arguments);
};

// Every subcommand, in the order --help lists them.
std::span<const Subcommand> subcommands();

// What `velmirun-frames OUTDIR` does: the frame pictures, the contact sheet and the lift plot.
int runDefaultExport(const QStringList& arguments);

}  // namespace velmirun::tool
