#pragma once

// The options that change what the valve train is made of, for the table's loads in motion:
// --spring-preload, --spring-rate, --valve-mass, --roller-mass and --friction.

#include <QCommandLineOption>

#include <optional>

#include "model/dynamics.h"
#include "tools/command_line.h"

namespace velmirun::tool {

class TrainOptions {
public:
  TrainOptions();
  void addTo(CommandParser& command);
  std::optional<mechanism::TrainInputs> read(const CommandParser& command, int& status) const;

private:
  QCommandLineOption springPreload_;
  QCommandLineOption springRate_;
  QCommandLineOption valveMass_;
  QCommandLineOption rollerMass_;
  QCommandLineOption friction_;
};

}  // namespace velmirun::tool
