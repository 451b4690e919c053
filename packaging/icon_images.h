#pragma once

#include <QImage>

namespace velmirun {

// The three images of the application icon, each already reduced to its palette.
struct IconImages {
  QImage twoColour32;      // 32 × 32, black and white (Format_Mono)
  QImage sixteenColour32;  // 32 × 32, 16 colours (Format_Indexed8)
  QImage sixteenColour16;  // 16 × 16, 16 colours (Format_Indexed8)
};

// Draws the mechanism at both sizes and reduces each picture to its palette.
IconImages drawIconImages();

// The same picture at a larger size, in full colour with smooth edges, for desktops and
// software centres that want more than 32 × 32. Not one of the program's own images.
QImage drawLargeIconImage(int size);

}  // namespace velmirun
