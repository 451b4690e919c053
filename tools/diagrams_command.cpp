// velmirun-frames diagrams: the lift curves, the motion diagrams, the duration chart, the
// forces and the train in motion.

#include <QCommandLineOption>

#include "charts/diagrams.h"
#include "files/atomic_file.h"
#include "tools/command_line.h"
#include "tools/physical_options.h"
#include "tools/shared_options.h"
#include "tools/train_options.h"

namespace velmirun::tool {

// Every option is read and checked before OUTDIR is looked at. That way a wrong option ends the
// run with a usage error before the file system is touched. Every diagram is encoded into one
// FileSet, and only a full commit writes the set.
int runDiagramsCommand(const QStringList& arguments) {
  namespace mech = mechanism;
  CommandParser command(
      "diagrams",
      QString("Writes into the existing, writable directory OUTDIR:\n"
              "  valve-lift.png         valve lift against cam angle at the three lift levels (px)\n"
              "  valve-motion.png       lift, velocity, acceleration and jerk against cam angle,\n"
              "                         in mm per cam degree and in m/s, m/s^2, m/s^3\n"
              "  lift-family.png        lift at nine settings, durations at 0 and 1 mm, peak shift\n"
              "  constant-duration.png  opening and closing angle and peak lift as the lift\n"
              "                         setting runs from 0 to 2\n"
              "  forces.png             pressure angle, loads and cam torque per unit valve force\n"
              "  dynamics.png           the train in motion at setting 2: the loads at the valve,\n"
              "                         the cam, the guide face and between the rollers (N) at\n"
              "                         %1 rpm, --engine-rpm (%2 if not given) and the rated\n"
              "                         %3 rpm (%4 when --engine-rpm is one of those), marked\n"
              "                         where one reaches zero and the valve floats; the float\n"
              "                         speed at every lift setting; the peak contact stresses\n"
              "                         (MPa) against engine speed; the train's inputs\n"
              "(.svg instead with --format svg). Lengths follow --mm-per-pixel, times --engine-rpm;\n"
              "the train options set what the train in motion is made of.")
          .arg(mech::kIdleEngineRpm)
          .arg(mech::kBriskEngineRpm)
          .arg(mech::kRatedEngineRpm)
          .arg(mech::kHighestEngineRpm));
  // The default "png" applies when --format is not given. readFormat below accepts only the listed
  // extensions.
  const QCommandLineOption format = formatOption("png (default) or svg.", "png");
  const QCommandLineOption pixelRatio =
      pixelRatioOption("Pixel ratio of the PNG files, e.g. 2 for print. Default: 1.");
  command.parser().addOptions({format, pixelRatio});
  PhysicalOptions physical;
  // PhysicalOptions and TrainOptions each register their own options on the same parser. They must
  // be added before parse() runs, or their options would be rejected as unknown.
  physical.addTo(command);
  TrainOptions train;
  train.addTo(command);
  command.addPositional("OUTDIR", "Directory the diagrams are written into.");
  // One positional, OUTDIR, is required. Help or a usage error ends the run here with the status
  // that parse returns.
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  const auto named = readFormat(command, format, {"png", "svg"}, status);
  if (!named) return status;
  // The extension chosen here also picks the encoder below: "svg" goes to svgDrawing, anything
  // else to pngDrawing.
  const QString extension = *named;
  const auto ratio = readPixelRatio(command, pixelRatio, status);
  if (!ratio) return status;
  const auto units = physical.read(command, status);
  if (!units) return status;
  // The train in motion needs the physical options and the units that were read from them, so this
  // step must follow physical.read.
  const auto dynamics = train.readForChart(command, physical, *units, status);
  if (!dynamics) return status;
  // The directory is checked last, after all options, with the subcommand name for the hint.
  // status becomes 2 for a wrong name and 1 when the system refuses.
  const auto dir = outputDirectory(command.name(), command.parser().positionalArguments()[0], status);
  if (!dir) return status;

  QString error;
  FileSet set;
  for (const Diagram& diagram : diagrams(*units, *dynamics)) {
    // Each file is named after its diagram plus the chosen extension, for example valve-lift.svg.
    const QByteArray path = pathIn(*dir, diagram.name + "." + extension);
    QString why;
    const QByteArray content = extension == "svg"
                                   ? svgDrawing(diagram.size, *ratio, diagram.title, diagram.paint, &why)
                                   : pngDrawing(diagram.size, *ratio, diagram.paint, &why);
    // An empty encoding counts as failure. The run returns before commit, with why naming the
    // cause.
    if (content.isEmpty()) return fail(QString("cannot make %1: %2").arg(shownName(path), why));
    if (!set.add(path, content, error)) return fail(error);
  }
  // commit reports its own failure through error, which fail() then prints.
  return set.commit(error) ? kStatusOk : fail(error);
}

}  // namespace velmirun::tool
