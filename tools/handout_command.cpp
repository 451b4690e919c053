// velmirun-frames handout: the printable A4 PDF.

#include "tools/atomic_file.h"
#include "tools/command_line.h"
#include "tools/handout.h"

namespace velmirun::tool {

int runHandoutCommand(const QStringList& arguments) {
  CommandParser command("handout",
                        "Writes a printable A4 landscape PDF, vector throughout, with one titled page each:\n"
                        "the 54 frame pictures, the lift curves, the lift/velocity/acceleration/jerk\n"
                        "diagrams of the three levels and the constant-duration chart.");
  command.addPositional("FILE", "The PDF file to write (.pdf), or - for standard output.");
  if (const auto status = command.parse(arguments, 1)) return *status;

  const QString file = command.parser().positionalArguments()[0];
  int status = kStatusOk;
  const auto path = outputFile(command.name(), file, {"pdf"}, status);
  if (!path) return status;
  Progress progress("pages", int(handoutPageTitles().size()));
  QString error;
  const bool written = writeAtomically(
      *path,
      [&](QIODevice& device, QString& why) { return writeHandout(device, why, [&] { progress.step(); }); },
      error);
  return written ? kStatusOk : fail(error);
}

}  // namespace velmirun::tool
