// velmirun-frames handout (being built).

#include "tools/command_line.h"

namespace velmirun::tool {

int runHandoutCommand(const QStringList& arguments) {
  CommandParser command("handout", "Not available yet.");
  command.addPositional("OUT", "Output.");
  if (const auto status = command.parse(arguments, 1)) return *status;
  return fail("handout: not available yet");
}

}  // namespace velmirun::tool
