// The contact sheet's layout and the lift plot's samples, as velmirun-frames writes them.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <vector>

#include "frames/frame_renderer.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "tools/contact_sheet.h"
#include "tools/lift_plot.h"

namespace velmirun {
namespace {

// A flat picture whose colour names its slot.
QColor slotColour(int slot) { return QColor(slot * 4, 255 - slot * 4, (slot * 37) % 256); }

TEST(ContactSheet, EighteenPhasesAcrossAndOneRowPerLevel) {
  std::vector<QImage> pictures;
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    QImage picture(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    picture.fill(slotColour(slot));
    pictures.push_back(picture);
  }
  const QImage sheet = contactSheet(pictures);
  const int cellWidth = sheet.width() / kSheetColumns;
  const int cellHeight = sheet.height() / kSheetRows;
  for (int level = 0; level < kSheetRows; ++level) {
    for (int phase = 0; phase < kSheetColumns; ++phase) {
      const QPoint centre(phase * cellWidth + cellWidth / 2, level * cellHeight + cellHeight / 2);
      EXPECT_EQ(QColor(sheet.pixel(centre)), slotColour(frameSlot(level, phase)))
          << "level " << level << " phase " << phase;
    }
  }
  // Thumbnails keep the pictures' 4:3 shape.
  EXPECT_NEAR(double(cellWidth) / cellHeight, 4.0 / 3.0, 0.1);
}

TEST(LiftPlot, OneCurvePerLevelSampledEveryDegree) {
  const std::vector<LiftCurve> curves = sampleLiftCurves();
  ASSERT_EQ(curves.size(), std::size_t(kLiftLevels));
  double previousTop = 0.0;
  for (const LiftCurve& curve : curves) {
    SCOPED_TRACE("level " + std::to_string(curve.level));
    ASSERT_EQ(curve.lift.size(), 360u);
    const double controlPiece = mechanism::controlPieceAngleForLevel(curve.level);
    for (int angle : {0, 100, 138, 250})
      EXPECT_DOUBLE_EQ(curve.lift[angle], mechanism::solvePose(angle, controlPiece).screwDrop());
    const double top = *std::max_element(curve.lift.begin(), curve.lift.end());
    EXPECT_GT(top, previousTop);
    previousTop = top;
  }
}

TEST(LiftPlot, OpeningAndClosingAnglesLieBetweenTheRestAndOpenPhases) {
  for (int level = 0; level < kLiftLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const OpeningSpan span = openingSpan(level);
    EXPECT_GT(span.opens, mechanism::camAngleForPhase(0));
    EXPECT_LT(span.opens, mechanism::camAngleForPhase(1));
    EXPECT_GT(span.closes, mechanism::camAngleForPhase(7));
    EXPECT_LT(span.closes, mechanism::camAngleForPhase(8));
    const double controlPiece = mechanism::controlPieceAngleForLevel(level);
    EXPECT_EQ(mechanism::solvePose(span.opens - 0.2, controlPiece).screwDrop(), 0.0);
    EXPECT_GT(mechanism::solvePose(span.opens + 0.2, controlPiece).screwDrop(), 0.0);
    EXPECT_GT(mechanism::solvePose(span.closes - 0.2, controlPiece).screwDrop(), 0.0);
    EXPECT_EQ(mechanism::solvePose(span.closes + 0.2, controlPiece).screwDrop(), 0.0);
  }
}

TEST(LiftPlot, DrawsOnAWhiteGroundWithTheThreeCurves) {
  const QImage plot = liftPlot(sampleLiftCurves());
  EXPECT_EQ(plot.size(), QSize(960, 540));
  EXPECT_EQ(QColor(plot.pixel(2, 2)), QColor(Qt::white));
  // Some pixels of each level's colour: the curves are there.
  const QColor colours[] = {QColor(80, 150, 230), QColor(235, 160, 40), QColor(200, 50, 60)};
  for (const QColor& colour : colours) {
    int count = 0;
    for (int y = 0; y < plot.height(); ++y)
      for (int x = 0; x < plot.width(); ++x) count += QColor(plot.pixel(x, y)) == colour;
    EXPECT_GT(count, 200) << colour.name().toStdString();
  }
}

}  // namespace
}  // namespace velmirun
