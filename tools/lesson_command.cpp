// velmirun-frames lesson: the mechanism at any lift setting, turned by hand, beside its
// lift, velocity, acceleration and load diagrams at any engine speed, as one self-contained
// HTML page.

#include <stdexcept>

#include "files/atomic_file.h"
#include "tools/command_line.h"
#include "tools/physical_options.h"
#include "tools/train_options.h"
#include "web/lesson_data.h"
#include "web/lesson_page.h"

namespace velmirun::tool {

// Checks the options and FILE first. The lesson data is built from them, and the page is then
// written through writeAtomically. A range_error from lessonData counts as a usage error rather
// than a write failure.
int runLessonCommand(const QStringList& arguments) {
  CommandParser command("lesson",
                        "Writes a lesson page: the mechanism at any lift setting on a slider, played or\n"
                        "turned by hand (drag, arrow keys), with its lift, velocity, acceleration and\n"
                        "contact load diagrams and readouts following the cam, at an engine speed on a\n"
                        "second slider, which the page opens at --engine-rpm (to the slider's nearest\n"
                        "step), and the setting's float speed, marked when the speed reaches it. The\n"
                        "loads are those of the train the train options describe. One HTML file that\n"
                        "works offline in any current browser and loads nothing from elsewhere.");
  // This subcommand passes the lesson's lowest and highest engine speeds to PhysicalOptions, which
  // the other subcommands construct without arguments.
  PhysicalOptions physical(mechanism::kLessonLowestEngineRpm, mechanism::kLessonHighestEngineRpm);
  physical.addTo(command);
  TrainOptions train;
  train.addTo(command);
  command.addPositional("FILE", "The page to write, for example lesson.html, or - for standard output.");
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  const auto units = physical.read(command, status);
  if (!units) return status;
  // The lesson needs the train's raw inputs, read with train.read, rather than the chart dynamics
  // that diagrams and handout read.
  const auto inputs = train.read(command, status);
  if (!inputs) return status;
  const QString file = command.parser().positionalArguments()[0];
  // A regular file must end in .html or .htm, in any case. "-" and special files are written to as
  // they are.
  const auto path = outputFile(command.name(), file, {"html", "htm"}, status);
  if (!path) return status;

  QByteArray data;
  try {
    // lessonData can throw std::range_error when the options call for values it cannot build data
    // for.
    data = lessonData(*units, *inputs);
  } catch (const std::range_error& e) {
    // The exception's text becomes the usage message, and the run ends with kStatusUsage.
    return usageError(command.name(), QString::fromUtf8(e.what()));
  }
  QString error;
  // The page is made from the data and written in one atomic step. fail() prints error when that
  // step fails.
  if (!writeAtomically(*path, lessonPage(data), error)) return fail(error);
  return kStatusOk;
}

}  // namespace velmirun::tool
