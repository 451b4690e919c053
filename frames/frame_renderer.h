#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>

#include <vector>

#include "model/mechanism.h"

class QPainter;

namespace velmirun {

// Logical size of every frame picture.
inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 384;

// Draws the picture of one frame slot at the given device pixel ratio.
QImage renderFrame(int slot, qreal devicePixelRatio = 1.0);

// Draws the picture of one frame slot over the whole of `image`, which must be
// (512 × dpr) × (384 × dpr) pixels with its device pixel ratio set to dpr.
void paintFrame(QImage& image, int slot);

// Draws the mechanism in any pose: (512 × dpr) × (384 × dpr) pixels, logical 512 × 384.
QImage renderPose(const mechanism::Pose& pose, qreal devicePixelRatio = 1.0);

// Paints the mechanism in `pose` onto a black 512 × 384 logical area.
void paintPose(QPainter& painter, const mechanism::Pose& pose);

// Paints the control piece alone at any control-piece angle, over whatever is there.
void paintControlPiece(QPainter& painter, double controlPieceAngle);

// Paints the mechanism in `pose` like paintPose, every part drawn as shapes, for vector
// devices (SVG, PDF) where copied bitmaps would not scale.
void paintPoseAsShapes(QPainter& painter, const mechanism::Pose& pose);

// Everything the control piece covers at a control-piece angle, in logical pixels.
QPainterPath controlPieceSilhouette(double controlPieceAngle);

// What one solid part covers in a picture, in logical pixels.
struct PartRegion {
  QString name;         // the part: "cam", "rocker" (lever, eye and roller), "screw",
                        // "roller" (the intermediate one), "control piece" or "spring"
  QPainterPath region;  // everything it covers
};

// The parts of the mechanism in `pose` in the order they are painted, back to front.
// The rocker's eye and roller go on after the screw; they never meet it.
std::vector<PartRegion> partRegions(const mechanism::Pose& pose);

// Everything the cam can cover while it turns, in logical pixels.
QPainterPath camSweep();

}  // namespace velmirun
