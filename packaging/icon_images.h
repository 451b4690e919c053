#pragma once

#include <QImage>

namespace velmirun {

// The three images of the application icon, each already reduced to its palette.
struct IconImages {
  QImage twoColour32;      // 32 × 32, black and white (Format_Mono)
  QImage twoColour32Mask;  // 32 × 32 mask of the one above: 1 where the mechanism is, 0 where
                           // the desktop shows through (Format_MonoLSB)
  QImage sixteenColour32;  // 32 × 32, 16 colours, one of them transparent (Format_Indexed8)
  QImage sixteenColour16;  // 16 × 16, 16 colours, one of them transparent (Format_Indexed8)
};

// Draws the mechanism at both sizes and reduces each picture to its palette.
IconImages drawIconImages();

// The same picture at another size, in full colour with smooth edges on a transparent
// background (Format_ARGB32_Premultiplied), for desktops and software centres that want
// sizes other than 16 and 32. Not one of the program's own images.
QImage drawLargeIconImage(int size);

// Sizes of the full-colour images drawn for the window beside the program's own 16 and 32.
inline constexpr int kWindowIconExtraSizes[] = {24, 48, 64};

}  // namespace velmirun
