// velmirun-frames page: the animation as one self-contained HTML page that plays in any
// current browser straight from disk, with the player's controls and rules.

#include <QCommandLineOption>
#include <QImage>

#include <vector>

#include "files/atomic_file.h"
#include "formats/webp_encoding.h"
#include "frames/frame_renderer.h"
#include "model/frame_slots.h"
#include "model/side_by_side.h"
#include "tools/command_line.h"
#include "web/web_page.h"

namespace velmirun::tool {

namespace {
// Lossy WebP at this quality keeps the page at 1x well under 1 MB with no visible loss.
constexpr double kDefaultQuality = 80.0;
}  // namespace

int runPageCommand(const QStringList& arguments) {
  CommandParser command(
      "page", QString("Writes the animation as one HTML page that plays in any current browser, from\n"
                      "disk or a course page, with the player's keys, pointer and pace. The %1 pictures\n"
                      "are inside it (WebP); the page loads nothing from elsewhere.")
                  .arg(kFrameSlots));
  // A pixel ratio, of two values only: the page's pictures are drawn for them.
  const QCommandLineOption ratio("scale",
                                 "1 (default) or 2: 2 carries pictures for high-density screens, "
                                 "at about twice the file size.",
                                 "S", "1");
  const QCommandLineOption quality("quality", "WebP quality of the pictures, 1 to 100. Default: 80.", "Q");
  command.parser().addOptions({ratio, quality});
  command.addPositional("FILE", "The page to write, for example valve-train.html, or - for standard output.");
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  const QString ratioText = command.parser().value(ratio);
  if (ratioText != "1" && ratioText != "2")
    return usageError(command.name(), QString("--scale must be 1 or 2, not %1").arg(quotedName(ratioText)));
  const int pixelRatio = ratioText.toInt();
  const auto q = command.number(quality, kDefaultQuality, 1.0, 100.0, status);
  if (!q) return status;
  const QString file = command.parser().positionalArguments()[0];
  const auto path = outputFile(command.name(), file, {"html", "htm"}, status);
  if (!path) return status;

  WebPQuality webp;
  webp.quality = float(*q);
  // Each picture with the encoder's reason when it is missing.
  struct Encoded {
    QByteArray bytes;
    QString why;
  };
  const std::vector<Encoded> pictures =
      mappedSideBySide<Encoded>(size_t(kFrameSlots), [pixelRatio, webp](size_t slot) {
        Encoded encoded;
        encoded.bytes = encodeWebP(renderFrame(int(slot), pixelRatio), webp, &encoded.why);
        return encoded;
      });
  for (const Encoded& picture : pictures)
    if (picture.bytes.isEmpty())
      return fail(QString("cannot encode the pictures for %1: %2").arg(shownName(file), picture.why));

  QString error;
  std::vector<QByteArray> files;
  for (const Encoded& picture : pictures) files.push_back(picture.bytes);
  const QByteArray page = webPage(files, pixelRatio);
  if (!writeAtomically(*path, page, error)) return fail(error);
  return kStatusOk;
}

}  // namespace velmirun::tool
