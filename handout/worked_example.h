#pragma once

// The train in motion at one setting and speed, as the handout works it through: every
// figure from the model's dynamics and Hertz stresses, once, for the dynamics page and the
// exercises alike.

#include <QString>

#include "model/dynamics.h"
#include "model/units.h"

namespace velmirun::tool {

// The example the handout works: the largest lift at a brisk engine speed.
inline constexpr double kWorkedSetting = 2.0;
inline constexpr double kWorkedEngineRpm = mechanism::kBriskEngineRpm;

struct WorkedExample {
  double setting = 0.0;
  double engineRpm = 0.0;
  mechanism::PhysicalScale scale;  // the handout's scale at the example's speed
  mechanism::TrainInputs inputs;
  double camRadiansPerSecond = 0.0;
  // Where the valve spring's margin is smallest, and the loads there.
  mechanism::Lowest margin;
  double springForceN = 0.0;
  double valveInertiaN = 0.0;  // signed: negative pulls the valve off the rocker
  double valveLoadN = 0.0;
  double valveFloatRpm = 0.0;  // the speed at which the margin there reaches zero
  mechanism::TrainDynamics::Float firstContactLost;
  mechanism::ContactStresses peakStresses;
  mechanism::TrainDynamics::Torque torque;
  double peakLiftMm = 0.0;
};

// The example with the train made of `inputs`, at the scale of `scale`.
WorkedExample workedExample(const mechanism::PhysicalScale& scale, const mechanism::TrainInputs& inputs = {});

// The foot of the pages that use the example: its scale and its own speed.
QString exampleFoot(const WorkedExample& example);

}  // namespace velmirun::tool
