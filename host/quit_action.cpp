#include "host/quit_action.h"

#include <cstdio>
#include <cstdlib>

namespace velmirun {

void endProcessNow(int status) {
  std::fflush(nullptr);
  // _Exit rather than exit: static destructors would run while background threads may
  // still be drawing frames with Qt, and nothing of the program needs saving. The window
  // system removes the window when the connection closes.
  std::_Exit(status);
}

}  // namespace velmirun
