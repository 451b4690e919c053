#include "formats/format_conversion.h"

#include <algorithm>
#include <cstring>

namespace velmirun::tool {

namespace {
// Qt converts a picture of fewer pixels than twice this on the thread that asks.
constexpr int kPixelsPerStrip = 1 << 16;
}  // namespace

QImage convertedOnThisThread(const QImage& image, QImage::Format format) {
  if (image.isNull() || image.format() == format) return image;
  QImage converted(image.size(), format);
  if (converted.isNull()) return converted;
  converted.setDevicePixelRatio(image.devicePixelRatio());
  converted.setDotsPerMeterX(image.dotsPerMeterX());
  converted.setDotsPerMeterY(image.dotsPerMeterY());
  const int rowsPerStrip = std::max(1, kPixelsPerStrip / std::max(1, image.width()));
  for (int top = 0; top < image.height(); top += rowsPerStrip) {
    const int rows = std::min(rowsPerStrip, image.height() - top);
    // A view of the strip's rows, not a copy.
    QImage strip(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
    if (image.colorCount() > 0) strip.setColorTable(image.colorTable());
    const QImage part = strip.convertToFormat(format);
    if (part.isNull()) return QImage();
    const auto rowBytes = size_t(std::min(part.bytesPerLine(), converted.bytesPerLine()));
    for (int row = 0; row < rows; ++row)
      std::memcpy(converted.scanLine(top + row), part.constScanLine(row), rowBytes);
  }
  return converted;
}

}  // namespace velmirun::tool
