#pragma once

class QWidget;

namespace velmirun {

// Keeps a fixed-size window at its one size and on screen under Wayland, where Qt draws the
// title bar itself and offers minimise and maximise whatever the window's flags say.
// - Maximise: the compositor then demands the size it configures, and a window that keeps
//   its fixed size is ended with a protocol error. So the size limit is lifted as the
//   request goes out; the window then asks to leave the maximised state until it is back at
//   its own size (weston ignores the request before the maximised surface is committed),
//   and only then is that size fixed again.
// - Minimise: xdg-shell has no way back from it, and a compositor without a task list (weston)
//   would hide the window for good, the animation still running. So the window is shown
//   again at once, as a new normal window.
// Does nothing on other platforms. Call after the window has been shown.
void keepWindowStatesOnWayland(QWidget& window);

}  // namespace velmirun
