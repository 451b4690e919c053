#pragma once

// What the lesson page knows of the mechanism, as the JSON it carries: the parts recorded
// once as shapes from the painters, each with the placement that puts it where the pose
// says, and tables from the model on a fine grid of lift settings and cam angles (poses,
// the spring's wire, lift, velocity, acceleration, signed pressure angle, the loads at the
// four contacts, the events, the spans above the working lifts, where the peak falls and
// each setting's float speed), with the engine speeds the page's slider offers and the train
// the loads are for. The page only interpolates in these tables and places the shapes; it has
// no model of its own.
//
// Each value the page shows is a sum of terms, each a table times (engine rpm / the model's
// speed unit) to a power: 0 for lift and pressure angle, 1 for velocity, 2 for acceleration,
// 0 and 2 for a load's still and moving parts. Tables are little-endian 32-bit integers in
// base64. One the speed does not multiply is in units of the last digit the page shows, so
// a readout at a grid point is the table's value to that digit; one it multiplies is in the
// finest power of ten its values fit, some nine significant digits, so at any speed in range
// the sum stays within a few millionths of the last shown digit of the table's value.

#include <QByteArray>

#include "model/dynamics.h"
#include "model/units.h"

namespace velmirun::tool {

// The grids of the tables.
inline constexpr double kLessonSettingStep = 0.05;  // lift setting between table rows
inline constexpr int kLessonAngles = 360;           // cam angles per row, 1° apart from 0°
inline constexpr double kLessonSpringSettingStep = 0.25;
inline constexpr int kLessonSpringAngleStep = 2;  // cam degrees between recorded wires

// The page opens at the scale's engine speed, taken to the nearest of the slider's steps; the
// loads are those of `inputs` at the scale's millimetres per pixel.
QByteArray lessonData(const mechanism::PhysicalScale& scale, mechanism::TrainInputs inputs = {});

}  // namespace velmirun::tool
