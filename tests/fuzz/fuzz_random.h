#pragma once

#include <cstdint>

namespace velmirun::fuzz {

// A small seeded generator (xoshiro256**, seeded through splitmix64). Written out here
// rather than taken from <random> so that one seed gives the same events with every
// standard library.
class FuzzRandom {
public:
  explicit FuzzRandom(std::uint64_t seed) {
    for (auto& word : state_) word = splitMix(seed);
  }

  // A uniformly drawn 64-bit word.
  std::uint64_t next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // A whole number in 0 .. bound - 1 (bound > 0), by the multiply-and-shift method.
  std::uint32_t below(std::uint32_t bound) {
    return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
  }

  // A whole number in lo .. hi, both included.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<std::int64_t>(next());  // the whole 64-bit range
    return lo + static_cast<std::int64_t>(next() % span);
  }

  // True once in `n` draws on average.
  bool oneIn(std::uint32_t n) { return below(n) == 0; }

private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  static std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_[4]{};  // generator state; never all zero after seeding
};

}  // namespace velmirun::fuzz
