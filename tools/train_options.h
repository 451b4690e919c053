#pragma once

// The options that change what the valve train is made of, for the loads in motion of the
// table, the diagrams and the handout: --spring-preload, --spring-rate, --valve-mass,
// --roller-mass and --friction.

#include <QCommandLineOption>

#include <optional>

#include "charts/dynamics_chart.h"
#include "model/dynamics.h"
#include "tools/command_line.h"
#include "tools/physical_options.h"

namespace velmirun::tool {

class TrainOptions {
public:
  TrainOptions();
  void addTo(CommandParser& command);
  std::optional<mechanism::TrainInputs> read(const CommandParser& command, int& status) const;
  // The dynamics chart's inputs: the train as read, and the middle one of its speeds, the
  // run's engine speed (`scale`) when --engine-rpm gives one, else the chart's own.
  std::optional<DynamicsInputs> readForChart(const CommandParser& command, const PhysicalOptions& physical,
                                             const mechanism::PhysicalScale& scale, int& status) const;

private:
  QCommandLineOption springPreload_;
  QCommandLineOption springRate_;
  QCommandLineOption valveMass_;
  QCommandLineOption rollerMass_;
  QCommandLineOption friction_;
};

}  // namespace velmirun::tool
