#pragma once

// The --mm-per-pixel and --engine-rpm options that put the model's values into real units,
// shared by diagrams, handout and table.

#include <QCommandLineOption>

#include <optional>

#include "model/units.h"
#include "tools/command_line.h"

namespace velmirun::tool {

class PhysicalOptions {
public:
  PhysicalOptions();
  void addTo(CommandParser& command);
  std::optional<mechanism::PhysicalScale> read(const CommandParser& command, int& status) const;
  // Whether the command line gives --engine-rpm, rather than leaving the default.
  bool engineRpmGiven(const CommandParser& command) const;

private:
  QCommandLineOption millimetresPerPixel_;
  QCommandLineOption engineRpm_;
};

}  // namespace velmirun::tool
