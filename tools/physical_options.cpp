#include "tools/physical_options.h"

#include "model/dynamics.h"

namespace velmirun::tool {

namespace mech = mechanism;

PhysicalOptions::PhysicalOptions()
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
                     .arg(mech::kIdleEngineRpm)
                     .arg(mech::kHighestEngineRpm)
                     .arg(mech::defaultPhysicalScale().engineRpm),
                 "RPM") {}

void PhysicalOptions::addTo(CommandParser& command) {
  command.parser().addOptions({millimetresPerPixel_, engineRpm_});
}

std::optional<mech::PhysicalScale> PhysicalOptions::read(const CommandParser& command, int& status) const {
  mech::PhysicalScale scale = mech::defaultPhysicalScale();
  const auto mm =
      command.number(millimetresPerPixel_, scale.millimetresPerPixel, mech::kSmallestMillimetresPerPixel,
                     mech::kLargestMillimetresPerPixel, status);
  if (!mm) return std::nullopt;
  const auto rpm =
      command.number(engineRpm_, scale.engineRpm, mech::kIdleEngineRpm, mech::kHighestEngineRpm, status);
  if (!rpm) return std::nullopt;
  scale.millimetresPerPixel = *mm;
  scale.engineRpm = *rpm;
  return scale;
}

bool PhysicalOptions::engineRpmGiven(const CommandParser& command) const {
  return command.parser().isSet(engineRpm_);
}

}  // namespace velmirun::tool
