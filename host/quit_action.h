#pragma once

namespace velmirun {

// Ends the process at once with `status`: no further event is delivered, no window is
// notified, and threads still drawing frames are simply stopped. Standard output streams
// are flushed first.
[[noreturn]] void endProcessNow(int status);

}  // namespace velmirun
