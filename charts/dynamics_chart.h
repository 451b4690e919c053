#pragma once

// The train in motion as the model's rigid dynamics give it, in newtons, engine rpm and
// megapascals: the loads at the four contacts over the open span at lift setting 2 and three
// engine speeds, with the place where a load first reaches zero (the valve floats) marked;
// the float speed at every lift setting with the contact that lifts off, against the rated
// speed; and the peak Hertz pressure at the three roller contacts against engine speed. Every
// input is stated on the chart.

#include <QPainter>
#include <QSize>
#include <QString>

#include <vector>

#include "model/dynamics.h"
#include "model/page_size.h"
#include "model/units.h"

namespace velmirun::tool {

inline constexpr QSize kDynamicsChartSize{kLandscapePageWidth, kLandscapePageHeight};

// What the chart is drawn for: the train (at the chart's scale, whatever its own
// millimetresPerPixel says) and the engine speed of the middle one of its load curves.
struct DynamicsInputs {
  mechanism::TrainInputs train;
  double engineRpm = mechanism::kBriskEngineRpm;
};

// The three engine speeds the loads are drawn at, slowest first: idle, `engineRpm` and the
// highest the model is asked for (where a train with a usual spring floats), or the rated
// speed between when `engineRpm` is one of those.
std::vector<double> dynamicsChartSpeeds(double engineRpm);

// The model's figures the chart draws, taken once.
struct DynamicsSamples {
  mechanism::TrainInputs train;  // at the chart's scale
  std::vector<double> speeds;
  double opens = 0.0, closes = 0.0;  // the valve's seat angles at the chart's setting
  // The chart's setting over a revolution, kDynamicsPointsPerDegree points per degree from 0°.
  std::vector<mechanism::DynamicPoint> cycle;
  struct SettingFloat {
    double setting = 0.0;
    mechanism::TrainDynamics::Float first;
  };
  std::vector<SettingFloat> floats;  // lift settings from 0 to 2, the chart's setting last
  struct SpeedStresses {
    double engineRpm = 0.0;
    mechanism::ContactStresses peak;  // over the revolution
  };
  std::vector<SpeedStresses> stresses;
};
inline constexpr int kDynamicsPointsPerDegree = 2;

DynamicsSamples sampleDynamics(const mechanism::PhysicalScale& scale, const DynamicsInputs& inputs);

void paintDynamicsChart(QPainter& painter, const DynamicsSamples& samples);

// The contact that opens, in words: "the intermediate roller, leaving the guide face".
QString contactText(mechanism::Contact contact);

// What to read in the chart and where it stops holding, for the handout.
QString dynamicsCaption(const mechanism::PhysicalScale& scale, const DynamicsInputs& inputs);

}  // namespace velmirun::tool
