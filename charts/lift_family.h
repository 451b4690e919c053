#pragma once

// Lift curves at nine lift settings from 0 to 2, with each one's duration at zero lift and
// above 1 mm and where its peak falls.

#include <QPainter>
#include <QSize>

#include <vector>

#include "model/page_size.h"
#include "model/units.h"

namespace velmirun::tool {

inline constexpr QSize kLiftFamilySize{kLandscapePageWidth, kLandscapePageHeight};
inline constexpr int kLiftFamilySettings = 9;

// One setting's curve and figures, lengths in mm and angles in cam degrees.
struct LiftFamilyMember {
  double setting = 0.0;
  std::vector<double> angles;  // cam angles of the samples
  std::vector<double> liftMm;
  double opens = 0.0, closes = 0.0;        // at zero lift
  double opens1mm = 0.0, closes1mm = 0.0;  // above 1 mm; equal when the lift never gets there
  double peakMm = 0.0, peakAngle = 0.0;
};

std::vector<LiftFamilyMember> sampleLiftFamily(const mechanism::PhysicalScale& scale);

void paintLiftFamily(QPainter& painter, const std::vector<LiftFamilyMember>& family,
                     const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
