#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmirun::e2e {

// Tells which frame slot a window of the program shows, by comparing the inner area of
// its picture box, at (2, 2) of the client area, with the program's own pictures.
class FrameReader {
public:
  // Draws the reference pictures; needs a QGuiApplication.
  FrameReader();

  // The slot on show in `window`, or -1 when no frame matches (no picture yet, or the
  // window is covered). `guess` is tried first.
  int slotShownBy(Display* display, Window window, int guess = -1) const;

private:
  std::vector<std::vector<std::uint32_t>> frames_;  // 0x00RRGGBB words, rows of 512
};

// Connects to the X display named by DISPLAY, with errors about windows that vanish while
// they are read ignored (the program under test may end at any moment). Null without one.
Display* openDisplayForWatching();

// The top-level client window, from the window manager's client list, of process `pid`.
std::optional<Window> clientWindowOfProcess(Display* display, pid_t pid);

// The top-level client window whose WM_NAME starts with `prefix`.
std::optional<Window> clientWindowNamed(Display* display, const std::string& prefix);

}  // namespace velmirun::e2e
