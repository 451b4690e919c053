/*
 * Builds a table of valve motion and loads. For each lift setting it samples that setting's motion
 * in even cam-angle steps over a full turn, in parallel, and solves the forces at each sample's
 * pose. The values are converted to physical units, and the rows are written as CSV under
 * motionTableHeader. One motionTable overload derives the motions from the settings. The other
 * takes them ready-made and can also collect each sample's train motion.
 */
#include "tables/motion_table.h"

#include <cmath>
#include <optional>

#include "model/forces.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/side_by_side.h"
#include "model/valve_motion.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {
constexpr int kSignificantDigits = 12;
}  // namespace

// v == 0.0 also holds for negative zero, so it is written as 0, never -0.
QByteArray motionTableNumber(double v) {
  // QByteArray::number always writes a point, whatever the locale.
  return QByteArray::number(v == 0.0 ? 0.0 : v, 'g', kSignificantDigits);
}

// There are 18 columns, and their order must match the field list in motionTableCsv.
QStringList motionTableHeader() {
  return {"lift setting",
          "cam angle (cam deg)",
          "crank angle (crank deg)",
          "lift (mm)",
          "velocity (mm/cam deg)",
          "velocity (m/s)",
          "acceleration (mm/cam deg^2)",
          "acceleration (m/s^2)",
          "jerk (mm/cam deg^3)",
          "jerk (m/s^3)",
          "pressure angle (deg; + rise; - fall; empty while shut)",
          "cam load (per unit valve force)",
          "guide face load (per unit valve force)",
          "roller load (per unit valve force)",
          "cam torque (N mm per N valve force)",
          "smallest convex radius of the cam (mm)",
          "intermediate roller radius (mm)",
          "smallest concave radius of the cam (mm)"};
}

std::vector<MotionRow> motionTable(const std::vector<double>& settings, double stepDegrees,
                                   const mech::PhysicalScale& scale) {
  return motionTable(settings, mech::motionsForSettings(settings), stepDegrees, scale);
}

std::vector<MotionRow> motionTable(const std::vector<double>& settings,
                                   const std::vector<mech::ValveMotion>& motions, double stepDegrees,
                                   const mech::PhysicalScale& scale, std::vector<mech::TrainMotion>* trainMotions) {
  std::vector<MotionRow> rows;
  // Cleared first, so the output holds only this call's train motions.
  if (trainMotions) trainMotions->clear();
  // The small epsilon stops exact divisors from gaining a row through rounding. A step of 1 gives
  // 360 rows at angles 0 to 359. A step of 7 gives ceil(51.43) = 52 rows, the last at 357.
  const int count = int(std::ceil(360.0 / stepDegrees - 1e-9));
  // These radii depend on neither the setting nor the angle, so they are computed once and
  // repeated in every row.
  const double convex = scale.liftMm(mech::smallestCamRadiusOfCurvature());
  const double roller = scale.liftMm(mech::kRollerRadius);
  const double concave = scale.liftMm(mech::smallestConcaveCamRadius());
  for (size_t s = 0; s < settings.size(); ++s) {
    const double setting = settings[s];
    // at() throws std::out_of_range if there are fewer motions than settings.
    const mech::ValveMotion& motion = motions.at(s);
    // This buffer is sized only when train motions are wanted. Each parallel task writes only its
    // own index i, so the tasks share no entry.
    std::vector<mech::TrainMotion> blockMotions(trainMotions ? size_t(count) : 0);
    const std::vector<MotionRow> block = mappedSideBySide<MotionRow>(size_t(count), [&](size_t i) {
      const double angle = double(i) * stepDegrees;
      // The loads at the stencil's own pose at the angle, solved once for both.
      const mech::MotionSample sample = motion.sampleAt(angle);
      const mech::MotionPoint& point = sample.point;
      const mech::ForcePoint forces = mech::forcesAt(motion, sample.train.pose);
      if (trainMotions) blockMotions[i] = sample.train;
      // open is false only at rest, which leaves the pressure angle blank in the CSV. The cam
      // torque is scaled as a length, matching its unit of N mm per N.
      return MotionRow{setting,
                       angle,
                       mech::crankDegrees(angle),
                       scale.liftMm(point.lift),
                       scale.velocityMmPerDegree(point.velocity),
                       scale.velocityMetresPerSecond(point.velocity),
                       scale.accelerationMmPerDegree2(point.acceleration),
                       scale.accelerationMetresPerSecond2(point.acceleration),
                       scale.jerkMmPerDegree3(point.jerk),
                       scale.jerkMetresPerSecond3(point.jerk),
                       forces.stroke != mech::Stroke::Rest,
                       forces.pressureAngle,
                       forces.camLoad,
                       forces.guideLoad,
                       forces.rollerLoad,
                       scale.liftMm(forces.camTorque),
                       convex,
                       roller,
                       concave};
    });
    // Each setting's rows follow the previous setting's, so the table runs setting by setting.
    rows.insert(rows.end(), block.begin(), block.end());
    // Train motions are appended per setting in the same way as the rows.
    if (trainMotions) trainMotions->insert(trainMotions->end(), blockMotions.begin(), blockMotions.end());
  }
  return rows;
}

QByteArray motionTableCsv(const std::vector<MotionRow>& rows) {
  // No header contains a comma, so joining them without quotes keeps 18 columns.
  QByteArray csv = motionTableHeader().join(',').toUtf8() + '\n';
  for (const MotionRow& r : rows) {
    const std::optional<double> fields[] = {r.setting,
                                            r.camAngle,
                                            r.crankAngle,
                                            r.liftMm,
                                            r.velocityMmPerDeg,
                                            r.velocityMPerS,
                                            r.accelerationMmPerDeg2,
                                            r.accelerationMPerS2,
                                            r.jerkMmPerDeg3,
                                            r.jerkMPerS3,
                                            r.open ? std::optional(r.pressureAngle) : std::nullopt,
                                            r.camLoad,
                                            r.guideLoad,
                                            r.rollerLoad,
                                            r.camTorqueMm,
                                            r.smallestConvexRadiusMm,
                                            r.rollerRadiusMm,
                                            r.smallestConcaveRadiusMm};
    for (size_t i = 0; i < std::size(fields); ++i) {
      if (i > 0) csv += ',';
      // An empty optional writes nothing between the commas, leaving that field blank.
      if (fields[i]) csv += motionTableNumber(*fields[i]);
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace velmirun::tool
