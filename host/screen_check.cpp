/*
 * Checks whether the pictures can be shown. memoryForPictures bounds memory by physical memory and
 * the address-space limit. pictureSetBytes sizes every slot's picture at a pixel ratio, and
 * unusablePixelRatio compares the two, returning a reason or an empty string. screenTooSmall
 * separately reports a window larger than the screen's free area.
 */
#include "host/screen_check.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cmath>

#include "frames/frame_renderer.h"
#include "model/frame_slots.h"

namespace velmirun {

namespace {

std::string number(double value) { return QString::number(value).toStdString(); }

std::string gigabytes(double bytes) { return QString::number(bytes / 1e9, 'f', 1).toStdString() + " GB"; }

}  // namespace

std::uint64_t memoryForPictures() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // When sysconf cannot tell, memory counts as unlimited, so only an address-space limit can bound
  // it.
  std::uint64_t memory = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : UINT64_MAX;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    memory = std::min<std::uint64_t>(memory, limit.rlim_cur);
  return memory;
}

double pictureSetBytes(double pixelRatio) {
  // Each side is rounded up: at ratio 1.5, a 101-pixel side needs 152 device pixels, since 151.5
  // rounds up.
  const double width = std::ceil(kFrameWidth * pixelRatio);
  const double height = std::ceil(kFrameHeight * pixelRatio);
  constexpr double kBytesPerPixel = 4;
  return double(kFrameSlots) * width * height * kBytesPerPixel;
}

std::string unusablePixelRatio(double pixelRatio, std::uint64_t memoryBytes) {
  const std::string ratio = "the screen's pixel ratio is " + number(pixelRatio);
  const std::string head = ratio + " (see QT_SCALE_FACTOR): ";
  // NaN must be caught here: it fails the comparison below and the memory comparison too, so it
  // would otherwise pass as usable.
  if (!std::isfinite(pixelRatio)) return head + "the picture needs a finite ratio";
  // Below one device pixel per point the pictures would be cut off, not shrunk: each is
  // drawn pixel for pixel at the screen's ratio.
  if (pixelRatio < 1.0)
    return ratio + ", below 1 (see QT_SCALE_FACTOR): the picture needs at least one pixel per point";
  const double needed = pictureSetBytes(pixelRatio);
  if (needed > double(memoryBytes))
    return head + "its " + std::to_string(kFrameSlots) + " pictures would take " + gigabytes(needed) +
           ", more than the " + gigabytes(double(memoryBytes)) + " of memory there is";
  return {};
}

std::string screenTooSmall(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  // Equal sizes fit; if either dimension is too large, the notice is given.
  if (screenWidth >= windowWidth && screenHeight >= windowHeight) return {};
  return "the screen's free area (" + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
         ") is smaller than the window (" + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) +
         "): part of the picture is out of sight";
}

}  // namespace velmirun
