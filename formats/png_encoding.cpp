#include "formats/png_encoding.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "formats/format_conversion.h"

namespace velmirun::tool {

namespace {

// libpng's last error message, kept without allocating: it may be "out of memory".
using ErrorText = std::array<char, 128>;

[[noreturn]] void keepError(png_structp png, png_const_charp message) {
  auto* text = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::strncpy(text->data(), message ? message : "unknown error", text->size() - 1);
  png_longjmp(png, 1);
}

// libpng's warnings (none are expected for these images) would reach stderr raw.
void ignoreWarning(png_structp, png_const_charp) {}

void appendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  bool appended = true;
  try {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  // No exception may cross libpng's C frames; its own error path leaves them, outside the
  // handler so that the exception is over first.
  if (!appended) png_error(png, "out of memory");
}

void noFlush(png_structp) {}

}  // namespace

QByteArray encodePng(const QImage& image, QString* error) {
  const auto failed = [error](const QString& why) {
    if (error) *error = why;
    return QByteArray();
  };
  // A null image is what Qt gives when the pixels could not be allocated.
  if (image.isNull()) return failed("out of memory for the picture");
  const QImage rgb = convertedOnThisThread(image, QImage::Format_RGB888);
  if (rgb.isNull()) return failed("out of memory for the picture");
  QByteArray file;
  ErrorText text{};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &text, keepError, ignoreWarning);
  if (!png) return failed("out of memory for the PNG encoder");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return failed("out of memory for the PNG encoder");
  }
  std::vector<png_bytep> rows(static_cast<size_t>(rgb.height()));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return failed(QString("the PNG encoder failed: %1").arg(QString::fromLatin1(text.data())));
  }
  png_set_write_fn(png, &file, appendToBuffer, noFlush);
  png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Measured on the frame pictures: without row filters, at zlib level 3, the files are 5 %
  // larger than with libpng's defaults and written in less than half the time; trying every
  // filter on every row costs more than it saves on flat colours.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  for (int y = 0; y < rgb.height(); ++y) rows[size_t(y)] = const_cast<png_bytep>(rgb.constScanLine(y));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

}  // namespace velmirun::tool
