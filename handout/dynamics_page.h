#pragma once

// The train in motion in plain sentences, and one example worked through in the model's
// numbers: spring margin, float speed, contact stress and cam torque.

#include "charts/dynamics_chart.h"
#include "handout/prose_page.h"
#include "handout/worked_example.h"

namespace velmirun::tool {

QString dynamicsPageTitle();
ProsePage dynamicsPage(const WorkedExample& example);

// An engine speed in prose, or what stands for one that is never reached.
QString rpmProse(double rpm);

}  // namespace velmirun::tool
