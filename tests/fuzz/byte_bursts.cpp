/*
 * Decodes the fuzzer's bytes into bursts of input events through take, which copies a whole
 * payload or marks every byte used. nextBurst and startsNewProgram share that one read position,
 * so the driver's order of calls decides which bytes each one reads.
 */
#include "tests/fuzz/byte_bursts.h"

#include <cstring>

namespace velmirun::fuzz {

bool ByteBursts::take(void* out, std::size_t count) {
  // A short read moves to the end, so every later call fails too.
  if (size_ - read_ < count) {
    read_ = size_;
    return false;
  }
  std::memcpy(out, data_ + read_, count);
  read_ += count;
  return true;
}

bool ByteBursts::nextBurst(std::vector<InputEvent>& burst) {
  burst.clear();
  std::uint8_t length = 0;
  if (!take(&length, 1)) return false;
  // Only the low four bits count: 0x32 gives 2 events.
  for (int i = 0; i < (length & 0x0f); ++i) {
    std::uint8_t tag = 0;
    if (!take(&tag, 1)) break;
    if (tag < 64) {
      std::uint8_t code[2];
      if (!take(code, 2)) break;
      burst.push_back(keyPressEvent(static_cast<std::int16_t>(code[0] | (code[1] << 8))));
    } else if (tag < 128) {
      std::int16_t pixel[2];
      if (!take(pixel, sizeof pixel)) break;
      burst.push_back(pointerAtPixel(pixel[0], pixel[1]));
    } else if (tag < 160) {
      float coordinates[2];
      if (!take(coordinates, sizeof coordinates)) break;
      burst.push_back(pointerAtRawValues(coordinates[0], coordinates[1]));
    } else if (tag < 224) {
      burst.push_back(clickEvent());
    } else {
      burst.push_back(doubleClickEvent());
    }
  }
  return true;
}

bool ByteBursts::startsNewProgram() {
  std::uint8_t choice = 0;
  return take(&choice, 1) && (choice & 1) != 0;
}

}  // namespace velmirun::fuzz
