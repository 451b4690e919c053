#pragma once

// Animated GIF files from QImages with giflib, made for the valve-train drawings: one palette
// for the whole animation, taken from the first frame (the flat fills of the parts exactly,
// shading and edges by median cut), and ordered dithering between the two nearest palette
// colours, which depends on the pixel's place only. A part that does not move therefore
// gives the same palette indices in every frame, so each frame after the first stores only
// the rectangle that changed, with unchanged pixels inside it left transparent.

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>

#include <memory>
#include <vector>

namespace velmirun::tool {

// Up to 255 colours for `image`; the 256th index is kept for "unchanged".
std::vector<QRgb> gifPalette(const QImage& image);

class GifAnimation {
public:
  // `size` in pixels; `frameDelayMs` is rounded to the hundredths of a second GIF counts in.
  GifAnimation(QSize size, int frameDelayMs);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Adds the next frame; the first one also fixes the palette. False on failure.
  bool add(const QImage& frame);
  // The finished file, looping forever; empty on failure. Call once.
  QByteArray finish();

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmirun::tool
