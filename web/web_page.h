#pragma once

#include <QByteArray>

#include <vector>

namespace velmirun {

// Writes the animation as one self-contained HTML page: the kFrameSlots pictures (WebP, slot by
// slot, `scale` device pixels per picture pixel) inside it, with the player's engine and
// controls, loading nothing from outside. Throws std::invalid_argument unless there are
// exactly kFrameSlots pictures and the scale is 1 or 2.
QByteArray webPage(const std::vector<QByteArray>& webpPictures, int scale);

}  // namespace velmirun
