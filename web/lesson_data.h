#pragma once

// What the lesson page knows of the mechanism, as the JSON it carries: the parts recorded
// once as shapes from the painters, each with the placement that puts it where the pose
// says, and tables from the model on a fine grid of lift settings and cam angles (poses,
// the spring's wire, lift, velocity, acceleration, pressure angle, the events, the spans
// above the working lifts and where the peak falls). The page
// only interpolates in these tables and places the shapes; it has no model of its own.
//
// Tables are little-endian integers in base64, in units of the last digit the page shows,
// so a readout at a grid point is the table's value to that digit.

#include <QByteArray>

#include "model/units.h"

namespace velmirun::tool {

// The grids of the tables.
inline constexpr double kLessonSettingStep = 0.05;  // lift setting between table rows
inline constexpr int kLessonAngles = 360;           // cam angles per row, 1° apart from 0°
inline constexpr double kLessonSpringSettingStep = 0.25;
inline constexpr int kLessonSpringAngleStep = 2;  // cam degrees between recorded wires

QByteArray lessonData(const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
