// velmirun-frames animation: the cycle as an endlessly looping animated WebP or GIF.

#include <QCommandLineOption>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>
#include <vector>

#include "files/atomic_file.h"
#include "files/folder_paths.h"
#include "files/free_space.h"
#include "formats/animation_writer.h"
#include "frames/frame_renderer.h"
#include "model/lift_setting.h"
#include "model/output_size.h"
#include "model/side_by_side.h"
#include "pictures/drawing_output.h"
#include "tools/command_line.h"
#include "tools/pose_options.h"
#include "tools/shared_options.h"

namespace velmirun::tool {

namespace {
constexpr double kDefaultFps = 10.0;
constexpr double kMostFps = 100.0;  // GIF delays come in hundredths of a second
// Frames drawn in parallel, then encoded in order: 16 at the normal size, fewer for large
// pictures so that two batches in memory stay near 50 MB.
constexpr double kFramesPerBatchAtPixelRatio1 = 16.0;
}  // namespace

int runAnimationCommand(const QStringList& arguments) {
  CommandParser command("animation",
                        "Writes the turning cam as an animation that loops forever: animated WebP or\n"
                        "GIF, chosen by FILE's extension (.webp, .gif) or by --format.");
  PoseOptions poses("all");
  poses.addTo(command);
  const QCommandLineOption fps("fps", "Frames per second, up to 100. Default: 10.", "F");
  const QCommandLineOption format = formatOption("webp or gif, whatever FILE is called.");
  command.parser().addOptions({fps, format});
  command.addPositional("FILE", "The animation file to write, or - for standard output (with --format).");
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  const auto choice = poses.read(command, status);
  if (!choice) return status;
  const auto rate = command.number(fps, kDefaultFps, 0.1, kMostFps, status);
  if (!rate) return status;
  const QString file = command.parser().positionalArguments()[0];
  QString kind = QFileInfo(file).suffix().toLower();
  if (command.parser().isSet(format)) {
    const auto named = readFormat(command, format, {"webp", "gif"}, status);
    if (!named) return status;
    kind = *named;
  }
  const auto container = animationFormatNamed(kind);
  if (!container)
    return usageError(command.name(),
                      QString("cannot tell the format of %1; name it .webp or .gif, or give --format")
                          .arg(quotedName(file)));
  const auto path = outputFile(command.name(), file, {}, status);
  if (!path) return status;

  // A stream takes what comes; a file needs the room for all of it before the rename.
  const OutputTarget target = outputTarget(*path);
  if (target.kind != OutputKind::Stream) {
    const auto refused = refuseWithoutRoom(
        folderOf(target.path),
        estimatedBytes(*container == AnimationFormat::WebP ? EncodedFrame::WebpFrame : EncodedFrame::GifFrame,
                       double(choice->settings.size()) * choice->phases, choice->pixelRatio),
        "the animation");
    if (refused) return *refused;
  }

  std::vector<mechanism::Pose> sequence;
  for (const double setting : choice->settings)
    for (int step = 0; step < choice->phases; ++step)
      sequence.push_back(mechanism::poseForSetting(setting, step, choice->phases));

  const QSize size = QSize(kFrameWidth, kFrameHeight) * choice->pixelRatio;
  auto writer = makeAnimationWriter(*container, size, int(std::lround(1000.0 / *rate)));
  Progress progress("frame", int(sequence.size()));
  // Drawing the next batch on the other cores while this one is encoded.
  const double pixelRatio = choice->pixelRatio;
  const size_t framesPerBatch =
      size_t(std::max(2.0, kFramesPerBatchAtPixelRatio1 / (pixelRatio * pixelRatio)));
  const auto draw = [&sequence, pixelRatio, framesPerBatch](size_t first) {
    const size_t count = std::min(sequence.size() - first, framesPerBatch);
    return mappedSideBySide<QImage>(count,
                                    [&](size_t i) { return framePicture(sequence[first + i], pixelRatio); });
  };
  // A thread the system will not start leaves the batch to be drawn when it is wanted.
  const auto drawLater = [&draw](size_t first) {
    try {
      return std::async(std::launch::async, draw, first);
    } catch (const std::system_error&) {
      return std::async(std::launch::deferred, draw, first);
    }
  };
  std::future<std::vector<QImage>> next = drawLater(0);
  for (size_t first = 0; first < sequence.size(); first += framesPerBatch) {
    const std::vector<QImage> frames = next.get();
    if (first + framesPerBatch < sequence.size()) next = drawLater(first + framesPerBatch);
    for (const QImage& frame : frames) {
      if (!writer->add(frame)) {
        if (next.valid()) next.wait();
        return fail(QString("cannot encode the animation for %1").arg(shownName(file)));
      }
      progress.step();
    }
  }
  const QByteArray content = writer->finish();
  if (content.isEmpty()) return fail(QString("cannot encode the animation for %1").arg(shownName(file)));
  QString error;
  if (!writeAtomically(*path, content, error)) return fail(error);
  return kStatusOk;
}

}  // namespace velmirun::tool
