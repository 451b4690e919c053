/*
 * Builds the collision regions. Each layer that covers something gives its covered path for the
 * pose, moved by its placement transform. The control piece's turned silhouette and the disc the
 * cam's nose sweeps are built here too.
 */
#include "frames/part_regions.h"

#include "frames/part_shapes.h"

namespace velmirun {

namespace mech = mechanism;
using namespace shapes;

std::vector<PartRegion> partRegions(const mech::Pose& pose) {
  std::vector<PartRegion> regions;
  for (const PartLayer& layer : partLayers()) {
    if (!layer.covers) continue;
    regions.push_back({&layer, placementTransform(layer.placement, pose).map(layer.covers(pose))});
  }
  return regions;
}

QPainterPath controlPieceSilhouette(double controlPieceAngle) {
  return controlPieceTurn(controlPieceAngle).map(restControlPiece().solid);
}

QPainterPath camSweep() { return disc(toQt(mech::kCamAxis), mech::kCamNoseReach); }

}  // namespace velmirun
