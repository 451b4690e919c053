#pragma once

#include <cstdint>

#include "tests/fuzz/burst_source.h"
#include "tests/fuzz/fuzz_random.h"

namespace velmirun::fuzz {

// Random bursts of input drawn from one seed: quiet pumps, single events, mixed bursts,
// scrub drags, key mashing, click and double-click storms and raw extreme coordinates.
class RandomBursts final : public BurstSource {
public:
  explicit RandomBursts(std::uint64_t seed) : random_(seed) {}

  bool nextBurst(std::vector<InputEvent>& burst) override;
  bool startsNewProgram() override;

private:
  InputEvent anyEvent();
  InputEvent keyPress();
  InputEvent pointerMove();
  InputEvent moveBy(long long maxColStep, long long minRowStep, long long maxRowStep);
  InputEvent moveWithin(long long colLo, long long colHi, long long rowLo, long long rowHi);
  InputEvent moveTo(long long col, long long row);
  InputEvent rawPointerMove();
  float rawCoordinate();
  void scrubDrag(std::vector<InputEvent>& burst);

  FuzzRandom random_;           // every decision comes from here
  long long pointerCol_ = 256;  // pixel column the pointer was last seen over
  long long pointerRow_ = 192;  // pixel row the pointer was last seen over
};

}  // namespace velmirun::fuzz
