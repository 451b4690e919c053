#pragma once

// The valve train's loads in motion as columns beside the motion table's: at the table's
// engine speed, the loads in newtons, the spring margin, the contact stresses, the drive
// torque and the setting's float speed, one row per row of the motion table.

#include <QByteArray>
#include <QStringList>

#include <vector>

#include "model/dynamics.h"
#include "model/units.h"
#include "tables/motion_table.h"

namespace velmirun::tool {

struct TrainRow {
  double valveLoadN = 0.0;    // at the valve end of the rocker: spring and inertia
  double camLoadN = 0.0;      // cam on the intermediate roller
  double guideLoadN = 0.0;    // guide face on the intermediate roller
  double rollerLoadN = 0.0;   // between the intermediate roller and the rocker roller
  double springMargin = 0.0;  // valve load / spring force: 1 at standstill, 0 where the valve floats
  double camStressMPa = 0.0;  // Hertz pressures at those contacts
  double rollerStressMPa = 0.0;
  double guideStressMPa = 0.0;
  double driveTorqueNm = 0.0;  // the camshaft supplies, friction included
  double floatSpeedRpm = 0.0;  // of the row's lift setting; infinite if it never floats
};

// The columns' names with their units, in the order of TrainRow's fields.
QStringList trainTableHeader();

// Rows in the order motionTable gives them for the same settings and step, at the scale's
// engine speed; the train's lengths take the scale's millimetres per pixel.
std::vector<TrainRow> trainTable(const std::vector<double>& settings, double stepDegrees,
                                 const mechanism::PhysicalScale& scale, mechanism::TrainInputs inputs);
// The same rows from the settings' motions, made once for every table (motionsForSettings).
std::vector<TrainRow> trainTableOf(const std::vector<mechanism::ValveMotion>& motions, double stepDegrees,
                                   const mechanism::PhysicalScale& scale, mechanism::TrainInputs inputs);
// The same rows from the train motions motionTable handed back for these motions and step,
// so no pose is solved twice.
std::vector<TrainRow> trainTableOf(const std::vector<mechanism::ValveMotion>& motions,
                                   const std::vector<mechanism::TrainMotion>& trainMotions,
                                   const mechanism::PhysicalScale& scale, mechanism::TrainInputs inputs);

// The motion table with the train's columns after its own, "\n" line ends. The rows pair
// up one to one.
QByteArray motionTableCsv(const std::vector<MotionRow>& rows, const std::vector<TrainRow>& trainRows);

}  // namespace velmirun::tool
