// The model's pieces the handout reads beyond the motion: the fixed cam matched to a setting
// keeps its peak and its span above the working lift, the screw end's slide and drop are
// one swing of the rocker, and the peak stresses are the largest over the revolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/dynamics.h"
#include "model/fixed_cam.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"

namespace velmirun::mechanism {
namespace {

TEST(CamLaw, RisesFromZeroToOneWithoutTurningBack) {
  EXPECT_DOUBLE_EQ(camLawRise(0.0), 0.0);
  EXPECT_NEAR(camLawRise(1.0), 1.0, 1e-12);
  double previous = 0.0;
  for (int i = 1; i <= 1000; ++i) {
    const double rise = camLawRise(i / 1000.0);
    EXPECT_GT(rise, previous) << "u = " << i / 1000.0;
    previous = rise;
  }
}

// Where the fixed cam's rising or falling flank crosses `liftPx`, found on its own curve.
double crossing(const FixedCam& cam, double liftPx, double direction) {
  double inside = cam.peakAngle, outside = cam.peakAngle + direction * cam.halfAngle;
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (inside + outside);
    (cam.lift(mid) > liftPx ? inside : outside) = mid;
  }
  return 0.5 * (inside + outside);
}

TEST(FixedCam, KeepsTheSettingsPeakAndItsSpanAboveTheMatchedLift) {
  const PhysicalScale scale = defaultPhysicalScale();
  const struct {
    double setting;
    double liftShareOfPeak;  // 0: the working lift of 1 mm
  } cases[] = {{2.0, 0.0}, {1.0, 0.0}, {2.0, 0.5}, {0.5, 0.9}};
  for (const auto& c : cases) {
    const ValveMotion motion(controlPieceAngleForSetting(c.setting));
    const double liftPx =
        c.liftShareOfPeak > 0.0 ? motion.peakLift() * c.liftShareOfPeak : scale.liftPx(kWorkingLiftMm);
    ASSERT_LT(liftPx, motion.peakLift());
    const FixedCam cam = fixedCamMatching(motion, liftPx);
    const std::string where = "setting " + std::to_string(c.setting) + ", lift " + std::to_string(liftPx);
    EXPECT_NEAR(cam.lift(motion.peakAngle()), motion.peakLift(), 1e-9) << where;
    double highest = 0.0;
    for (double a = 0.0; a < 360.0; a += 0.05) highest = std::max(highest, cam.lift(a));
    EXPECT_LE(highest, motion.peakLift() + 1e-9) << where;

    const ValveMotion::Crossings above = motion.durationAbove(liftPx);
    const double span = crossing(cam, liftPx, 1.0) - crossing(cam, liftPx, -1.0);
    EXPECT_NEAR(span, camSpanDegrees(above.opens, above.closes), 1e-6) << where;

    // Shut outside its event, open inside it, the same on both flanks.
    EXPECT_EQ(cam.lift(cam.peakAngle - cam.halfAngle), 0.0) << where;
    EXPECT_EQ(cam.lift(cam.peakAngle + cam.halfAngle + 1.0), 0.0) << where;
    EXPECT_GT(cam.lift(cam.peakAngle + cam.halfAngle - 1.0), 0.0) << where;
    for (const double d : {3.0, 20.0, 50.0})
      EXPECT_NEAR(cam.lift(cam.peakAngle - d), cam.lift(cam.peakAngle + d), 1e-9) << where;
    EXPECT_NEAR(camSpanDegrees(cam.opens(), cam.closes()), cam.seatDuration(), 1e-9) << where;
  }
}

TEST(ScrewEnd, DropAndSlideAreOneSwingAboutTheRockersEye) {
  const Point fromEye = kScrewLowerEndAtRest - kRockerEye;
  for (const double setting : {0.0, 1.0, 2.0}) {
    const double cp = controlPieceAngleForSetting(setting);
    const ValveMotion motion(cp);
    const Pose rest = solvePose(motion.closes() + 60.0, cp);
    EXPECT_EQ(rest.screwSlide(), 0.0);
    const Pose peak = solvePose(motion.peakAngle(), cp);
    const double chord = 2.0 * length(fromEye) * std::sin(0.5 * peak.rockerAngle * kRadiansPerDegree);
    EXPECT_NEAR(std::hypot(peak.screwSlide(), peak.screwDrop()), chord, 1e-9) << "setting " << setting;
    EXPECT_NE(peak.screwSlide(), 0.0);
  }
}

TEST(PeakStresses, AreTheLargestOverTheRevolution) {
  const TrainDynamics train(controlPieceAngleForSetting(2.0));
  for (const double rpm : {0.0, 3000.0, 6000.0}) {
    const ContactStresses peak = train.peakStresses(rpm);
    ContactStresses seen;
    for (const DynamicPoint& p : train.cycle(1)) {
      const ContactStresses s = train.stressesAt(p, rpm);
      seen.camMPa = std::max(seen.camMPa, s.camMPa);
      seen.rollersMPa = std::max(seen.rollersMPa, s.rollersMPa);
      seen.guideMPa = std::max(seen.guideMPa, s.guideMPa);
    }
    EXPECT_GE(peak.camMPa, seen.camMPa) << rpm;
    EXPECT_GE(peak.rollersMPa, seen.rollersMPa) << rpm;
    EXPECT_GE(peak.guideMPa, seen.guideMPa) << rpm;
    EXPECT_NEAR(peak.camMPa, seen.camMPa, 0.01 * seen.camMPa) << rpm;
    EXPECT_NEAR(peak.rollersMPa, seen.rollersMPa, 0.01 * seen.rollersMPa) << rpm;
    EXPECT_NEAR(peak.guideMPa, seen.guideMPa, 0.01 * seen.guideMPa) << rpm;
  }
}

}  // namespace
}  // namespace velmirun::mechanism
