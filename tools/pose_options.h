#pragma once

// The --lift, --phases and --scale options that frames and animation share.

#include <QCommandLineOption>
#include <QString>

#include <optional>
#include <vector>

#include "model/frame_slots.h"
#include "tools/command_line.h"

namespace velmirun::tool {

// Which poses to draw, and how large.
struct PoseChoice {
  std::vector<double> settings;  // lift settings in [0, 2], one after another
  int phases = kPhaseSteps;      // phase steps per revolution
  double pixelRatio = 1.0;       // device pixels per picture pixel
};

class PoseOptions {
public:
  // `defaultLift` is what --lift means when not given: a number or "all".
  explicit PoseOptions(const QString& defaultLift);
  void addTo(CommandParser& command);
  std::optional<PoseChoice> read(CommandParser& command, int& status) const;

private:
  QCommandLineOption lift_;
  QCommandLineOption phases_;
  QCommandLineOption pixelRatio_;
};

// A lift setting as file names show it, to six decimals at most: "0", "1.5", "0.25".
QString settingLabel(double setting);

}  // namespace velmirun::tool
