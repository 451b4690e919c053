#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmirun::fuzz {

// Seed used when VELMIRUN_FUZZ_SEED is not set, so that every run repeats the same events.
inline constexpr std::uint64_t kDefaultFuzzSeed = 0x7a1e5eed0fc0ffeeULL;

// Events delivered when VELMIRUN_FUZZ_EVENTS is not set; the build may choose another.
#ifdef VELMIRUN_FUZZ_DEFAULT_EVENTS
inline constexpr std::uint64_t kDefaultFuzzEvents = VELMIRUN_FUZZ_DEFAULT_EVENTS;
#else
inline constexpr std::uint64_t kDefaultFuzzEvents = 10'000'000;
#endif

// A whole number from text in decimal, or in hexadecimal after "0x"; nothing for text
// that is empty, holds anything else or does not fit in 64 bits.
std::optional<std::uint64_t> parseWholeNumber(const std::string& text);

// The value of environment variable `name` as a whole number, `fallback` when it is not
// set, nothing when it is set to something that is not a whole number.
std::optional<std::uint64_t> wholeNumberFromEnvironment(const char* name, std::uint64_t fallback);

}  // namespace velmirun::fuzz
