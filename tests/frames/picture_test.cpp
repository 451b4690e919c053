// The rules the frame pictures must keep, checked on rendered pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frames/frame_renderer.h"
#include "frames/part_layers.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "picture_probes.h"

namespace velmirun {
namespace {

namespace mech = mechanism;

constexpr int kRestPhases[] = {0, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr double kNoseTolerance = 1.5;    // degrees, measured from pixels
constexpr double kAntialiasMargin = 2.0;  // pixels of soft edge around a region

// All 54 pictures, drawn once for the whole suite.
class FramePictures : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (int slot = 0; slot < kFrameSlots; ++slot) pictures()[slot] = renderFrame(slot);
  }
  static std::array<QImage, kFrameSlots>& pictures() {
    static std::array<QImage, kFrameSlots> all;
    return all;
  }
  static const QImage& picture(int level, int phase) { return pictures()[frameSlot(level, phase)]; }

  // Everything that may lie in front of the cam in a picture.
  static QPainterPath partsBeforeCam(int level, int phase) {
    const mech::Pose pose = mech::poseFor(level, phase);
    QPainterPath hidden = controlPieceSilhouette(pose.controlPieceAngle);
    hidden.addEllipse(QPointF(pose.roller.x, pose.roller.y), mech::kRollerRadius, mech::kRollerRadius);
    hidden.addRect(QRectF(mech::kRollerRest.x - 15, mech::kRollerRest.y - 15, 31, 31));  // crosshair
    return hidden;
  }

  // The nose direction measured in a picture, once per slot; NaN if none was found.
  static double measuredNose(int level, int phase) {
    static std::array<std::optional<double>, kFrameSlots> measured;
    std::optional<double>& nose = measured[frameSlot(level, phase)];
    if (!nose) {
      nose =
          probes::noseDirection(picture(level, phase), partsBeforeCam(level, phase)).value_or(std::nan(""));
    }
    EXPECT_FALSE(std::isnan(*nose)) << "no cam found at level " << level << " phase " << phase;
    return *nose;
  }
};

TEST_F(FramePictures, CamNoseAdvancesTwentyDegreesClockwisePerPhaseWithoutJumpAtTheWrap) {
  for (int level = 0; level < kLiftLevels; ++level) {
    for (int phase = 0; phase < kPhaseSteps; ++phase) {
      SCOPED_TRACE("level " + std::to_string(level) + " phase " + std::to_string(phase));
      const int next = (phase + 1) % kPhaseSteps;
      EXPECT_NEAR(probes::clockwiseTurn(measuredNose(level, phase), measuredNose(level, next)), 20.0,
                  2.0 * kNoseTolerance);
    }
  }
}

TEST_F(FramePictures, CamNoseInEveryPictureLiesWhereThePhaseTurnsIt) {
  for (int level = 0; level < kLiftLevels; ++level) {
    for (int phase = 0; phase < kPhaseSteps; ++phase) {
      const double off = probes::clockwiseTurn(mech::camAngleForPhase(phase), measuredNose(level, phase) + 180.0);
      EXPECT_NEAR(off, 180.0, kNoseTolerance) << "level " << level << " phase " << phase;
    }
  }
}

TEST_F(FramePictures, CamNosePointsJustBeforeFiveOClockAtPhaseZero) {
  for (int level = 0; level < kLiftLevels; ++level) {
    const double nose = measuredNose(level, 0);
    EXPECT_NEAR(probes::clockwiseTurn(58.0, nose + 180.0), 180.0, kNoseTolerance) << "level " << level;
  }
}

TEST_F(FramePictures, LevelsAtARestPhaseDifferOnlyInsideTheControlPiece) {
  const int pairs[][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int phase : kRestPhases) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE("phase " + std::to_string(phase) + " levels " + std::to_string(pair[0]) + " and " +
                   std::to_string(pair[1]));
      QPainterPath controlPieces = controlPieceSilhouette(mech::controlPieceAngleForLevel(pair[0]));
      controlPieces.addPath(controlPieceSilhouette(mech::controlPieceAngleForLevel(pair[1])));
      const QImage& a = picture(pair[0], phase);
      const QImage& b = picture(pair[1], phase);
      EXPECT_GT(probes::differingPixels(a, b), 1000) << "the control piece turns between levels";
      EXPECT_EQ(probes::differingPixelsOutside(a, b, controlPieces, kAntialiasMargin), 0);
    }
  }
}

TEST_F(FramePictures, ControlPieceRegionIsTheBlockItself) {
  // The region the comparison above allows is no bigger than the block: about 110 square,
  // and it holds every salmon pixel of the top face.
  for (int level = 0; level < kLiftLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const QPainterPath region = controlPieceSilhouette(mech::controlPieceAngleForLevel(level));
    EXPECT_LT(region.boundingRect().width(), 180.0);
    EXPECT_LT(region.boundingRect().height(), 180.0);
    const QImage image = picture(level, 0).convertToFormat(QImage::Format_RGB32);
    int salmon = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!probes::isSalmon(image.pixel(x, y))) continue;
        ++salmon;
        outside += !region.contains(QPointF(x + 0.5, y + 0.5));
      }
    }
    EXPECT_GT(salmon, 300);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(FramePictures, ConsecutiveRestPhasesOfOneLevelDifferOnlyInsideTheCam) {
  const int steps[][2] = {{8, 9},   {9, 10},  {10, 11}, {11, 12}, {12, 13},
                          {13, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 0}};
  for (int level = 0; level < kLiftLevels; ++level) {
    for (const auto& step : steps) {
      SCOPED_TRACE("level " + std::to_string(level) + " phases " + std::to_string(step[0]) + " to " +
                   std::to_string(step[1]));
      const QImage& a = picture(level, step[0]);
      const QImage& b = picture(level, step[1]);
      EXPECT_GT(probes::differingPixels(a, b), 500) << "the cam turns between phases";
      EXPECT_EQ(probes::differingPixelsOutside(a, b, camSweep(), kAntialiasMargin), 0);
    }
  }
}

TEST_F(FramePictures, OpenPhasesMoveMoreThanTheCam) {
  // During phases 1 to 7 the roller, rocker and screw move too, so the change from one
  // phase to the next reaches beyond the cam's circle.
  for (int level = 0; level < kLiftLevels; ++level) {
    for (int phase = 1; phase <= 7; ++phase) {
      EXPECT_GT(probes::differingPixelsOutside(picture(level, phase - 1), picture(level, phase), camSweep(),
                                               kAntialiasMargin),
                50)
          << "level " << level << " phase " << phase;
    }
  }
}

TEST_F(FramePictures, SlotIsEighteenTimesLevelPlusPhase) {
  // Each slot shows the cam angle of its phase and the control piece of its level; the
  // level is recognised by the salmon top face, compared with the rest pictures.
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const QImage& shown = pictures()[slot];
    const int phase = slot % kPhaseSteps;
    const int level = slot / kPhaseSteps;
    EXPECT_NEAR(probes::clockwiseTurn(mech::camAngleForPhase(phase), measuredNose(level, phase) + 180.0),
                180.0, kNoseTolerance);
    int bestLevel = -1;
    double bestOverlap = -1.0;
    for (int candidate = 0; candidate < kLiftLevels; ++candidate) {
      const double overlap = probes::overlapOf(shown, picture(candidate, 0), probes::isSalmon);
      if (overlap > bestOverlap) bestOverlap = overlap, bestLevel = candidate;
    }
    EXPECT_EQ(bestLevel, level);
    EXPECT_GT(bestOverlap, 0.9);
  }
}

TEST_F(FramePictures, BlackMarginsAndTheCrosshairInEveryPicture) {
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const QImage image = pictures()[slot].convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(kFrameWidth, kFrameHeight));
    int litMargin = 0;
    int red = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const QRgb pixel = image.pixel(x, y);
        if ((x < 100 || x >= 440) && (pixel & 0xffffff) != 0) ++litMargin;
        if (std::abs(x - 242) <= 13 && std::abs(y - 156) <= 13 && probes::isCrosshairRed(pixel)) ++red;
      }
    }
    EXPECT_EQ(litMargin, 0) << "the columns left and right of the mechanism stay black";
    EXPECT_GT(red, 20) << "the red crosshair marks the roller's rest centre";
  }
}

TEST_F(FramePictures, AtTheLargestLiftTheScrewReachesTheBottomEdgeWhileTheNosePassesTheRoller) {
  // Below the rocker's right end only the screw is painted; its lowest lit row, per phase.
  const auto lowestScrewRow = [](const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = image.height() - 1; y >= 0; --y)
      for (int x = 280; x < 420; ++x)
        if ((image.pixel(x, y) & 0xffffff) != 0) return y;
    return -1;
  };
  const struct {
    int phase;
    int lowest;  // lowest row the screw must reach
  } rows[] = {{3, 382}, {4, 383}};
  for (const auto& row : rows) {
    EXPECT_GE(lowestScrewRow(picture(2, row.phase)), row.lowest) << "phase " << row.phase;
  }
  // Closed, the screw ends well above the edge.
  EXPECT_LT(lowestScrewRow(picture(2, 0)), 350);
}

// Every layer shows in the raster picture where its placement puts it, in its own colours:
// wherever a layer painted alone covers a pixel whole and no layer after it touches that
// pixel, the picture shows one of the layer's colours there, give or take a device pixel (the
// picture copies moving parts in at whole device pixels). A layer left out, or painted where
// another layer should be, shows the colours of what lies behind it.
TEST(FrameLayers, EveryLayerShowsInItsColoursWhereItsPlacementPutsIt) {
  const struct {
    const char* what;
    mech::Pose pose;
    qreal ratio;
  } rows[] = {
      {"closed, level 0", mech::poseFor(0, 0), 1.0},
      {"open, level 1", mech::poseFor(1, 4), 1.0},
      {"open, level 2, twice the pixels", mech::poseFor(2, 3), 2.0},
      {"closed, level 2, twice the pixels", mech::poseFor(2, 12), 2.0},
      {"open, between levels", mech::solvePose(mech::camAngleForPhase(5), -20.0), 1.0},
      {"open, between levels, a ratio and a half", mech::solvePose(mech::camAngleForPhase(3), -20.0), 1.5},
  };
  constexpr int kTolerance = 24;  // per channel
  constexpr double kShare = 0.9;  // of the pixels where the layer is seen
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kTolerance && std::abs(qGreen(a) - qGreen(b)) <= kTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
  };
  const std::span<const PartLayer> layers = partLayers();
  for (const auto& row : rows) {
    const QImage picture =
        renderPose(row.pose, row.ratio).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<QImage> alone;
    for (const PartLayer& layer : layers) alone.push_back(probes::layerAlone(layer, row.pose, row.ratio));
    for (size_t i = 0; i < layers.size(); ++i) {
      SCOPED_TRACE(std::string(row.what) + ": " + layers[i].name);
      const QImage& own = alone[i];
      int seen = 0;
      int inItsColours = 0;
      for (int y = 1; y + 1 < picture.height(); ++y) {
        for (int x = 1; x + 1 < picture.width(); ++x) {
          if (qAlpha(own.pixel(x, y)) != 255) continue;
          bool hidden = false;
          for (size_t j = i + 1; j < layers.size() && !hidden; ++j)
            hidden = qAlpha(alone[j].pixel(x, y)) != 0;
          if (hidden) continue;
          ++seen;
          bool found = false;
          for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
              found = qAlpha(own.pixel(x + dx, y + dy)) == 255 &&
                      near(own.pixel(x + dx, y + dy), picture.pixel(x, y));
          inItsColours += found;
        }
      }
      EXPECT_GE(seen, 30) << "the layer is seen somewhere";
      EXPECT_GE(inItsColours, kShare * seen) << "of " << seen << " pixels";
    }
  }
}

TEST(FrameDensity, DoubleRatioDrawsTwiceThePixelsAtTheSameLogicalSize) {
  for (int slot : {0, 40}) {
    const QImage normal = renderFrame(slot, 1.0);
    const QImage dense = renderFrame(slot, 2.0);
    EXPECT_EQ(normal.size(), QSize(512, 384));
    EXPECT_EQ(dense.size(), QSize(1024, 768));
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(512, 384));
    // Drawn, not scaled up: the parts sit where they do at ratio 1, and shrinking the
    // dense picture gives nearly the normal one.
    const QImage shrunk = dense.scaled(normal.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    const QImage reference = normal.convertToFormat(QImage::Format_RGB32);
    double total = 0.0;
    for (int y = 0; y < 384; ++y)
      for (int x = 0; x < 512; ++x) {
        const QRgb a = shrunk.pixel(x, y);
        const QRgb b = reference.pixel(x, y);
        total +=
            std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    EXPECT_LT(total / (512.0 * 384.0 * 3.0), 4.0) << "slot " << slot;
  }
}

TEST(FrameDensity, PictureSizeFollowsTheRatioAndStaysLogically512By384) {
  const struct {
    const char* name;
    qreal ratio;
    QSize pixels;
  } rows[] = {
      {"standard", 1.0, {512, 384}}, {"quarter more", 1.25, {640, 480}}, {"half more", 1.5, {768, 576}},
      {"double", 2.0, {1024, 768}},  {"triple", 3.0, {1536, 1152}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QImage image = renderFrame(frameSlot(2, 4), row.ratio);
    EXPECT_EQ(image.size(), row.pixels);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(512, 384));
    // The black margin on the right stays black at every ratio: nothing drawn off place.
    const QRgb margin = image.pixel(image.width() - 2, image.height() / 2);
    EXPECT_EQ(margin & 0xffffff, 0u);
  }
}

}  // namespace
}  // namespace velmirun
