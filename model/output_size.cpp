#include "model/output_size.h"

#include "model/picture_size.h"

namespace velmirun {

namespace {

// Bytes per pixel of a frame at pixel ratio r: flat + edge / r. Flat areas grow with the
// pixel count (r²), the antialiased outlines only with their length (r), so larger pictures
// take fewer bytes per pixel. Fitted to exports of every lift setting made by this program:
//   frames --phases 36 (r 1), --phases 18 --scale 2, --phases 12 --scale 3, --phases 6
//   --scale 4, 6, 8: PNG 0.267, 0.204, 0.167, 0.147, 0.124, 0.114 bytes per pixel;
//   animation --phases 36 --scale 1, 2, 3 (and --lift 2 --phases 6 --scale 6 and 8):
//   WebP 0.037, 0.024, 0.018 (r 6: 0.011), GIF 0.041, 0.030, 0.026 (r 8: 0.029);
//   animation --phases 360: WebP 0.035, GIF 0.025, as finer steps differ less.
struct PixelCost {
  double flat;
  double edge;
};
constexpr PixelCost kPng{0.100, 0.175};
constexpr PixelCost kWebpFrame{0.006, 0.032};
constexpr PixelCost kGifFrame{0.020, 0.021};
// An SVG drawing holds the same paths at any ratio: frames --format svg --phases 18, at
// --scale 1 and 2, averaged 48,348 and 48,349 bytes a drawing.
constexpr double kSvgDrawingBytes = 48'400.0;

// The estimates' spread, and the rest of the room kept: each file takes up to a block more
// than its bytes, and a disk filled to the last byte leaves the system nothing.
constexpr double kSpreadAllowance = 1.25;
constexpr double kSpareBytes = 1024.0 * 1024.0;

}  // namespace

double estimatedBytes(EncodedFrame kind, double count, double pixelRatio) {
  if (kind == EncodedFrame::Svg) return count * kSvgDrawingBytes;
  const PixelCost cost = kind == EncodedFrame::Png         ? kPng
                         : kind == EncodedFrame::WebpFrame ? kWebpFrame
                                                           : kGifFrame;
  const double pixels = double(kFrameWidth) * kFrameHeight * pixelRatio * pixelRatio;
  return count * pixels * (cost.flat + cost.edge / pixelRatio);
}

double bytesNeededFor(double estimate) { return estimate * kSpreadAllowance + kSpareBytes; }

}  // namespace velmirun
