#pragma once

// The --mm-per-pixel and --engine-rpm options that put the model's values into real units,
// shared by diagrams, handout, table and lesson. A command may take a narrower range of
// speeds than the exporter's.

#include <QCommandLineOption>

#include <optional>

#include "model/dynamics.h"
#include "model/units.h"
#include "tools/command_line.h"

namespace velmirun::tool {

class PhysicalOptions {
public:
  explicit PhysicalOptions(double lowestRpm = mechanism::kIdleEngineRpm,
                           double highestRpm = mechanism::kHighestEngineRpm);
  void addTo(CommandParser& command);
  std::optional<mechanism::PhysicalScale> read(const CommandParser& command, int& status) const;
  // Whether the command line gives --engine-rpm, rather than leaving the default.
  bool engineRpmGiven(const CommandParser& command) const;

private:
  QCommandLineOption millimetresPerPixel_;
  QCommandLineOption engineRpm_;
  double lowestRpm_;
  double highestRpm_;
};

}  // namespace velmirun::tool
