/*
 * Builds the two options that turn the model's pixel and per-degree values into millimetres and
 * engine speed, registers them on a parser and reads them back into a PhysicalScale. Construct it,
 * call addTo before the parser parses, then call read. read starts from defaultPhysicalScale, so
 * an option left out keeps its default, and the first value out of range returns nothing with the
 * usage status set by CommandParser::number.
 */
#include "tools/physical_options.h"

namespace velmirun::tool {

namespace mech = mechanism;

// The speed bounds are kept so that read checks the same range the help text states.
PhysicalOptions::PhysicalOptions(double lowestRpm, double highestRpm)
    : millimetresPerPixel_("mm-per-pixel",
                           QString("Size of one picture pixel on the real valve train, in millimetres, "
                                   "%1 to %2. Default: %3 (the largest lift is then about 10 mm).")
                               .arg(mech::kSmallestMillimetresPerPixel)
                               .arg(mech::kLargestMillimetresPerPixel)
                               .arg(mech::kDefaultMillimetresPerPixel),
                           "MM"),
      engineRpm_("engine-rpm",
                 QString("Engine speed in revolutions per minute, %1 to %2; the camshaft turns at half of "
                         "it. Default: %3.")
                     .arg(lowestRpm)
                     .arg(highestRpm)
                     .arg(mech::defaultPhysicalScale().engineRpm),
                 "RPM"),
      lowestRpm_(lowestRpm),
      highestRpm_(highestRpm) {}

void PhysicalOptions::addTo(CommandParser& command) {
  command.parser().addOptions({millimetresPerPixel_, engineRpm_});
}

std::optional<mech::PhysicalScale> PhysicalOptions::read(const CommandParser& command, int& status) const {
  mech::PhysicalScale scale = mech::defaultPhysicalScale();
  const auto mm =
      command.number(millimetresPerPixel_, scale.millimetresPerPixel, mech::kSmallestMillimetresPerPixel,
                     mech::kLargestMillimetresPerPixel, status);
  if (!mm) return std::nullopt;
  const auto rpm = command.number(engineRpm_, scale.engineRpm, lowestRpm_, highestRpm_, status);
  if (!rpm) return std::nullopt;
  // Both fields are assigned only after both values have been read, so no partly filled scale
  // leaves this method.
  scale.millimetresPerPixel = *mm;
  scale.engineRpm = *rpm;
  return scale;
}

// isSet separates an explicit --engine-rpm that equals the default from no option at all.
// readForChart relies on this to decide whether the scale's speed replaces the chart's own.
bool PhysicalOptions::engineRpmGiven(const CommandParser& command) const {
  return command.parser().isSet(engineRpm_);
}

}  // namespace velmirun::tool
