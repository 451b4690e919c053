#pragma once

// The variable train at its largest setting beside a fixed cam of the same peak lift and the
// same span above the working lift: both lift curves on one chart.

#include "charts/diagrams.h"
#include "model/units.h"

namespace velmirun::tool {

QString fixedCamTitle();
Diagram fixedCamComparison(const mechanism::PhysicalScale& scale);

// The lift the two are matched above, mm: the working lift, or half the peak when the
// scale leaves the peak below it.
double comparisonLiftMm(const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
