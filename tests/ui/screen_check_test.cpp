// The start-up checks of the screen: which pixel ratios the window refuses, and when the
// screen is too small for the window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/screen_check.h"

namespace velmirun {
namespace {

// Memory in the table is counted in decimal gigabytes, so 24 * kGigabyte shows up in a reason as
// "24.0 GB".
constexpr std::uint64_t kGigabyte = 1'000'000'000;

// One row: the ratio and memory size handed to unusablePixelRatio, and the opening words its
// reason must have.
struct RatioCase {
  const char* name;
  double ratio;
  std::uint64_t memory;
  const char* reasonStart;  // empty: accepted
};

class PixelRatios : public ::testing::TestWithParam<RatioCase> {};

TEST_P(PixelRatios, AreRefusedWithTheirCause) {
  const RatioCase& row = GetParam();
  const std::string reason = unusablePixelRatio(row.ratio, row.memory);
  // An empty reasonStart means the ratio must be accepted, with an empty reason.
  if (*row.reasonStart == '\0') {
    EXPECT_EQ(reason, "");
  } else {
    // rfind with position 0 only matches at the start, so this checks that the reason begins with
    // reasonStart; the next check keeps it on one line.
    EXPECT_EQ(reason.rfind(row.reasonStart, 0), 0u) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);
  }
}

// The two ratio-4 rows bracket the set's 679,477,248 bytes (54 x 2048 x 1536 x 4), so 600 MB
// refuses and 700 MB accepts; at ratio 100 the 424,673,280,000 bytes show as 424.7 GB.
INSTANTIATE_TEST_SUITE_P(
    Table, PixelRatios,
    ::testing::Values(
        RatioCase{"One", 1.0, 24 * kGigabyte, ""}, RatioCase{"Two", 2.0, 24 * kGigabyte, ""},
        RatioCase{"OddButSmall", 1.25, 24 * kGigabyte, ""},
        RatioCase{"NotANumber", std::nan(""), 24 * kGigabyte,
                  "the screen's pixel ratio is nan (see QT_SCALE_FACTOR): the picture needs a finite ratio"},
        RatioCase{"Infinite", std::numeric_limits<double>::infinity(), 24 * kGigabyte,
                  "the screen's pixel ratio is inf (see QT_SCALE_FACTOR): the picture needs a finite ratio"},
        RatioCase{"BelowOne", 0.5, 24 * kGigabyte, "the screen's pixel ratio is 0.5, below 1"},
        RatioCase{"Negative", -2.0, 24 * kGigabyte, "the screen's pixel ratio is -2, below 1"},
        // 54 pictures of 51200 x 38400 pixels: about 425 GB.
        RatioCase{"Hundred", 100.0, 24 * kGigabyte,
                  "the screen's pixel ratio is 100 (see QT_SCALE_FACTOR): its 54 pictures would take 424.7 GB, "
                  "more than the 24.0 GB of memory there is"},
        RatioCase{"HugeBeyondAnyMemory", 1e9, UINT64_MAX, "the screen's pixel ratio is 1e+09"},
        // At ratio 4 the set takes 54 x 2048 x 1536 x 4 bytes, about 680 MB.
        RatioCase{"FourInLittleMemory", 4.0, 600'000'000, "the screen's pixel ratio is 4 (see QT_SCALE_FACTOR): its"},
        RatioCase{"FourInEnoughMemory", 4.0, 700'000'000, ""}),
    [](const ::testing::TestParamInfo<RatioCase>& row) { return std::string(row.param.name); });

// At ratio 1.001, 512 x 1.001 = 512.512 becomes 513 and 384 x 1.001 = 384.384 becomes 385.
TEST(PictureSetBytes, CountsEveryPixelOfEveryPicture) {
  EXPECT_DOUBLE_EQ(pictureSetBytes(1.0), 54.0 * 512 * 384 * 4);
  // A fraction of a pixel still takes a whole one.
  EXPECT_DOUBLE_EQ(pictureSetBytes(1.001), 54.0 * 513 * 385 * 4);
}

// Arguments are the free area's width and height, then the window's; an exact fit passes, and one
// short side alone (300 < 412) is enough to fail.
TEST(ScreenTooSmall, SaysSoOnlyWhenTheWindowDoesNotFit) {
  EXPECT_EQ(screenTooSmall(1024, 768, 516, 412), "");
  EXPECT_EQ(screenTooSmall(516, 412, 516, 412), "");
  EXPECT_EQ(screenTooSmall(320, 240, 516, 412),
            "the screen's free area (320 x 240) is smaller than the window (516 x 412): "
            "part of the picture is out of sight");
  EXPECT_NE(screenTooSmall(1024, 300, 516, 412), "");
}

}  // namespace
}  // namespace velmirun
