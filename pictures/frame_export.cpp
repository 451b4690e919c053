#include "pictures/frame_export.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "files/atomic_file.h"
#include "files/native_names.h"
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
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;  // guards `error`, `fileWritten` and `thrown`
  std::exception_ptr thrown;
  const auto work = [&] {
    for (size_t index = next++; index < files.size() && !failed; index = next++) {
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
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!thrown) thrown = std::current_exception();
        failed = true;
        return;
      }
      std::lock_guard lock(mutex);
      if (!ok && !failed.exchange(true)) error = why;
      if (ok && fileWritten) fileWritten();
    }
  };
  // Threads of our own, as the player's frame store draws in: Qt's shared pool has been seen
  // to antialias one edge pixel a shade differently, and an exported frame must equal the
  // window's picture of it bit for bit.
  std::vector<std::thread> workers;
  const unsigned wanted = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, unsigned(files.size()));
  try {
    for (unsigned i = 1; i < wanted; ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // The system would not start another thread: those that run, and this one, share the work.
  }
  work();
  for (std::thread& worker : workers) worker.join();
  if (thrown) std::rethrow_exception(thrown);
  return !failed;
}

}  // namespace velmirun::tool
