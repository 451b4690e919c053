/*
 * Offers the valve-train inputs as options (spring preload and rate, valve and roller mass,
 * friction), each with its own range and a default taken from a default-constructed TrainInputs,
 * and reads them back. read starts from those defaults and assigns the fields only after all five
 * values pass. readForChart wraps the result in DynamicsInputs and takes the engine speed from the
 * physical scale only when --engine-rpm is given explicitly.
 */
#include "tools/train_options.h"

namespace velmirun::tool {

namespace {

// The limits each option accepts: wide enough for any engine, narrow enough to catch a
// slip of the unit (newtons for kilonewtons, kilograms for grams).
constexpr double kMostPreloadN = 5000.0;
constexpr double kMostRateNPerMm = 1000.0;
// The valve mass must be at least 1 g, while the roller mass may be 0.
constexpr double kLeastValveMassG = 1.0;
constexpr double kMostMassG = 1000.0;
constexpr double kMostFriction = 0.2;

}  // namespace

// Each help text prints its default from TrainInputs{}, the same object read starts from, so the
// stated defaults match what is used. The valve-mass text shows the rest of the valve-side mass as
// valveSideMassKg() * 1000 minus valveMassG.
TrainOptions::TrainOptions()
    : springPreload_("spring-preload",
                     QString("Valve spring force with the valve closed, 0 to %1 N. Default: %2.")
                         .arg(kMostPreloadN)
                         .arg(mechanism::TrainInputs{}.springPreloadN),
                     "N"),
      springRate_("spring-rate",
                  QString("Valve spring rate, 0 to %1 N/mm. Default: %2.")
                      .arg(kMostRateNPerMm)
                      .arg(mechanism::TrainInputs{}.springRateNPerMm),
                  "N/MM"),
      valveMass_(
          "valve-mass",
          QString("Mass of the valve alone, %1 to %2 g; its retainer and keys, a third of its "
                  "spring and the rocker add %3 g. Default: %4.")
              .arg(kLeastValveMassG)
              .arg(kMostMassG)
              .arg(mechanism::TrainInputs{}.valveSideMassKg() * 1000.0 - mechanism::TrainInputs{}.valveMassG)
              .arg(mechanism::TrainInputs{}.valveMassG),
          "G"),
      rollerMass_("roller-mass",
                  QString("Mass of the intermediate roller, 0 to %1 g. Default: %2.")
                      .arg(kMostMassG)
                      .arg(mechanism::TrainInputs{}.rollerMassG),
                  "G"),
      friction_("friction",
                QString("Rolling and bearing loss at the cam as a share of the cam load, 0 to %1. "
                        "Default: %2.")
                    .arg(kMostFriction)
                    .arg(mechanism::TrainInputs{}.frictionCoefficient),
                "MU") {}

void TrainOptions::addTo(CommandParser& command) {
  command.parser().addOptions({springPreload_, springRate_, valveMass_, rollerMass_, friction_});
}

// Each value is read in turn, and the first that fails returns with the usage status set.
std::optional<mechanism::TrainInputs> TrainOptions::read(const CommandParser& command, int& status) const {
  mechanism::TrainInputs inputs;
  const auto preload = command.number(springPreload_, inputs.springPreloadN, 0.0, kMostPreloadN, status);
  if (!preload) return std::nullopt;
  const auto rate = command.number(springRate_, inputs.springRateNPerMm, 0.0, kMostRateNPerMm, status);
  if (!rate) return std::nullopt;
  const auto valve = command.number(valveMass_, inputs.valveMassG, kLeastValveMassG, kMostMassG, status);
  if (!valve) return std::nullopt;
  const auto roller = command.number(rollerMass_, inputs.rollerMassG, 0.0, kMostMassG, status);
  if (!roller) return std::nullopt;
  const auto friction = command.number(friction_, inputs.frictionCoefficient, 0.0, kMostFriction, status);
  if (!friction) return std::nullopt;
  // The fields are assigned only after all five values are read, so no partly filled TrainInputs
  // leaves this method.
  inputs.springPreloadN = *preload;
  inputs.springRateNPerMm = *rate;
  inputs.valveMassG = *valve;
  inputs.rollerMassG = *roller;
  inputs.frictionCoefficient = *friction;
  return inputs;
}

std::optional<DynamicsInputs> TrainOptions::readForChart(const CommandParser& command,
                                                         const PhysicalOptions& physical,
                                                         const mechanism::PhysicalScale& scale, int& status) const {
  const auto inputs = read(command, status);
  if (!inputs) return std::nullopt;
  DynamicsInputs chart{*inputs};
  // Without an explicit --engine-rpm the chart keeps the speed DynamicsInputs starts with, so an
  // omitted option does not replace it with the scale's default speed.
  if (physical.engineRpmGiven(command)) chart.engineRpm = scale.engineRpm;
  return chart;
}

}  // namespace velmirun::tool
