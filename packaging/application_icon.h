#pragma once

#include <QIcon>

namespace velmirun {

// The program's icon for its window: the mechanism at 32 × 32 and 16 × 16 in 16 colours,
// in full colour at the other sizes a desktop asks for, all on a transparent background,
// with the black-and-white 32 × 32 image as its disabled look. Needs a QGuiApplication.
QIcon applicationIcon();

}  // namespace velmirun
