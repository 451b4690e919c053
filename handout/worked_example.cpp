/*
 * Builds the handout's worked example at its fixed setting and brisk speed. It builds the train's
 * dynamics once and records the figures the handout pages read: the spring margin's worst angle
 * with its loads, the float speeds, the peak stresses, the torque and the peak lift.
 */
#include "handout/worked_example.h"

#include "charts/plot_axes.h"
#include "model/lift_setting.h"

namespace velmirun::tool {

namespace mech = mechanism;

WorkedExample workedExample(const mech::PhysicalScale& scale, const mech::TrainInputs& inputs) {
  WorkedExample e;
  e.setting = kWorkedSetting;
  e.engineRpm = kWorkedEngineRpm;
  e.scale = {scale.millimetresPerPixel, e.engineRpm};
  e.inputs = inputs;
  // The train is built at the scale's millimetres per pixel, whatever value the given inputs
  // carried.
  e.inputs.millimetresPerPixel = scale.millimetresPerPixel;
  const mech::TrainDynamics train(mech::controlPieceAngleForSetting(e.setting), e.inputs);
  e.camRadiansPerSecond = train.camRadiansPerSecond(e.engineRpm);
  e.margin = train.smallestSpringMargin(e.engineRpm);
  const mech::DynamicPoint worst = train.at(e.margin.camAngle);
  e.springForceN = worst.springForceN;
  e.valveLoadN = worst.valveLoad.at(e.engineRpm);
  // The inertia is the load's excess over the spring, so its sign is that of the difference.
  e.valveInertiaN = e.valveLoadN - e.springForceN;
  e.valveFloatRpm = mech::vanishingSpeed(worst.valveLoad);
  e.firstContactLost = train.floatSpeed();
  e.peakStresses = train.peakStresses(e.engineRpm);
  e.torque = train.torque(e.engineRpm);
  e.peakLiftMm = scale.liftMm(train.motion().peakLift());
  return e;
}

QString exampleFoot(const WorkedExample& example) {
  return "This example, at its own speed: " + assumptionsText(example.scale);
}

}  // namespace velmirun::tool
