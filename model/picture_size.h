#pragma once

// The size of every frame picture in logical pixels: the painters draw on it, the player's
// box and the pages show it, and the pointer scale spans its width.

namespace velmirun {

inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 384;

}  // namespace velmirun
