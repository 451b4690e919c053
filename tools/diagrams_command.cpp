// velmirun-frames diagrams: the lift curves, the motion diagrams and the duration chart.

#include <QCommandLineOption>

#include "tools/atomic_file.h"
#include "tools/command_line.h"
#include "tools/diagrams.h"

namespace velmirun::tool {

int runDiagramsCommand(const QStringList& arguments) {
  CommandParser command("diagrams",
                        "Writes into the existing, writable directory OUTDIR:\n"
                        "  valve-lift.png         valve lift against cam angle at the three lift levels\n"
                        "  valve-motion.png       lift, velocity, acceleration and jerk against cam angle\n"
                        "  constant-duration.png  opening and closing angle and peak lift against the\n"
                        "                         control-piece angle over its whole range\n"
                        "(.svg instead with --format svg).");
  const QCommandLineOption format("format", "png (default) or svg.", "FORMAT", "png");
  const QCommandLineOption scale("scale", "Pixel ratio of the PNG files, e.g. 2 for print. Default: 1.", "R");
  command.parser().addOptions({format, scale});
  command.addPositional("OUTDIR", "Directory the diagrams are written into.");
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  const QString extension = command.parser().value(format);
  if (extension != "png" && extension != "svg")
    return usageError(command.name(), QString("--format must be png or svg, not '%1'").arg(extension));
  const auto ratio = command.number(scale, 1.0, 0.25, 8.0, status);
  if (!ratio) return status;
  const auto dir = outputDirectory(command.name(), command.parser().positionalArguments()[0], status);
  if (!dir) return status;

  QString error;
  FileSet set;
  for (const Diagram& diagram : diagrams()) {
    const QByteArray content = extension == "svg"
                                   ? svgDrawing(diagram.size, *ratio, diagram.title, diagram.paint)
                                   : pngDrawing(diagram.size, *ratio, diagram.paint);
    if (!set.add(pathIn(*dir, diagram.name + "." + extension), content, error)) return fail(error);
  }
  return set.commit(error) ? kStatusOk : fail(error);
}

}  // namespace velmirun::tool
