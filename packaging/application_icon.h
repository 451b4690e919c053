#pragma once

#include <QIcon>

namespace velmirun {

// The program's icon, for the window and the desktop.
QIcon applicationIcon();

}  // namespace velmirun
