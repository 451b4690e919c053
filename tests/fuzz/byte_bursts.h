#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/burst_source.h"

namespace velmirun::fuzz {

// Bursts decoded from a byte string, for a coverage-guided fuzzer that mutates bytes.
// Each burst starts with a byte whose low four bits give its length; each event starts
// with a byte whose value picks its kind, followed by its payload:
//   0..63   key press, two bytes of character code (little-endian)
//   64..127 pointer move over a pixel, two signed 16-bit numbers: column, row
//   128..159 pointer move with raw coordinates, two 32-bit floats: X, Y
//   160..223 click
//   224..255 double-click
// After an ending event one more byte decides, by its lowest bit, whether a new program
// starts. The source runs dry when the bytes do.
class ByteBursts final : public BurstSource {
public:
  ByteBursts(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool nextBurst(std::vector<InputEvent>& burst) override;
  bool startsNewProgram() override;

private:
  bool take(void* out, std::size_t count);

  const std::uint8_t* data_;  // the bytes, not owned
  std::size_t size_;          // how many there are
  std::size_t read_ = 0;      // how many have been used
};

}  // namespace velmirun::fuzz
