// The size an export is reckoned at before it starts, held to what the exporter's own encoders
// make of the same frames, and the folder whose file system is asked for room.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

#include "files/folder_paths.h"
#include "files/free_space.h"
#include "formats/animation_writer.h"
#include "model/lift_setting.h"
#include "model/output_size.h"
#include "model/picture_size.h"
#include "pictures/drawing_output.h"
#include "pictures/svg_frame.h"

namespace velmirun {
namespace {

// An estimate is good enough when the real size lies within this factor of it either way:
// a run it lets start fits with the margin, and one it refuses would not have fitted.
constexpr double kFactor = 1.5;

// Poses of all three levels, `phases` steps each: every part of the motion, as an export has.
std::vector<mechanism::Pose> cycle(int phases) {
  std::vector<mechanism::Pose> poses;
  for (const double setting : {0.0, 1.0, 2.0})
    for (int step = 0; step < phases; ++step)
      poses.push_back(mechanism::poseForSetting(setting, step, phases));
  return poses;
}

double encodedBytes(EncodedFrame kind, const std::vector<mechanism::Pose>& poses, double ratio) {
  if (kind == EncodedFrame::Png || kind == EncodedFrame::Svg) {
    double total = 0;
    for (const auto& pose : poses)
      total += double(kind == EncodedFrame::Png ? tool::pngFile(tool::framePicture(pose, ratio)).size()
                                                : tool::svgFrame(pose, ratio).size());
    return total;
  }
  const auto writer = tool::makeAnimationWriter(
      kind == EncodedFrame::WebpFrame ? tool::AnimationFormat::WebP : tool::AnimationFormat::Gif,
      QSize(kFrameWidth, kFrameHeight) * ratio, 100);
  for (const auto& pose : poses) EXPECT_TRUE(writer->add(tool::framePicture(pose, ratio)));
  return double(writer->finish().size());
}

TEST(OutputSize, EstimateLiesWithinAFactorOfARealExport) {
  struct Row {
    const char* what;
    EncodedFrame kind;
    int phases;
    double ratio;
  };
  const Row rows[] = {
      {"PNG at 1", EncodedFrame::Png, 12, 1.0},        {"PNG at 2.5", EncodedFrame::Png, 4, 2.5},
      {"SVG at 1", EncodedFrame::Svg, 6, 1.0},         {"SVG at 3", EncodedFrame::Svg, 6, 3.0},
      {"WebP at 1", EncodedFrame::WebpFrame, 12, 1.0}, {"GIF at 1", EncodedFrame::GifFrame, 12, 1.0},
      {"GIF at 2", EncodedFrame::GifFrame, 6, 2.0},
  };
  for (const Row& row : rows) {
    const auto poses = cycle(row.phases);
    const double real = encodedBytes(row.kind, poses, row.ratio);
    const double estimate = estimatedBytes(row.kind, double(poses.size()), row.ratio);
    ASSERT_GT(real, 0) << row.what;
    EXPECT_LT(estimate, real * kFactor) << row.what << ": estimated " << estimate << ", made " << real;
    EXPECT_GT(estimate, real / kFactor) << row.what << ": estimated " << estimate << ", made " << real;
  }
}

TEST(FreeSpace, FolderOfAFileIsWhereItsTemporaryIsMade) {
  const struct {
    QByteArray path, folder;
  } rows[] = {{"cycle.gif", "."}, {"out/cycle.gif", "out"}, {"/cycle.gif", "/"}, {"/a/b/c.webp", "/a/b"}};
  for (const auto& row : rows) EXPECT_EQ(tool::folderOf(row.path), row.folder) << row.path.constData();
}

TEST(FreeSpace, AnswersForAFolderAndNotForOneThatIsNotThere) {
  const auto here = tool::freeBytesIn(".");
  ASSERT_TRUE(here.has_value());
  EXPECT_GT(*here, 0U);
  EXPECT_FALSE(tool::freeBytesIn("/no/such/folder/here").has_value());
}

}  // namespace
}  // namespace velmirun
