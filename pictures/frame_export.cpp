#include "pictures/frame_export.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <mutex>
#include <numeric>

#include "files/atomic_file.h"
#include "pictures/drawing_output.h"
#include "pictures/svg_frame.h"

namespace velmirun::tool {

bool writeFrames(const std::vector<FrameFile>& files, FrameFormat format, double scale, FileSet& set,
                 const std::function<void()>& fileWritten, QString& error,
                 const std::function<void(int, const QImage&)>& drawn) {
  std::vector<int> order(files.size());
  std::iota(order.begin(), order.end(), 0);
  std::atomic<bool> failed{false};
  std::mutex mutex;  // guards `error` and `fileWritten`
  QtConcurrent::blockingMap(order, [&](int index) {
    if (failed) return;
    const FrameFile& file = files[size_t(index)];
    QByteArray content;
    if (format == FrameFormat::Svg) {
      content = svgFrame(file.pose, scale);
    } else {
      const QImage picture = framePicture(file.pose, scale);
      if (drawn) drawn(index, picture);
      content = pngFile(picture);
    }
    QString why;
    const bool ok = set.add(file.path, content, why);
    std::lock_guard lock(mutex);
    if (!ok && !failed.exchange(true)) error = why;
    if (ok && fileWritten) fileWritten();
  });
  return !failed;
}

}  // namespace velmirun::tool
