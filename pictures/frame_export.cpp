#include "pictures/frame_export.h"

#include <QBuffer>
#include <QImageWriter>

#include <atomic>
#include <mutex>
#include <new>

#include "files/atomic_file.h"
#include "files/native_names.h"
#include "model/side_by_side.h"
#include "pictures/drawing_output.h"
#include "pictures/svg_frame.h"

namespace velmirun::tool {

namespace {

// Draws and encodes one file; empty with `why` set if it cannot be made.
QByteArray frameFile(const FrameFile& file, int index, FrameFormat format, double scale,
                     const std::function<void(int, const QImage&)>& drawn, QString& why) {
  if (format == FrameFormat::Svg) return svgFrame(file.pose, scale, &why);
  const QImage picture = framePicture(file.pose, scale);
  if (drawn) drawn(index, picture);
  return pngFile(picture, &why);
}

}  // namespace

bool writeFrames(const std::vector<FrameFile>& files, FrameFormat format, double scale, FileSet& set,
                 const std::function<void()>& fileWritten, QString& error,
                 const std::function<void(int, const QImage&)>& drawn) {
  std::atomic<bool> failed{false};
  std::mutex mutex;  // guards `error` and `fileWritten`
  // On the program's own threads, as the player's frame store draws: an exported frame must
  // equal the window's picture of it bit for bit.
  sideBySide(files.size(), [&](size_t index) {
    if (failed) return;  // one file has failed: the others stop
    const FrameFile& file = files[index];
    QString why;
    bool ok = false;
    // Short of memory, one picture fails and the others stop: the message says which.
    try {
      const QByteArray content = frameFile(file, int(index), format, scale, drawn, why);
      if (content.isEmpty()) {
        why = QString("cannot make %1: %2").arg(shownName(file.path), why);
      } else {
        ok = set.add(file.path, content, why);
      }
    } catch (const std::bad_alloc&) {
      why = QString("cannot make %1: out of memory").arg(shownName(file.path));
    }
    std::lock_guard lock(mutex);
    if (!ok && !failed.exchange(true)) error = why;
    if (ok && fileWritten) fileWritten();
  });
  return !failed;
}

}  // namespace velmirun::tool
