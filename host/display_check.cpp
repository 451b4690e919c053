#include "host/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace velmirun {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool canOpenX11Display(const std::string& name) {
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opened;
}

// A Wayland display is a socket named by WAYLAND_DISPLAY, relative to XDG_RUNTIME_DIR
// unless the name is absolute.
bool canOpenWaylandDisplay(const std::string& name) {
  std::string path = name;
  if (name.empty() || name.front() != '/') {
    const std::string runtimeDir = environment("XDG_RUNTIME_DIR");
    if (runtimeDir.empty()) return false;
    path = runtimeDir + "/" + name;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool opened = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return opened;
}

// The platforms QT_QPA_PLATFORM asks for, in order ("wayland;xcb", "xcb:option=value").
std::vector<std::string> requestedPlatforms() {
  std::vector<std::string> platforms;
  const std::string list = environment("QT_QPA_PLATFORM");
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    std::string_view entry = rest.substr(0, end);
    entry = entry.substr(0, entry.find(':'));
    if (!entry.empty()) platforms.emplace_back(entry);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  return platforms;
}

}  // namespace

std::string missingDisplay() {
  const std::vector<std::string> platforms = requestedPlatforms();
  bool wantsX11 = platforms.empty();
  bool wantsWayland = platforms.empty();
  for (const std::string& platform : platforms) {
    if (platform == "xcb")
      wantsX11 = true;
    else if (platform.rfind("wayland", 0) == 0)
      wantsWayland = true;
    // offscreen, vnc, eglfs and the like: Qt knows best what they need.
    else
      return {};
  }

  // A compositor may hand over its connection ready-made.
  if (wantsWayland && !environment("WAYLAND_SOCKET").empty()) return {};

  const std::string x11Name = environment("DISPLAY");
  std::string waylandName = environment("WAYLAND_DISPLAY");
  // Asked for by name, Qt's Wayland platform falls back to the default socket.
  if (waylandName.empty() && !platforms.empty() && wantsWayland) waylandName = "wayland-0";

  if (platforms.empty() && x11Name.empty() && waylandName.empty())
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";

  // Without QT_QPA_PLATFORM Qt tries the displays that are named; asked for by name, a
  // platform that has no display named is a failure of its own.
  std::vector<std::string> failures;
  if (wantsX11 && (!x11Name.empty() || !platforms.empty())) {
    if (x11Name.empty())
      failures.emplace_back("no display: DISPLAY is not set");
    else if (canOpenX11Display(x11Name))
      return {};
    else
      failures.push_back("cannot open display " + x11Name);
  }
  if (wantsWayland && !waylandName.empty()) {
    if (canOpenWaylandDisplay(waylandName)) return {};
    failures.push_back("cannot open Wayland display " + waylandName);
  }
  std::string reason;
  for (const std::string& failure : failures) reason += (reason.empty() ? "" : "; ") + failure;
  return reason;
}

}  // namespace velmirun
