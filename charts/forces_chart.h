#pragma once

// The static loads through the train against cam angle at the three lift levels: pressure
// angle at the cam, signed by the stroke, over the open span with the usual 30° guideline,
// the loads at the cam, on the guide face and between the rollers, and the cam torque, all
// per unit valve force; the notes give the cam's curvature against the roller's radius.

#include <QPainter>
#include <QSize>
#include <QString>

#include "model/page_size.h"
#include "model/units.h"

namespace velmirun::tool {

inline constexpr QSize kForcesChartSize{kLandscapePageWidth, kLandscapePageHeight};

void paintForcesChart(QPainter& painter, const mechanism::PhysicalScale& scale);

// The chart's caption for the handout, with the cam's radii in this scale's millimetres.
QString forcesCaption(const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
