#include "tools/pose_options.h"

#include <cmath>
#include <utility>

#include "model/frame_slots.h"
#include "model/lift_setting.h"
#include "model/picture_size.h"

namespace velmirun::tool {

namespace {
constexpr int kMostPhases = 3600;  // a tenth of a degree per step
constexpr double kLargestScale = 8.0;
constexpr double kSettingSteps = 1e6;  // lift settings are told apart to the millionth
}  // namespace

PoseOptions::PoseOptions(QString defaultLift)
    : defaultLift_(std::move(defaultLift)),
      lift_("lift",
            QString("Lift setting from 0 to 2 (fractions turn the control piece between the levels), "
                    "or 'all' for levels 0, 1 and 2 one after another. Default: %1.")
                .arg(defaultLift_),
            "L"),
      phases_("phases",
              QString("Phase steps per revolution of the cam, 1 to 3600. Default: %1.").arg(kPhaseSteps),
              "N"),
      scale_("scale",
             QString("Pixel ratio: 2 gives %1 x %2 pictures of the same drawing. Default: 1.")
                 .arg(2 * kFrameWidth)
                 .arg(2 * kFrameHeight),
             "R") {}

void PoseOptions::addTo(CommandParser& command) { command.parser().addOptions({lift_, phases_, scale_}); }

std::optional<PoseChoice> PoseOptions::read(CommandParser& command, int& status) const {
  PoseChoice choice;
  const QString lift = command.parser().isSet(lift_) ? command.parser().value(lift_) : defaultLift_;
  if (lift == "all") {
    choice.settings = {0.0, 1.0, 2.0};
  } else {
    bool ok = false;
    const double setting = lift.toDouble(&ok);
    if (!ok || !(setting >= mechanism::kLowestLiftSetting && setting <= mechanism::kHighestLiftSetting)) {
      status = usageError(command.name(),
                          QString("--lift must be a number from 0 to 2 or 'all', not '%1'").arg(lift));
      return std::nullopt;
    }
    // To the millionth the names show, so that a name tells exactly what its picture is.
    choice.settings = {std::round(setting * kSettingSteps) / kSettingSteps + 0.0};
  }
  const auto phases = command.number(phases_, kPhaseSteps, 1, kMostPhases, status);
  if (!phases) return std::nullopt;
  if (*phases != std::floor(*phases)) {
    status = usageError(command.name(), QString("--phases must be a whole number, not '%1'").arg(*phases));
    return std::nullopt;
  }
  choice.phases = int(*phases);
  const auto scale = command.number(scale_, 1.0, 0.25, kLargestScale, status);
  if (!scale) return std::nullopt;
  choice.scale = *scale;
  return choice;
}

QString settingLabel(double setting) {
  // Fixed decimals, never an exponent: 1.5 stays "1.5", and 1e-320 is "0".
  QString label = QString::number(setting + 0.0, 'f', 6);
  while (label.endsWith('0')) label.chop(1);
  if (label.endsWith('.')) label.chop(1);
  return label == "-0" ? "0" : label;
}

}  // namespace velmirun::tool
