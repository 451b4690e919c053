#include "packaging/application_icon.h"

namespace velmirun {

// Stand-in until the drawn icon lands.
QIcon applicationIcon() { return QIcon(); }

}  // namespace velmirun
