#pragma once

// How many bytes an export will take, reckoned before anything is drawn, so that a run too
// large for its disk is refused at once instead of failing hours and gigabytes later.

namespace velmirun {

// What one frame picture becomes in a file.
enum class EncodedFrame {
  Png,        // a PNG file of its own
  Svg,        // an SVG drawing of its own; its size does not follow the pixel ratio
  WebpFrame,  // one frame of an animated WebP
  GifFrame,   // one frame of an animated GIF
};

// The typical size of `count` frame pictures at `pixelRatio` encoded as `kind`. Measured from
// the exporter's own output; a real export lands within about 15 % of it, GIF animations with
// fine phase steps up to 40 % below it.
double estimatedBytes(EncodedFrame kind, double count, double pixelRatio);

// The free bytes a file system must have for an output of `estimate` bytes: the estimate's
// own spread, the blocks each file rounds up to and a little room left for the system.
double bytesNeededFor(double estimate);

}  // namespace velmirun
