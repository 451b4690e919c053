#pragma once

#include <QImage>

namespace velmirun::tool {

// `image` in `format`, converted a strip of rows at a time on the calling thread: for a large
// picture Qt's own conversion hands strips to its pool of threads and, when the system cannot
// start one (short of memory), waits for ever. The same pixels as QImage::convertToFormat; a
// null image when memory runs out.
QImage convertedOnThisThread(const QImage& image, QImage::Format format);

}  // namespace velmirun::tool
