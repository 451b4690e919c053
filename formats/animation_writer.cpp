/*
 * Maps format names to the enum and builds an AnimationWriter for a format. The writer is one
 * template that wraps GifAnimation or WebPAnimation and passes add and finish straight through.
 * The encoder it wraps is built with the frame size and delay.
 */
#include "formats/animation_writer.h"

#include "formats/gif_encoding.h"
#include "formats/webp_encoding.h"

namespace velmirun::tool {

namespace {

// An encoder of either format behind the common interface.
template <class Animation>
class EncoderWriter final : public AnimationWriter {
public:
  EncoderWriter(QSize size, int delayMs) : animation_(size, delayMs) {}
  bool add(const QImage& frame) override { return animation_.add(frame); }
  QByteArray finish() override { return animation_.finish(); }

private:
  Animation animation_;
};

}  // namespace

std::optional<AnimationFormat> animationFormatNamed(const QString& name) {
  if (name == "webp") return AnimationFormat::WebP;
  if (name == "gif") return AnimationFormat::Gif;
  return std::nullopt;
}

// Any format other than Gif, WebP included, gets the WebP encoder.
std::unique_ptr<AnimationWriter> makeAnimationWriter(AnimationFormat format, QSize size, int frameDelayMs) {
  if (format == AnimationFormat::Gif)
    return std::make_unique<EncoderWriter<GifAnimation>>(size, frameDelayMs);
  return std::make_unique<EncoderWriter<WebPAnimation>>(size, frameDelayMs);
}

}  // namespace velmirun::tool
