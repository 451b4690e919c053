// Qt first: the X11 headers define macros (Status, None) that Qt's headers also use.
#include <QImage>

#include "x11_frame_reader.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <functional>

#include "frames/frame_renderer.h"
#include "model/frame_slots.h"

namespace velmirun::e2e {

namespace {

// Pixels that may differ from the frame, for rounding in the window system; neighbouring
// frames differ in far more.
constexpr std::size_t kAllowedDifferences = 20;

// Computed in size_t before multiplying, and used both to reserve space and to bound each
// comparison.
constexpr std::size_t kFramePixels = std::size_t{kFrameWidth} * kFrameHeight;

// Reads the window manager's _NET_CLIENT_LIST from the root window, up to 1024 entries. It returns
// the first client that `wanted` accepts, or nullopt when the property cannot be read.
std::optional<Window> findClient(Display* display, const std::function<bool(Window)>& wanted) {
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1024, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) != Success ||
      !data)
    return std::nullopt;
  std::optional<Window> found;
  const auto* windows = reinterpret_cast<const Window*>(data);
  // When several clients match, the first in the list's order wins.
  for (unsigned long i = 0; i < count && !found; ++i)
    if (wanted(windows[i])) found = windows[i];
  XFree(data);
  return found;
}

}  // namespace

FrameReader::FrameReader() {
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    // References are drawn at ratio 1 and masked to 0x00RRGGBB, the same form the grabbed pixels
    // are put in, so the top byte never takes part in a comparison.
    const QImage image = renderFrame(slot, 1.0).convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(kFramePixels);
    for (int y = 0; y < kFrameHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      for (int x = 0; x < kFrameWidth; ++x) pixels.push_back(row[x] & 0xffffffu);
    }
    frames_.push_back(std::move(pixels));
  }
}

int FrameReader::slotShownBy(Display* display, Window window, int guess) const {
  // Reads the frame-sized area starting at (2, 2) of the window. It returns -1 if the read fails,
  // which it can when the window is gone, since the session ignores X errors.
  XImage* image = XGetImage(display, window, 2, 2, kFrameWidth, kFrameHeight, AllPlanes, ZPixmap);
  if (!image) return -1;
  std::vector<std::uint32_t> shot;
  shot.reserve(kFramePixels);
  for (int y = 0; y < kFrameHeight; ++y) {
    // 32-bit images are read a row at a time using the bytes_per_line stride. Any other layout
    // falls back to XGetPixel for each pixel.
    if (image->bits_per_pixel == 32) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
      for (int x = 0; x < kFrameWidth; ++x) shot.push_back(row[x] & 0xffffffu);
    } else {
      for (int x = 0; x < kFrameWidth; ++x)
        shot.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
    }
  }
  XDestroyImage(image);

  // Counting stops as soon as more than kAllowedDifferences pixels differ, so a wrong frame is
  // rejected early. Up to 20 differing pixels still counts as a match.
  auto matches = [&](int slot) {
    const auto& frame = frames_[static_cast<std::size_t>(slot)];
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kFramePixels; ++i)
      if (shot[i] != frame[i] && ++differing > kAllowedDifferences) return false;
    return true;
  };
  // The watcher passes the slot after the last one seen, so a frame shown in order needs only one
  // comparison. An out-of-range guess, such as -1 on the first look, is skipped.
  if (guess >= 0 && guess < kFrameSlots && matches(guess)) return guess;
  for (int slot = 0; slot < kFrameSlots; ++slot)
    if (slot != guess && matches(slot)) return slot;
  return -1;
}

std::optional<Window> clientWindowOfProcess(Display* display, pid_t pid) {
  const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
  return findClient(display, [&](Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool same = false;
    if (XGetWindowProperty(display, w, wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      // Xlib returns format-32 properties as unsigned longs, which is why the value is read
      // through that type.
      same = count == 1 && static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data)) == pid;
      XFree(data);
    }
    return same;
  });
}

std::optional<Window> clientWindowNamed(Display* display, const std::string& prefix) {
  return findClient(display, [&](Window w) {
    char* name = nullptr;
    bool same = false;
    if (XFetchName(display, w, &name) && name) {
      // An rfind at position 0 tests for a prefix, so an empty prefix accepts any window that has
      // a name.
      same = std::string(name).rfind(prefix, 0) == 0;
      XFree(name);
    }
    return same;
  });
}

namespace {

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Members are built in declaration order. The argument arrays exist before Qt reads them, and the
// QGuiApplication exists before FrameReader draws its pictures.
WatchSession::WatchSession()
    : app_(std::make_unique<QGuiApplication>(argc_, argv_)),
      reader_(std::make_unique<FrameReader>()),
      display_(XOpenDisplay(nullptr)) {
  // The handler applies to the whole process and is installed only when the display opened.
  if (display_) XSetErrorHandler(ignoreXErrors);
}

WatchSession::~WatchSession() {
  // The display is closed first in the destructor body. Then the reader and then the application
  // are destroyed, in reverse order of declaration.
  if (display_) XCloseDisplay(display_);
}

}  // namespace velmirun::e2e
