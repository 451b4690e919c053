#pragma once

#include <string>

namespace velmirun {

// Looks for a display the window can open before Qt starts: Qt's own failure aborts the
// process with advice to reinstall. Returns the reason no display can be reached ("no
// display: neither DISPLAY nor WAYLAND_DISPLAY is set", "cannot open display :99"), or an
// empty string when one can be opened or QT_QPA_PLATFORM names a platform that needs none.
std::string missingDisplay();

}  // namespace velmirun
