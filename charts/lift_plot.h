#pragma once

#include <QImage>
#include <QPainter>

#include <vector>

#include "model/units.h"

namespace velmirun {

// Valve lift (screw drop, pixels) of one lift level, sampled once per degree of cam angle.
struct LiftCurve {
  int level = 0;             // lift level 0..2
  std::vector<double> lift;  // lift[a] at cam angle a degrees, a = 0..359
};

// The opening and closing cam angles: where the valve starts and stops moving.
struct OpeningSpan {
  double opens = 0.0;   // degrees
  double closes = 0.0;  // degrees
};

// Samples the mechanism model for the three lift levels.
std::vector<LiftCurve> sampleLiftCurves();

// Where the valve of one level opens and closes, as the valve motion finds them.
OpeningSpan openingSpan(int level);

// A labelled plot of the curves against cam angle with the opening and closing angles
// marked, so equal duration and different lift are seen at a glance.
QImage liftPlot(const std::vector<LiftCurve>& curves);

// Size of the plot in its own units, and the plot painted on any device over that area.
inline constexpr int kLiftPlotWidth = 960;
inline constexpr int kLiftPlotHeight = 540;
// The lift is in picture pixels on the left and in millimetres at `scale` on the right.
void paintLiftPlot(QPainter& painter, const std::vector<LiftCurve>& curves,
                   const mechanism::PhysicalScale& scale = mechanism::defaultPhysicalScale());

}  // namespace velmirun
