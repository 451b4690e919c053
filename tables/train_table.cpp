/*
 * Builds the valve train's load, stress, torque and float-speed rows for a set of lift settings,
 * one row per cam-angle step, and appends them as extra CSV columns after the motion table's. The
 * three entry points differ only in how each row's train motion is found: from the settings via
 * motionsForSettings, by sampling trainAt at multiples of the step, or by reading a flat list
 * already produced by motionTable. All of them go through trainRows, which builds one
 * TrainDynamics per setting and then fills that setting's block of rows.
 */
#include "tables/train_table.h"

#include <cmath>
#include <optional>

#include "model/lift_setting.h"
#include "model/side_by_side.h"

namespace velmirun::tool {

namespace mech = mechanism;

QStringList trainTableHeader() {
  return {"valve load (N)",
          "cam load (N)",
          "guide face load (N)",
          "roller load (N)",
          "spring margin (valve load / spring force)",
          "cam contact stress (MPa)",
          "roller contact stress (MPa)",
          "guide face contact stress (MPa)",
          "drive torque (N m)",
          "float speed (engine rpm)"};
}

std::vector<TrainRow> trainTable(const std::vector<double>& settings, double stepDegrees,
                                 const mech::PhysicalScale& scale, mech::TrainInputs inputs) {
  return trainTableOf(mech::motionsForSettings(settings), stepDegrees, scale, inputs);
}

namespace {

// The rows of every setting, the train's motion at row `i` of a setting from `motionAt`.
template <class MotionAt>
std::vector<TrainRow> trainRows(const std::vector<mech::ValveMotion>& motions, size_t count,
                                const mech::PhysicalScale& scale, mech::TrainInputs inputs, MotionAt motionAt) {
  // `inputs` is a copy, so the scale's millimetres per pixel replaces the caller's value only for
  // these rows.
  inputs.millimetresPerPixel = scale.millimetresPerPixel;
  const double rpm = scale.engineRpm;
  std::vector<TrainRow> rows;
  // Each setting's train and float speed, the settings side by side.
  std::vector<std::optional<mech::TrainDynamics>> trains(motions.size());
  std::vector<double> floatSpeeds(motions.size(), 0.0);
  // Each setting's train and its float speed are built once, before any row is made, and every row
  // of that setting then shares them.
  sideBySide(motions.size(), [&](size_t s) {
    trains[s].emplace(motions[s], inputs);
    floatSpeeds[s] = trains[s]->floatSpeed().engineRpm;
  });
  for (size_t s = 0; s < motions.size(); ++s) {
    const mech::TrainDynamics& train = *trains[s];
    const double floatSpeed = floatSpeeds[s];
    // A setting's rows are appended only after its whole block is done, so rows of different
    // settings never interleave.
    const std::vector<TrainRow> block = mappedSideBySide<TrainRow>(count, [&](size_t i) {
      const mech::DynamicPoint p = train.at(motionAt(train, s, i));
      const mech::ContactStresses stresses = train.stressesAt(p, rpm);
      return TrainRow{p.valveLoad.at(rpm), p.camLoad.at(rpm), p.guideLoad.at(rpm), p.rollerLoad.at(rpm),
                      p.springMargin(rpm), stresses.camMPa,   stresses.rollersMPa, stresses.guideMPa,
                      p.torqueNm(rpm),     floatSpeed};
    });
    rows.insert(rows.end(), block.begin(), block.end());
  }
  return rows;
}

}  // namespace

std::vector<TrainRow> trainTableOf(const std::vector<mech::ValveMotion>& motions, double stepDegrees,
                                   const mech::PhysicalScale& scale, mech::TrainInputs inputs) {
  // Worked example: a step of 10 gives ceil(36 - 1e-9) = 36 rows, at 0 to 350 degrees, and a step
  // of 7 gives 52 rows, the last at 357. The 1e-9 stops an exact divisor that lands a hair above a
  // whole number from adding a row at 360.
  const int count = int(std::ceil(360.0 / stepDegrees - 1e-9));
  return trainRows(motions, size_t(count), scale, inputs, [&](const mech::TrainDynamics& train, size_t, size_t i) {
    return train.motion().trainAt(double(i) * stepDegrees);
  });
}

std::vector<TrainRow> trainTableOf(const std::vector<mech::ValveMotion>& motions,
                                   const std::vector<mech::TrainMotion>& trainMotions,
                                   const mech::PhysicalScale& scale, mech::TrainInputs inputs) {
  // Rows per setting is the list's length over the number of settings, so 108 motions for 3
  // settings gives 36 rows each. The empty check avoids dividing by zero. Row (s, i) reads entry
  // s*count+i, and .at throws if that index is out of range.
  const size_t count = motions.empty() ? 0 : trainMotions.size() / motions.size();
  return trainRows(motions, count, scale, inputs,
                   [&](const mech::TrainDynamics&, size_t s, size_t i) { return trainMotions.at(s * count + i); });
}

QByteArray motionTableCsv(const std::vector<MotionRow>& rows, const std::vector<TrainRow>& trainRows) {
  const QByteArray motion = motionTableCsv(rows);
  QByteArray csv;
  csv.reserve(motion.size() * 2);
  // The motion CSV ends in "\n", so splitting it leaves an empty last element after the data
  // lines. The header is the front element.
  const QList<QByteArray> lines = motion.split('\n');
  csv += lines.front() + ',' + trainTableHeader().join(',').toUtf8() + '\n';
  // The loop stops when either the train rows or the motion lines after the header run out. The
  // i+1 offset skips the header line.
  for (size_t i = 0; i < trainRows.size() && i + 1 < size_t(lines.size()); ++i) {
    const TrainRow& r = trainRows[i];
    const double fields[] = {r.valveLoadN,    r.camLoadN,     r.guideLoadN,      r.rollerLoadN,
                             r.springMargin,  r.camStressMPa, r.rollerStressMPa, r.guideStressMPa,
                             r.driveTorqueNm, r.floatSpeedRpm};
    csv += lines[qsizetype(i + 1)];
    // The values go through motionTableNumber, so they get the same digits and decimal point as
    // the motion columns.
    for (const double field : fields) csv += ',' + motionTableNumber(field);
    csv += '\n';
  }
  return csv;
}

}  // namespace velmirun::tool
