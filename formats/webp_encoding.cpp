#include "formats/webp_encoding.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include "formats/format_conversion.h"

namespace velmirun::tool {

namespace {

bool configure(WebPConfig& config, const WebPQuality& quality) {
  if (!WebPConfigInit(&config)) return false;
  config.lossless = quality.lossless ? 1 : 0;
  config.quality = quality.quality;
  config.method = quality.method;
  // The drawings are flat colours with sharp edges.
  config.image_hint = WEBP_HINT_GRAPH;
  config.thread_level = 1;
  return WebPValidateConfig(&config) != 0;
}

// Fills `picture` with the image's pixels as ARGB, which libwebp takes directly.
bool importPicture(WebPPicture& picture, const QImage& image) {
  if (!WebPPictureInit(&picture)) return false;
  const QImage argb = convertedOnThisThread(image, QImage::Format_ARGB32);
  if (argb.isNull()) return false;  // no picture, or no memory for the converted pixels
  picture.use_argb = 1;
  picture.width = argb.width();
  picture.height = argb.height();
  if (!WebPPictureAlloc(&picture)) return false;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
    std::copy(line, line + argb.width(), picture.argb + size_t(y) * size_t(picture.argb_stride));
  }
  return true;
}

}  // namespace

QByteArray encodeWebP(const QImage& image, const WebPQuality& quality, QString* error) {
  const auto failed = [error](const char* why) {
    if (error) *error = why;
    return QByteArray();
  };
  WebPConfig config;
  WebPPicture picture;
  if (!configure(config, quality)) return failed("the WebP settings are refused");
  // A null image is what Qt gives when the pixels could not be allocated.
  if (!importPicture(picture, image)) return failed("out of memory for the picture");
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool ok = WebPEncode(&config, &picture) != 0;
  const WebPEncodingError encodeError = picture.error_code;
  WebPPictureFree(&picture);
  if (!ok) {
    WebPMemoryWriterClear(&writer);
    return failed(encodeError == VP8_ENC_ERROR_OUT_OF_MEMORY ? "out of memory in the WebP encoder"
                                                             : "the WebP encoder failed");
  }
  QByteArray file;
  try {
    file = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
  } catch (...) {
    WebPMemoryWriterClear(&writer);
    throw;
  }
  WebPMemoryWriterClear(&writer);
  return file;
}

struct WebPAnimation::Encoder {
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config;
  ~Encoder() {
    if (encoder) WebPAnimEncoderDelete(encoder);
  }
};

WebPAnimation::WebPAnimation(QSize size, int frameDelayMs, const WebPQuality& quality)
    : encoder_(std::make_unique<Encoder>()), size_(size), frameDelayMs_(frameDelayMs), quality_(quality) {
  WebPAnimEncoderOptions options;
  failed_ = !WebPAnimEncoderOptionsInit(&options) || !configure(encoder_->config, quality);
  if (failed_) return;
  options.anim_params.loop_count = 0;  // forever
  options.anim_params.bgcolor = 0xFF000000;
  // A key frame at least every third frame. Between key frames the encoder keeps pixels
  // that changed "little" from the frame before, so with fine phase steps the error grows
  // frame by frame (150 frames at 1°: 0.61 on frame 0, 1.38 by frame 65 without key frames;
  // 0.67 at worst with them, for a file a quarter larger; lossless would be 2.5 times larger).
  options.kmin = 2;
  options.kmax = 3;
  encoder_->encoder = WebPAnimEncoderNew(size.width(), size.height(), &options);
  failed_ = encoder_->encoder == nullptr;
}

WebPAnimation::~WebPAnimation() = default;

bool WebPAnimation::add(const QImage& frame) {
  if (failed_ || frame.size() != size_) return failed_ = true, false;
  WebPPicture picture;
  if (!importPicture(picture, frame)) return failed_ = true, false;
  failed_ = !WebPAnimEncoderAdd(encoder_->encoder, &picture, timestampMs_, &encoder_->config);
  WebPPictureFree(&picture);
  timestampMs_ += frameDelayMs_;
  return !failed_;
}

QByteArray WebPAnimation::finish() {
  if (failed_) return {};
  // A last empty frame tells the encoder how long the final picture stays.
  if (!WebPAnimEncoderAdd(encoder_->encoder, nullptr, timestampMs_, nullptr)) return {};
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_->encoder, &data)) return {};
  QByteArray file(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
  WebPDataClear(&data);
  return file;
}

}  // namespace velmirun::tool
