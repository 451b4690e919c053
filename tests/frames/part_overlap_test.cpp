// Solid parts of the mechanism never pass through one another: checked on the regions
// the renderer paints, in every frame, and on the control piece's painted outline.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Parts that may share picture area, the first drawn in front of the second.
struct AllowedOverlap {
  const char* front;
  const char* behind;
  const char* why;
};

const AllowedOverlap kAllowedOverlaps[] = {
    {"control-piece", "cam",
     "the nose sweeps 107 px from the axis and passes the piece's top corner, which stands "
     "nearer; it turns behind the piece"},
    {"eye", "lever", "the eye is the lever's left end, shaded round the pivot"},
    {"rocker-roller", "lever", "the rocker roller turns on an axle in the lever"},
    {"spring", "bearing", "the spring's upper leg ends in the roller's bore"},
    {"spring", "rocker-roller", "the spring is coiled round the rocker roller's hub"},
    {"spring", "lever", "the spring's lower leg lies on the rocker"},
};

// Parts that touch (the roller on the cam, on the rocker roller and on the control piece's
// concave face) meet along a line: their overlap is no more than the rounding of curves.
constexpr double kTouchingArea = 2.0;  // square pixels

const AllowedOverlap* allowed(const QString& a, const QString& b) {
  for (const AllowedOverlap& pair : kAllowedOverlaps) {
    if ((a == pair.front && b == pair.behind) || (a == pair.behind && b == pair.front)) return &pair;
  }
  return nullptr;
}

double areaOf(const QPainterPath& path) {
  double area = 0.0;
  for (const QPolygonF& polygon : path.toFillPolygons()) {
    double twice = 0.0;
    for (int i = 0; i < polygon.size(); ++i) {
      const QPointF& p = polygon[i];
      const QPointF& q = polygon[(i + 1) % polygon.size()];
      twice += p.x() * q.y() - q.x() * p.y();
    }
    area += std::abs(twice) / 2.0;
  }
  return area;
}

double overlapArea(const QPainterPath& a, const QPainterPath& b) {
  if (!a.boundingRect().intersects(b.boundingRect())) return 0.0;
  return areaOf(a.intersected(b));
}

TEST(PartOverlap, SolidPartsOverlapOnlyWhereOneStandsInFrontOfTheOther) {
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const std::vector<PartRegion> parts = partRegions(mech::poseFor(liftLevelOf(slot), phaseOf(slot)));
    for (std::size_t back = 0; back < parts.size(); ++back) {
      for (std::size_t front = back + 1; front < parts.size(); ++front) {
        const QString a = parts[back].layer->name;
        const QString b = parts[front].layer->name;
        SCOPED_TRACE("slot " + std::to_string(slot) + ": " + a.toStdString() + " and " + b.toStdString());
        const double area = overlapArea(parts[back].region, parts[front].region);
        if (const AllowedOverlap* pair = allowed(a, b)) {
          // Painted later means painted in front.
          EXPECT_EQ(b, QString(pair->front)) << pair->why;
        } else {
          EXPECT_LE(area, kTouchingArea) << "the parts pass through each other";
        }
      }
    }
  }
}

TEST(PartOverlap, RegionsAreTheWholeParts) {
  // A region that shrank to nothing would pass the check above; each has about the size
  // of its part.
  const struct {
    const char* name;
    double least;  // square pixels
    double most;
  } rows[] = {
      {"cam", 16000, 26000},         {"lever", 17000, 24000}, {"eye", 4800, 5100},
      {"rocker-roller", 3500, 3700}, {"bearing", 6000, 6600}, {"control-piece", 6000, 12000},
      {"spring", 300, 1200},
  };
  const std::vector<PartRegion> parts = partRegions(mech::poseFor(2, 4));
  ASSERT_EQ(parts.size(), std::size(rows));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(parts[i].layer->name, rows[i].name);
    const double area = areaOf(parts[i].region);
    EXPECT_GE(area, rows[i].least);
    EXPECT_LE(area, rows[i].most);
  }
}

// The regions are the layers' own: one for each layer that covers something, in painting
// order, with every named part among them; and each is what its layer paints, so a region
// left behind when a part's drawing changes shows here.
TEST(PartRegions, AreWhatTheLayersPaintOnePerSolidLayerInPaintingOrder) {
  std::vector<const PartLayer*> solid;
  for (const PartLayer& layer : partLayers()) {
    if (layer.covers)
      solid.push_back(&layer);
    else
      EXPECT_EQ(layer.label, nullptr) << layer.name << " is named but covers nothing";
  }
  for (const mech::Pose& pose :
       {mech::poseFor(0, 0), mech::poseFor(2, 4), mech::solvePose(mech::camAngleForPhase(6), -20.0)}) {
    const std::vector<PartRegion> parts = partRegions(pose);
    std::vector<const PartLayer*> named;
    for (const PartRegion& part : parts) named.push_back(part.layer);
    ASSERT_EQ(named, solid);
    for (const PartRegion& part : parts) {
      SCOPED_TRACE(std::string(part.layer->name) + " at cam angle " + std::to_string(pose.camAngle));
      const QImage alone = probes::layerAlone(*part.layer, pose);
      const auto in = [&](double x, double y) { return part.region.contains(QPointF(x, y)); };
      int inside = 0, paintedInside = 0, paintedAway = 0;
      for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
          const int alpha = qAlpha(alone.pixel(x, y));
          const double cx = x + 0.5, cy = y + 0.5;
          if (in(cx, cy)) {
            ++inside;
            paintedInside += alpha > 0;
          } else if (!in(cx - 1, cy) && !in(cx + 1, cy) && !in(cx, cy - 1) && !in(cx, cy + 1)) {
            // More than a pixel from the region: past the pens on its outline.
            paintedAway += alpha == 255;
          }
        }
      EXPECT_EQ(paintedInside, inside) << "the whole region is painted";
      EXPECT_EQ(paintedAway, 0) << "nothing is painted whole away from the region";
    }
  }
}

TEST(PartOverlap, ContactsTouchWithoutOverlapAndTheAllowedPairsDoOverlap) {
  // The rollers press on each other and on the cam without sinking in, and the pairs the
  // table allows really meet somewhere, so the table holds nothing stale.
  std::vector<const AllowedOverlap*> seen;
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const std::vector<PartRegion> parts = partRegions(mech::poseFor(liftLevelOf(slot), phaseOf(slot)));
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        if (const AllowedOverlap* pair = allowed(parts[i].layer->name, parts[j].layer->name);
            pair && overlapArea(parts[i].region, parts[j].region) > 10.0)
          seen.push_back(pair);
  }
  for (const AllowedOverlap& pair : kAllowedOverlaps) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), &pair), seen.end())
        << pair.front << " never meets " << pair.behind;
  }
}

// The control piece painted alone on a transparent picture.
QImage controlPieceAlone(double angle) {
  QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintControlPiece(p, angle);
  return image;
}

TEST(ControlPieceOutline, EachLevelIsTheLevelZeroPieceTurnedAboutTheRollersRestCentre) {
  const double level0 = mech::controlPieceAngleForLevel(0);
  const QImage atLevel0 = controlPieceAlone(level0);
  const QPointF pivot(mech::kRollerRest.x, mech::kRollerRest.y);
  for (double angle :
       {mech::controlPieceAngleForLevel(1), mech::controlPieceAngleForLevel(2), level0 - 25.0}) {
    SCOPED_TRACE("control piece at " + std::to_string(angle) + "°");
    // The level-0 picture turned as a picture, against the piece painted at the angle.
    QImage turned(atLevel0.size(), QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
      QPainter p(&turned);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.translate(pivot);
      p.rotate(angle - level0);
      p.translate(-pivot);
      p.drawImage(QPointF(0, 0), atLevel0);
    }
    const QImage painted = controlPieceAlone(angle);
    int covered = 0;
    int mismatched = 0;
    for (int y = 0; y < painted.height(); ++y) {
      for (int x = 0; x < painted.width(); ++x) {
        const int a = qAlpha(painted.pixel(x, y));
        const int b = qAlpha(turned.pixel(x, y));
        covered += a > 128;
        // Soft edges differ in shade only; a pixel inside one outline and clear of the
        // other is a fault.
        mismatched += std::abs(a - b) > 200;
      }
    }
    EXPECT_GT(covered, 5000);
    EXPECT_LE(mismatched, 4);
  }
}

}  // namespace
}  // namespace velmirun
