#pragma once

// Hertz's line contact: two parallel cylinders of one elastic material pressed together
// along a common length. Units: newtons, millimetres and megapascals (N/mm²).

namespace velmirun::mechanism {

struct Material {
  double youngsModulusMPa = 210000.0;  // steel
  double poissonRatio = 0.3;
};

// The radius of one cylinder equal to the pair's: 1 / (1/r1 + 1/r2). A concave surface has
// a negative radius; a flat one an infinite radius. Must be positive.
double effectiveRadius(double radius1, double radius2);

// The largest pressure in the middle of the contact band, MPa:
// sqrt(F E* / (π R w)) with E* = E / (2 (1 − ν²)) for two bodies of the same material.
// Zero when the load is not positive (the parts do not press on each other).
double lineContactPressure(double loadN, double effectiveRadiusMm, double widthMm, const Material& material);

}  // namespace velmirun::mechanism
