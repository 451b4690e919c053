// velmirun-frames frames: frame pictures at any lift setting and phase resolution.

#include <QCommandLineOption>

#include "files/atomic_file.h"
#include "model/lift_setting.h"
#include "model/output_size.h"
#include "pictures/frame_export.h"
#include "tools/command_line.h"
#include "tools/pose_options.h"
#include "tools/shared_options.h"

namespace velmirun::tool {

// All checks come before any work: options, format, directory, then free room. After that the file
// list is built, and every frame is written into one FileSet that is committed at the end.
int runFramesCommand(const QStringList& arguments) {
  CommandParser command("frames",
                        "Writes one picture per phase step and lift setting into the existing, writable\n"
                        "directory OUTDIR, named lift-L-phase-P.png (or .svg), P counted from 0.");
  PoseOptions poses("all");
  poses.addTo(command);
  const QCommandLineOption format = formatOption("png (default) or svg.", "png");
  command.parser().addOption(format);
  command.addPositional("OUTDIR", "Directory the pictures are written into.");
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  // poses.read turns the pose options into a set of lift settings, a phase count and a pixel
  // ratio. It is built with "all" as its default choice, and status is set on failure.
  const auto choice = poses.read(command, status);
  if (!choice) return status;
  const auto named = readFormat(command, format, {"png", "svg"}, status);
  if (!named) return status;
  const QString extension = *named;
  const auto dir = outputDirectory(command.name(), command.parser().positionalArguments()[0], status);
  if (!dir) return status;

  // The room estimate covers settings × phases frames in the chosen format at the chosen pixel
  // ratio. For example, 3 settings at 18 phases count as 54 frames.
  const auto refused = refuseWithoutRoom(
      *dir,
      estimatedBytes(extension == "svg" ? EncodedFrame::Svg : EncodedFrame::Png,
                     double(choice->settings.size()) * choice->phases, choice->pixelRatio),
      "the pictures");
  if (refused) return *refused;

  // The phase numbers are padded to the width of the largest one. With 18 phases, the largest is
  // 17, which has 2 digits, so phase 5 is written as 05.
  const int digits = QString::number(choice->phases - 1).size();
  std::vector<FrameFile> files;
  for (const double setting : choice->settings)
    for (int step = 0; step < choice->phases; ++step)
      files.push_back({mechanism::poseForSetting(setting, step, choice->phases),
                       pathIn(*dir, QString("lift-%1-phase-%2.%3")
                                        .arg(settingLabel(setting))
                                        .arg(step, digits, 10, QChar('0'))
                                        .arg(extension))});
  QString error;
  // The progress line counts every file across all settings.
  Progress progress("frame", int(files.size()));
  const auto written = [&] { progress.step(); };
  FileSet set;
  // A failure while writing the frames skips commit. fail() prints the message that error has
  // gathered.
  if (!writeFrames(files, extension == "svg" ? FrameFormat::Svg : FrameFormat::Png, choice->pixelRatio, set,
                   written, error) ||
      !set.commit(error))
    return fail(error);
  return kStatusOk;
}

}  // namespace velmirun::tool
