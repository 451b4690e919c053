#pragma once

// The valve's motion and the loads through the train as a table for spreadsheets: one row
// per cam angle, values in millimetres, degrees and seconds, loads per unit valve force.
// Written as CSV with a point for decimals whatever the locale.

#include <QByteArray>
#include <QStringList>

#include <vector>

#include "model/units.h"
#include "model/valve_motion.h"

namespace velmirun::tool {

struct MotionRow {
  double setting = 0.0;           // lift setting 0..2
  double camAngle = 0.0;          // cam degrees
  double crankAngle = 0.0;        // crank degrees
  double liftMm = 0.0;            // mm
  double velocityMmPerDeg = 0.0;  // mm per cam degree
  double velocityMPerS = 0.0;     // m/s
  double accelerationMmPerDeg2 = 0.0;
  double accelerationMPerS2 = 0.0;
  double jerkMmPerDeg3 = 0.0;
  double jerkMPerS3 = 0.0;
  bool open = false;           // the valve off its seat, so the pressure angle applies
  double pressureAngle = 0.0;  // degrees, + while the cam lifts, - while it lets the train down
  double camLoad = 0.0;        // per unit valve force
  double guideLoad = 0.0;
  double rollerLoad = 0.0;
  double camTorqueMm = 0.0;  // N·mm per N of valve force
  // The cam's curvature against the roller, the same on every row, mm.
  double smallestConvexRadiusMm = 0.0;
  double rollerRadiusMm = 0.0;
  double smallestConcaveRadiusMm = 0.0;
};

// The columns' names with their units, in the order of MotionRow's fields.
QStringList motionTableHeader();

// Rows from cam angle 0 in steps of `stepDegrees` up to (not including) 360, for each
// setting in turn.
std::vector<MotionRow> motionTable(const std::vector<double>& settings, double stepDegrees,
                                   const mechanism::PhysicalScale& scale);
// The same rows from the settings' motions, made once for every table (motionsForSettings).
// `trainMotions`, if given, receives each row's train motion as trainAt gives it at the row's
// angle, in the rows' order: the poses the row was read from, for the train's tables on the
// same grid.
std::vector<MotionRow> motionTable(const std::vector<double>& settings,
                                   const std::vector<mechanism::ValveMotion>& motions, double stepDegrees,
                                   const mechanism::PhysicalScale& scale,
                                   std::vector<mechanism::TrainMotion>* trainMotions = nullptr);

// A value as the CSV writes it: enough significant digits that a spreadsheet's sums agree
// with the model to about 1e-10, with a point for decimals.
QByteArray motionTableNumber(double value);

// The rows as CSV: a header line, then one line per row, "\n" line ends. The pressure angle
// is left empty where the valve is shut.
QByteArray motionTableCsv(const std::vector<MotionRow>& rows);

}  // namespace velmirun::tool
