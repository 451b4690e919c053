#include "tests/fuzz/random_bursts.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/fuzz/window_coordinates.h"

namespace velmirun::fuzz {

namespace {

// One new program in this many ending events; the others are only recorded, so that
// a run lives long enough to wander through its situations.
constexpr std::uint32_t kNewProgramOneIn = 256;

// Keys that mean something to the program, without Esc.
constexpr char kCommandKeys[] = {'-', '+', ',', '/', '*', '.', ' '};

// Coordinates at the edges of what a float can hold, and a few ordinary ones.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kMin = std::numeric_limits<float>::min();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
constexpr float kSpecialCoordinates[] = {
    0.0f,  -0.0f,  kDenormal, -kDenormal, kMin,  -kMin, 1e-30f, 1.0f, -1.0f, 14.882798f, 15.0f,
    1e18f, -1e18f, 1e19f,     -1e19f,     1e30f, kMax,  -kMax,  kInf, -kInf, kNaN,       -kNaN,
};

}  // namespace

bool RandomBursts::nextBurst(std::vector<InputEvent>& burst) {
  burst.clear();
  const std::uint32_t kind = random_.below(100);
  if (kind < 25) return true;  // a quiet pump
  if (kind < 50) {
    burst.push_back(anyEvent());
  } else if (kind < 80) {
    for (auto count = random_.between(2, 12); count > 0; --count) burst.push_back(anyEvent());
  } else if (kind < 88) {
    scrubDrag(burst);
  } else if (kind < 94) {
    for (auto count = random_.between(2, 24); count > 0; --count) burst.push_back(keyPress());
  } else if (kind < 97) {
    // A storm of clicks and double-clicks, as from a user hammering the button.
    for (auto count = random_.between(2, 64); count > 0; --count)
      burst.push_back(random_.below(5) < 2 ? clickEvent() : doubleClickEvent());
  } else {
    for (auto count = random_.between(1, 16); count > 0; --count) burst.push_back(rawPointerMove());
  }
  return true;
}

bool RandomBursts::startsNewProgram() { return random_.oneIn(kNewProgramOneIn); }

InputEvent RandomBursts::anyEvent() {
  const std::uint32_t kind = random_.below(100);
  if (kind < 40) return keyPress();
  if (kind < 80) return pointerMove();
  if (kind < 92) return clickEvent();
  if (kind < 95) return doubleClickEvent();
  return rawPointerMove();
}

InputEvent RandomBursts::keyPress() {
  const std::uint32_t kind = random_.below(100);
  if (kind < 45) return keyPressEvent(kCommandKeys[random_.below(sizeof kCommandKeys)]);
  if (kind < 50) return keyPressEvent(27);
  if (kind < 70) return keyPressEvent(static_cast<std::int16_t>(random_.below(128)));
  return keyPressEvent(static_cast<std::int16_t>(random_.between(-32768, 32767)));
}

InputEvent RandomBursts::pointerMove() {
  const std::uint32_t kind = random_.below(100);
  if (kind < 45) return moveBy(8, -8, 8);  // the pointer wanders a little
  if (kind < 60) return moveWithin(0, kBoxColumns - 1, 0, kPictureRows - 1);
  if (kind < 65) {  // the edges and corners of the picture
    const long long col = random_.oneIn(2) ? 0 : kBoxColumns - 1;
    const long long row = random_.oneIn(2) ? 0 : kPictureRows - 1;
    return moveTo(col, row);
  }
  if (kind < 80) return moveWithin(0, kBoxColumns - 1, kPictureRows, kBoxRows - 1);
  if (kind < 95) return moveWithin(-40, kBoxColumns + 40, -40, kBoxRows + 40);  // border and beyond
  // Anywhere the window system can report while a button holds the pointer.
  const auto col =
      random_.between(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  const auto row =
      random_.between(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  return pointerAtPixel(col, row);
}

// Every draw is a statement of its own: the order in which function arguments are
// evaluated differs between compilers, and one seed must give the same run with all.

InputEvent RandomBursts::moveBy(long long maxColStep, long long minRowStep, long long maxRowStep) {
  const long long col = pointerCol_ + random_.between(-maxColStep, maxColStep);
  const long long row = pointerRow_ + random_.between(minRowStep, maxRowStep);
  return moveTo(col, row);
}

InputEvent RandomBursts::moveWithin(long long colLo, long long colHi, long long rowLo, long long rowHi) {
  const long long col = random_.between(colLo, colHi);
  const long long row = random_.between(rowLo, rowHi);
  return moveTo(col, row);
}

InputEvent RandomBursts::moveTo(long long col, long long row) {
  pointerCol_ = col;
  pointerRow_ = row;
  return pointerAtPixel(col, row);
}

InputEvent RandomBursts::rawPointerMove() {
  if (random_.oneIn(4)) {
    // Any float inside the box's scale, between the pixel positions as well.
    const auto fraction = [this] { return static_cast<double>(random_.next() >> 11) * 0x1p-53; };
    const auto x = static_cast<float>(fraction() * kBoxScaleWidth);
    const auto y = static_cast<float>(fraction() * kBoxRows / kPixelsPerUnitDown);
    return pointerAtRawValues(x, y);
  }
  // Either coordinate, or both, may be raw; the other then comes from a pixel.
  const std::uint32_t kind = random_.below(3);
  const float x = kind == 1 ? pointerXForColumn(pointerCol_) : rawCoordinate();
  const float y = kind == 2 ? pointerYForRow(pointerRow_) : rawCoordinate();
  return pointerAtRawValues(x, y);
}

float RandomBursts::rawCoordinate() {
  const std::uint32_t kind = random_.below(10);
  if (kind < 4) return kSpecialCoordinates[random_.below(std::size(kSpecialCoordinates))];
  if (kind < 7) return std::bit_cast<float>(static_cast<std::uint32_t>(random_.next()));
  // Any magnitude from the denormals to beyond the largest float, either sign.
  const auto mantissa = static_cast<float>(random_.below(1u << 24)) / float(1 << 24);
  const auto exponent = static_cast<int>(random_.between(-150, 130));
  const float value = std::ldexp(mantissa, exponent);
  return random_.oneIn(2) ? -value : value;
}

void RandomBursts::scrubDrag(std::vector<InputEvent>& burst) {
  if (random_.oneIn(2)) burst.push_back(clickEvent());
  // Mostly down, mostly up, or straight sideways.
  const std::uint32_t trend = random_.below(3);
  const long long minRowStep = trend == 0 ? -2 : (trend == 1 ? -12 : 0);
  const long long maxRowStep = trend == 0 ? 12 : (trend == 1 ? 2 : 0);
  for (auto count = random_.between(3, 40); count > 0; --count)
    burst.push_back(moveBy(6, minRowStep, maxRowStep));
  if (random_.oneIn(2)) burst.push_back(clickEvent());
}

}  // namespace velmirun::fuzz
