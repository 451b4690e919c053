#pragma once

// Qt first: the X11 headers define macros (Status, None) that Qt's headers also use.
#include <QGuiApplication>

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <memory>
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

// Everything a watcher of the program's window needs: an off-screen Qt that draws the
// reference pictures (the screen of DISPLAY belongs to the program under test), the
// pictures, and the connection to DISPLAY, on which errors about windows that vanish
// while they are read are ignored (the program may end at any moment).
class WatchSession {
public:
  WatchSession();  // display() is null when DISPLAY cannot be opened
  ~WatchSession();
  WatchSession(const WatchSession&) = delete;
  WatchSession& operator=(const WatchSession&) = delete;

  const FrameReader& reader() const { return *reader_; }
  Display* display() const { return display_; }

private:
  int argc_ = 3;  // Qt's argument count, kept for its life
  char name_[6] = "watch", platformOption_[10] = "-platform", platform_[10] = "offscreen";
  char* argv_[4] = {name_, platformOption_, platform_, nullptr};  // Qt's arguments
  std::unique_ptr<QGuiApplication> app_;                          // off-screen Qt for the reference drawing
  std::unique_ptr<FrameReader> reader_;                           // the 54 reference pictures
  Display* display_ = nullptr;                                    // the X display the program shows on
};

// The top-level client window, from the window manager's client list, of process `pid`.
std::optional<Window> clientWindowOfProcess(Display* display, pid_t pid);

// The top-level client window whose WM_NAME starts with `prefix`.
std::optional<Window> clientWindowNamed(Display* display, const std::string& prefix);

}  // namespace velmirun::e2e
