#include "tools/physical_options.h"

namespace velmirun::tool {

PhysicalOptions::PhysicalOptions()
    : millimetresPerPixel_("mm-per-pixel",
                           QString("Size of one picture pixel on the real valve train, in millimetres, "
                                   "0.001 to 10. Default: %1 (the largest lift is then about 10 mm).")
                               .arg(mechanism::kDefaultMillimetresPerPixel),
                           "MM"),
      engineRpm_("engine-rpm",
                 "Engine speed in revolutions per minute, 1 to 30000; the camshaft turns at half of "
                 "it. Default: 3000.",
                 "RPM") {}

void PhysicalOptions::addTo(CommandParser& command) {
  command.parser().addOptions({millimetresPerPixel_, engineRpm_});
}

std::optional<mechanism::PhysicalScale> PhysicalOptions::read(const CommandParser& command,
                                                              int& status) const {
  mechanism::PhysicalScale scale = mechanism::defaultPhysicalScale();
  const auto mm = command.number(millimetresPerPixel_, scale.millimetresPerPixel, 0.001, 10.0, status);
  if (!mm) return std::nullopt;
  const auto rpm = command.number(engineRpm_, scale.engineRpm, 1.0, 30000.0, status);
  if (!rpm) return std::nullopt;
  scale.millimetresPerPixel = *mm;
  scale.engineRpm = *rpm;
  return scale;
}

}  // namespace velmirun::tool
