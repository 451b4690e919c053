#pragma once

#include <cstdint>
#include <string>

namespace velmirun {

// Memory the picture set may take at most: the machine's physical memory, or less where
// the process's address space is limited.
std::uint64_t memoryForPictures();

// Bytes the set of pictures takes when each is drawn pixel for pixel at `pixelRatio`.
double pictureSetBytes(double pixelRatio);

// Why the window cannot show its pictures at the screen's pixel ratio, or an empty string
// when it can: the ratio must be a finite number of at least 1, and the pictures drawn at it
// must fit in `memoryBytes`.
std::string unusablePixelRatio(double pixelRatio, std::uint64_t memoryBytes);

// A notice when the screen's free area is smaller than the window (part of the picture is
// then out of sight), or an empty string.
std::string screenTooSmall(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

}  // namespace velmirun
