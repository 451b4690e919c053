/*
 * Computes Hertz's peak line-contact pressure from load, effective radius, width and the elastic
 * constants of one shared material.
 */
#include "model/hertz.h"

#include <cmath>
#include <numbers>

namespace velmirun::mechanism {

double effectiveRadius(double radius1, double radius2) { return 1.0 / (1.0 / radius1 + 1.0 / radius2); }

double lineContactPressure(double loadN, double effectiveRadiusMm, double widthMm, const Material& material) {
  // The negated test also returns zero for a NaN load.
  if (!(loadN > 0.0)) return 0.0;
  const double nu = material.poissonRatio;
  const double contactModulus = material.youngsModulusMPa / (2.0 * (1.0 - nu * nu));
  return std::sqrt(loadN * contactModulus / (std::numbers::pi * effectiveRadiusMm * widthMm));
}

}  // namespace velmirun::mechanism
