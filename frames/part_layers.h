#pragma once

// The mechanism as layers, back to front: each part painted about its own anchor, then put
// in place by the pose. This is the one list of the parts and their names: the raster and
// vector painters compose their pictures from it, the regions the solid parts cover come from
// it, and the lesson page is given the same layers, recorded as shapes, to compose its own.

#include <QPainterPath>
#include <QTransform>

#include <span>

#include "model/mechanism.h"

class QPainter;

namespace velmirun {

// How a layer painted about its anchor is put into the picture for a pose.
enum class Placement {
  Fixed,             // as painted
  CamTurn,           // turned by the cam angle about the cam's axis
  RockerSwing,       // turned by the rocker's swing about its eye
  RockerRollerAxle,  // moved, not turned, from the origin to the rocker roller's axle
  RollerCentre,      // moved, not turned, from the origin to the intermediate roller's centre
  ControlPieceTurn,  // turned from the level-0 angle to the control-piece angle
  Bent,              // painted for the pose itself: the spring, the one part that bends
};

struct PartLayer {
  const char* name;   // short name of the layer
  const char* label;  // the part's name for a learner; null for layers not labelled
  Placement placement;
  // Paints the layer about its anchor; only a Bent layer looks at the pose.
  void (*paint)(QPainter& painter, const mechanism::Pose& pose);
  // Everything the part covers, about its anchor, as the painting fills it; null for a mark
  // that is no solid part. Only a Bent layer looks at the pose.
  QPainterPath (*covers)(const mechanism::Pose& pose);
  // Whether raster pictures copy the part in from a drawing made once per pixel ratio (bounded
  // by what it covers) wherever it only moves or stands at a lift level: true for parts whose
  // shading is slow to paint.
  bool drawnOnce;
  mechanism::Point labelPoint;  // where a label's leader touches the part, about the anchor
  mechanism::Point labelShift;  // from there to the label's near end, in the picture
};

// Every layer in painting order.
std::span<const PartLayer> partLayers();

// How a layer's label point moves with the pose: with its part, but a bent part's (the
// spring's) with the rocker, on whose swing its lower leg lies.
Placement labelPlacement(const PartLayer& layer);

// Where a layer painted about its anchor goes in the picture of `pose`; identity for Fixed
// and Bent.
QTransform placementTransform(Placement placement, const mechanism::Pose& pose);

// Paints `layer` where its placement puts it in the picture of `pose`.
void paintPlaced(QPainter& painter, const PartLayer& layer, const mechanism::Pose& pose);

}  // namespace velmirun
