// velmirun-frames OUTDIR: the frame pictures, a contact sheet and the valve-lift plot.

#include <QImage>

#include <mutex>
#include <vector>

#include "charts/lift_plot.h"
#include "files/atomic_file.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "model/output_size.h"
#include "model/picture_size.h"
#include "pictures/contact_sheet.h"
#include "pictures/drawing_output.h"
#include "pictures/frame_export.h"
#include "tools/command_line.h"
#include "tools/subcommands.h"

namespace velmirun::tool {

namespace {

// Builds the help text shown for the program without a subcommand. The file names and counts come
// from the frame-slot and picture-size constants, so the last frame name is slot-(kFrameSlots −
// 1). The subcommands are then listed from subcommands(), in the order that function gives them.
QString description() {
  QString text =
      "Writes teaching material from the valve-train model. Without a subcommand, writes into\n"
      "the existing, writable directory OUTDIR:\n" +
      QString(
          "  slot-00.png .. slot-%1.png  the %2 frame pictures, %3 x %4, slot = %5 x lift level + phase\n"
          "  contact-sheet.png           all %2 pictures, %5 phases across, one row per lift level\n")
          .arg(kFrameSlots - 1)
          .arg(kFrameSlots)
          .arg(kFrameWidth)
          .arg(kFrameHeight)
          .arg(kPhaseSteps) +
      "  valve-lift.png              valve lift (screw drop) against cam angle for the three lift\n"
      "                              levels, sampled every degree, opening and closing angles marked\n"
      "\n"
      "Subcommands (velmirun-frames SUBCOMMAND --help tells more):\n";
  // leftJustified pads each name to 11 characters so the summaries line up in a column. A longer
  // name is not cut; it pushes its own summary to the right.
  for (const Subcommand& command : subcommands())
    text += QString("  %1%2\n").arg(QString(command.name).leftJustified(11)).arg(command.summary);
  text += "\nA directory named like a subcommand is written into as ./frames, ./handout and so on.";
  return text;
}

}  // namespace

// Runs in a fixed order: parse, accept OUTDIR, check free room, then make the frames, the contact
// sheet and the lift plot. Every file goes into one FileSet, and nothing is committed until all of
// them have been added.
int runDefaultExport(const QStringList& arguments) {
  CommandParser command({}, description());
  command.addPositional("OUTDIR", "Directory the pictures are written into.", "[SUBCOMMAND] OUTDIR");
  // parse requires exactly one positional argument. It returns a status only when the run is
  // already over, because help was shown or a usage error was reported.
  if (const auto status = command.parse(arguments, 1)) return *status;
  int status = kStatusOk;
  const auto dir = outputDirectory({}, command.parser().positionalArguments()[0], status);
  if (!dir) return status;

  // The contact sheet and the lift plot together weigh about as much as four frames.
  constexpr int kFramesLikeSheetAndPlot = 4;
  // The room check asks for kFrameSlots + 4 PNG frames' worth of space at pixel ratio 1. The extra
  // four stand for the contact sheet and the lift plot.
  const auto refused = refuseWithoutRoom(
      *dir, estimatedBytes(EncodedFrame::Png, kFrameSlots + kFramesLikeSheetAndPlot, 1.0), "the pictures");
  if (refused) return *refused;

  std::vector<FrameFile> files;
  // Each slot index is split into a lift level and a phase to pick its pose. The name is padded to
  // two digits, so slot 7 becomes slot-07.png.
  for (int slot = 0; slot < kFrameSlots; ++slot)
    files.push_back({mechanism::poseFor(liftLevelOf(slot), phaseOf(slot)),
                     pathIn(*dir, QString("slot-%1.png").arg(slot, 2, 10, QChar('0')))});
  // Sized up front so keep can store each picture at its index. contactSheet later reads all of
  // them in slot order.
  std::vector<QImage> pictures(files.size());
  std::mutex mutex;
  QString error;
  Progress progress("picture", kFrameSlots);
  // The mutex serialises the calls that writeFrames makes to keep while it stores each picture.
  const auto keep = [&](int index, const QImage& picture) {
    std::lock_guard lock(mutex);
    pictures[size_t(index)] = picture;
  };
  const auto written = [&] { progress.step(); };
  // A picture that cannot be made fails the set, as a file that cannot be written does.
  const auto addPicture = [&](FileSet& set, const QString& name, const QImage& picture) {
    const QByteArray path = pathIn(*dir, name);
    QString why;
    const QByteArray content = pngFile(picture, &why);
    // An empty encoding means the picture could not be made. error is set from why, and false
    // stops the chain below.
    if (content.isEmpty()) {
      error = QString("cannot make %1: %2").arg(shownName(path), why);
      return false;
    }
    return set.add(path, content, error);
  };
  FileSet set;
  // The short-circuit order matters. The frames must be finished before contactSheet reads
  // `pictures`, and commit runs only when every add has succeeded. The first failure's message in
  // error goes to fail().
  if (!writeFrames(files, FrameFormat::Png, 1.0, set, written, error, keep) ||
      !addPicture(set, "contact-sheet.png", contactSheet(pictures)) ||
      !addPicture(set, "valve-lift.png", liftPlot(sampleLiftCurves())) || !set.commit(error))
    return fail(error);
  return kStatusOk;
}

}  // namespace velmirun::tool
