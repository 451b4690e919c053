// velmirun-frames diagrams (being built).

#include "tools/command_line.h"

namespace velmirun::tool {

int runDiagramsCommand(const QStringList& arguments) {
  CommandParser command("diagrams", "Not available yet.");
  command.addPositional("OUT", "Output.");
  if (const auto status = command.parse(arguments, 1)) return *status;
  return fail("diagrams: not available yet");
}

}  // namespace velmirun::tool
