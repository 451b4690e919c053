#pragma once

// WebP files from QImages with libwebp: single pictures and endlessly looping animations.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace velmirun::tool {

// How the pictures are compressed.
struct WebPQuality {
  bool lossless = false;  // exact pixels, larger files
  float quality = 90.0f;  // 0..100: lossy quality, or lossless effort
  int method = 4;         // 0 (fast) .. 6 (small)
};

// The picture as a WebP file; empty if libwebp refuses it, with `error` (if given) saying why.
QByteArray encodeWebP(const QImage& image, const WebPQuality& quality = {}, QString* error = nullptr);

// An animation built one frame at a time, all frames the same size, looping forever.
class WebPAnimation {
public:
  // `size` in pixels; `frameDelayMs` how long each frame stays.
  WebPAnimation(QSize size, int frameDelayMs, const WebPQuality& quality = {});
  ~WebPAnimation();
  WebPAnimation(const WebPAnimation&) = delete;
  WebPAnimation& operator=(const WebPAnimation&) = delete;

  // Adds the next frame; false if it is the wrong size or libwebp fails.
  bool add(const QImage& frame);
  // The finished file; empty on failure. Call once, after the last frame.
  QByteArray finish();

private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
  QSize size_;
  int frameDelayMs_ = 0;
  int timestampMs_ = 0;
  WebPQuality quality_;
  bool failed_ = false;
};

}  // namespace velmirun::tool
