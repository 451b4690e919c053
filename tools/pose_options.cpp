/*
 * Registers and reads the options that choose which poses to draw and how large: the lift
 * settings, the number of phase steps and the pixel ratio, gathered into a PoseChoice. read stops
 * at the first invalid option and leaves its usage status. settingLabel formats a lift setting for
 * use in file names.
 */
#include "tools/pose_options.h"

#include <cmath>
#include <utility>

#include "model/frame_slots.h"
#include "model/picture_size.h"
#include "tools/shared_options.h"

namespace velmirun::tool {

namespace {
constexpr int kMostPhases = 3600;  // a tenth of a degree per step
}  // namespace

PoseOptions::PoseOptions(const QString& defaultLift)
    : lift_(liftOption(defaultLift)),
      phases_("phases",
              QString("Phase steps per revolution of the cam, 1 to 3600. Default: %1.").arg(kPhaseSteps),
              "N"),
      pixelRatio_(
          pixelRatioOption(QString("Pixel ratio: 2 gives %1 x %2 pictures of the same drawing. Default: 1.")
                               .arg(2 * kFrameWidth)
                               .arg(2 * kFrameHeight))) {}

void PoseOptions::addTo(CommandParser& command) {
  command.parser().addOptions({lift_, phases_, pixelRatio_});
}

std::optional<PoseChoice> PoseOptions::read(CommandParser& command, int& status) const {
  PoseChoice choice;
  auto settings = readLiftSettings(command, lift_, status);
  if (!settings) return std::nullopt;
  choice.settings = std::move(*settings);
  // The range check alone would let a fraction such as 12.5 through, so the next check rejects any
  // value that is not a whole number.
  const auto phases = command.number(phases_, kPhaseSteps, 1, kMostPhases, status);
  if (!phases) return std::nullopt;
  if (*phases != std::floor(*phases)) {
    status = usageError(command.name(), QString("--phases must be a whole number, not '%1'").arg(*phases));
    return std::nullopt;
  }
  choice.phases = int(*phases);
  const auto pixelRatio = readPixelRatio(command, pixelRatio_, status);
  if (!pixelRatio) return std::nullopt;
  choice.pixelRatio = *pixelRatio;
  return choice;
}

QString settingLabel(double setting) {
  // Fixed decimals, never an exponent: 1.5 stays "1.5", and 1e-320 is "0".
  QString label = QString::number(setting + 0.0, 'f', 6);
  while (label.endsWith('0')) label.chop(1);
  // Trailing zeros and then a bare point are removed: 0.25 gives "0.250000", then "0.25"; 2 gives
  // "2.000000", then "2.", then "2".
  if (label.endsWith('.')) label.chop(1);
  // Adding 0.0 already turns -0.0 into 0. This check catches small negatives such as -1e-9, which
  // format as "-0.000000" and chop down to "-0".
  return label == "-0" ? "0" : label;
}

}  // namespace velmirun::tool
