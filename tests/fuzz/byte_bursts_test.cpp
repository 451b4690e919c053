// The byte decoding that feeds the coverage-guided fuzzer.

#include "tests/fuzz/byte_bursts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_driver.h"

namespace velmirun::fuzz {
namespace {

struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> firstBurst;  // the events of the first burst, described
  bool moreAfterIt;                     // whether a second burst can be read
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class ByteDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(ByteDecoding, GivesTheEventsTheBytesSpell) {
  const DecodeCase& c = GetParam();
  ByteBursts source(c.bytes.data(), c.bytes.size());
  std::vector<InputEvent> burst;
  ASSERT_TRUE(source.nextBurst(burst));
  std::vector<std::string> described;
  for (const auto& e : burst) described.push_back(describe(e));
  EXPECT_EQ(described, c.firstBurst);
  EXPECT_EQ(source.nextBurst(burst), c.moreAfterIt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteDecoding,
    testing::Values(
        DecodeCase{"empty_burst", {0x00, 0x00}, {}, true},
        DecodeCase{"length_uses_the_low_four_bits", {0x32, 160, 224}, {"click", "double-click"}, false},
        DecodeCase{"key_code_is_little_endian", {0x01, 63, 0x2b, 0x00}, {"key press, code 43"}, false},
        DecodeCase{"key_code_may_be_negative", {0x01, 0, 0x00, 0x80}, {"key press, code -32768"}, false},
        DecodeCase{"pixel_move",
                   {0x01, 64, 0x00, 0x01, 0xc0, 0x00},
                   {"pointer move over pixel (256, 192): X 7.4413991, Y 7.5"},
                   false},
        DecodeCase{"pixel_move_outside_the_box",
                   {0x01, 127, 0xff, 0xff, 0xfe, 0xff},
                   {"pointer move over pixel (-1, -2): X -0.0290679652, Y -0.078125"},
                   false},
        DecodeCase{"raw_move",
                   {0x01, 128, 0x00, 0x00, 0xc0, 0x7f, 0x00, 0x00, 0x80, 0xff},
                   {"pointer move with raw X nan, Y -inf"},
                   false},
        DecodeCase{"truncated_event_ends_the_burst_and_the_bytes", {0x02, 160, 64, 0x01}, {"click"}, false}),
    [](const testing::TestParamInfo<DecodeCase>& testCase) { return std::string(testCase.param.name); });

TEST(ByteBursts, AnEndingEventStartsANewProgramOnlyOnAnOddByte) {
  const std::uint8_t bytes[] = {0x01, 0x00};
  ByteBursts source(bytes, sizeof bytes);
  EXPECT_TRUE(source.startsNewProgram());
  EXPECT_FALSE(source.startsNewProgram());
  EXPECT_FALSE(source.startsNewProgram());  // no bytes left
}

TEST(ByteBursts, EnoughBytesReachTheFrameLoop) {
  // 53 quiet pumps while loading, then one forward-run key, then quiet pumps.
  std::vector<std::uint8_t> bytes(53, 0x00);
  bytes.insert(bytes.end(), {0x01, 0, '+', 0x00});
  bytes.insert(bytes.end(), 5, 0x00);
  ByteBursts source(bytes.data(), bytes.size());
  FuzzDriver driver(source);
  driver.run(UINT64_MAX);
  ASSERT_FALSE(driver.failed()) << driver.failure();
  EXPECT_EQ(driver.figures().loadingPumps, 53u);
  EXPECT_EQ(driver.figures().events, 1u);
  // One pass per pump in the loop, the last of which found the bytes used up.
  EXPECT_EQ(driver.figures().passes, 7u);
  // Slot 37 first; the request comes in the pump after it and moves two steps: 39, 40, ...
  const auto& shows = driver.figures().slotShows;
  EXPECT_EQ((std::vector<std::uint64_t>(shows.begin() + 36, shows.begin() + 46)),
            (std::vector<std::uint64_t>{0, 1, 0, 1, 1, 1, 1, 1, 1, 0}));
}

}  // namespace
}  // namespace velmirun::fuzz
