// Coverage-guided fuzzing of the input rules and the frame loop (libFuzzer): the bytes
// are decoded into bursts and run through the same checks as the seeded fuzz test.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/byte_bursts.h"
#include "tests/fuzz/fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmirun::fuzz::ByteBursts source(data, size);
  velmirun::fuzz::FuzzDriver driver(source);
  driver.run(UINT64_MAX);
  if (driver.failed()) {
    std::fprintf(stderr, "%s\n", driver.failure().c_str());
    std::abort();
  }
  return 0;
}
