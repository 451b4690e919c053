// velmirun-frames handout: the printable A4 PDF.

#include "files/atomic_file.h"
#include "handout/handout.h"
#include "tools/command_line.h"
#include "tools/physical_options.h"
#include "tools/train_options.h"

namespace velmirun::tool {

// Reads the physical options and the train options, then checks FILE. The whole PDF is written
// through writeAtomically, with the progress line advancing once per page.
int runHandoutCommand(const QStringList& arguments) {
  CommandParser command("handout",
                        "Writes a printable A4 landscape PDF, vector throughout: page 1 names the parts of\n"
                        "the valve train at rest and says why the timing at the seat stays constant while\n"
                        "the lift varies, and how the span above 1 mm shrinks with it; then the 54 frame\n"
                        "pictures labelled with level and phase, the lift curves,\n"
                        "the lift/velocity/acceleration/jerk diagrams, the lift at nine settings, the\n"
                        "constant-duration chart, the forces and the train in motion (loads, float speed\n"
                        "and contact stress), each with a caption, in millimetres and seconds at the scale\n"
                        "and speed given. Page 2 states the model's assumptions and defines its words;\n"
                        "after the diagrams, setting 2 beside a fixed cam, the train in motion worked\n"
                        "through at setting 2 and 6000 rpm, and three exercises with answers. The train\n"
                        "options set what the train is made of, on every page that states it.");
  // The physical and train options are added to the parser before parse() runs. The values read
  // from them feed every page that states units or train data.
  PhysicalOptions physical;
  physical.addTo(command);
  TrainOptions train;
  train.addTo(command);
  command.addPositional("FILE", "The PDF file to write (.pdf), or - for standard output.");
  if (const auto status = command.parse(arguments, 1)) return *status;
  int status = kStatusOk;
  const auto units = physical.read(command, status);
  if (!units) return status;
  // Reading the train for the charts needs the physical options and the units, so it comes after
  // physical.read.
  const auto dynamics = train.readForChart(command, physical, *units, status);
  if (!dynamics) return status;

  const QString file = command.parser().positionalArguments()[0];
  // FILE may be "-", a FIFO, a character device, or a regular file ending in .pdf in any case.
  // Anything else sets status and ends the run.
  const auto path = outputFile(command.name(), file, {"pdf"}, status);
  if (!path) return status;
  // The progress total is the number of page titles, and the callback below advances the line once
  // per page.
  Progress progress("page", int(handoutPageTitles().size()));
  QString error;
  const bool written = writeAtomically(
      *path,
      [&](QIODevice& device, QString& why) {
        // why is the error string that writeAtomically passes in. Whatever writeHandout reports
        // there reaches error for fail().
        return writeHandout(device, why, *units, *dynamics, [&] { progress.step(); });
      },
      error);
  return written ? kStatusOk : fail(error);
}

}  // namespace velmirun::tool
