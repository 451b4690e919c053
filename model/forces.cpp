#include "model/forces.h"

namespace velmirun::mechanism {

ForcePoint forcesAt(double /*controlPieceAngle*/, double camAngle) {
  ForcePoint point;
  point.camAngle = camAngle;
  return point;
}

double smallestCamRadiusOfCurvature() { return 1.0; }

}  // namespace velmirun::mechanism
