#include "ui/x11_tile_presenter.h"

#include <QGuiApplication>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

#include "frames/tile_pool.h"

namespace velmirun {

namespace {

constexpr std::uint8_t kDepth = 24;  // xRGB: the tiles' byte order on a little-endian server

// The server runs on this machine and the connection can carry file descriptors.
bool overLocalSocket(xcb_connection_t* connection) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) ==
             0 &&
         address.ss_family == AF_UNIX;
}

// MIT-SHM on a local server. Whether it takes memory files (version 1.2) is not asked
// here, which would wait for the server at start-up: a server that does not refuses the
// first attach, and the tiles are sent.
bool serverMayMapMemoryFiles(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
  return shm && shm->present && overLocalSocket(connection);
}

// Pixels of depth 24 are 32 bits, in rows padded to 32 bits, least significant byte first:
// exactly the tiles' RGB32 rows.
bool pixelsLaidOutAsTiles(const xcb_setup_t* setup) {
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == kDepth) return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  return false;
}

// A 24-bit TrueColor visual with red, green and blue in the xRGB places.
bool visualLaidOutAsTiles(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == id)
          return d.data->depth == kDepth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                 v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 &&
                 v.data->blue_mask == 0x0000ff;
  return false;
}

}  // namespace

std::unique_ptr<X11TilePresenter> X11TilePresenter::forApplication() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || xcb_connection_has_error(connection)) return nullptr;
  // Qt's windows take the screen's own visual: it must hold pixels as the tiles do.
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (!screen || !pixelsLaidOutAsTiles(setup) || !visualLaidOutAsTiles(setup, screen->root_visual))
    return nullptr;
  return std::unique_ptr<X11TilePresenter>(
      new X11TilePresenter(connection, serverMayMapMemoryFiles(connection)));
}

X11TilePresenter::X11TilePresenter(xcb_connection_t* connection, bool canShareMemory)
    : connection_(connection), canShareMemory_(canShareMemory) {}

X11TilePresenter::~X11TilePresenter() {
  detachAll();
  if (graphicsContext_) xcb_free_gc(connection_, graphicsContext_);
  xcb_flush(connection_);
}

bool X11TilePresenter::suits(std::uint32_t window) {
  if (window == suitedWindow_) return true;
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  const bool suited = attributes && visualLaidOutAsTiles(xcb_get_setup(connection_), attributes->visual);
  std::free(attributes);
  if (suited) suitedWindow_ = window;
  return suited;
}

void X11TilePresenter::useGraphicsContextOn(std::uint32_t window) {
  if (graphicsContext_) return;
  graphicsContext_ = xcb_generate_id(connection_);
  // Puts never copy from the window, so no exposure events are wanted.
  const std::uint32_t values[] = {0};
  xcb_create_gc(connection_, graphicsContext_, window, XCB_GC_GRAPHICS_EXPOSURES, values);
}

void X11TilePresenter::followPool(const Frame& picture) {
  const std::shared_ptr<const TilePool> pool = picture.pool();
  if (pool_.lock() == pool) return;
  // A new set of pictures: the server lets go of the old pool's chunks.
  detachAll();
  pool_ = pool;
}

int X11TilePresenter::chunksReadInPlace() const {
  int mapped = 0;
  for (const ChunkSegment& chunk : segments_) mapped += chunk.mapping == Mapping::mapped;
  return mapped;
}

void X11TilePresenter::detachAll() {
  // A segment still being asked for is detached too: the server takes requests in order.
  for (const ChunkSegment& chunk : segments_)
    if (chunk.mapping == Mapping::asked || chunk.mapping == Mapping::mapped)
      xcb_shm_detach(connection_, chunk.segment);
  segments_.clear();
}

std::uint32_t X11TilePresenter::segmentFor(int chunk) {
  const auto i = static_cast<std::size_t>(chunk);
  if (i >= segments_.size()) segments_.resize(i + 1);
  ChunkSegment& c = segments_[i];
  switch (c.mapping) {
    case Mapping::untried: {
      const std::shared_ptr<const TilePool> pool = pool_.lock();
      const int file = pool && canShareMemory_ ? pool->chunkFile(chunk) : -1;
      // The connection closes the descriptor it is given once it has passed it on.
      const int passed = file >= 0 ? dup(file) : -1;
      if (passed < 0) {
        c.mapping = Mapping::refused;
        return kNoSegment;
      }
      c.segment = xcb_generate_id(connection_);
      c.attachRequest = xcb_shm_attach_fd_checked(connection_, c.segment, passed, 1).sequence;
      // A request with a reply behind it: once that reply is in, the answer to the attach
      // is known without waiting for it.
      xcb_discard_reply(connection_, xcb_get_input_focus(connection_).sequence);
      c.mapping = Mapping::asked;
      return kNoSegment;
    }
    case Mapping::asked: {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (!xcb_poll_for_reply(connection_, c.attachRequest, &reply, &error)) return kNoSegment;
      std::free(reply);
      c.mapping = error ? Mapping::refused : Mapping::mapped;
      std::free(error);
      return c.mapping == Mapping::mapped ? c.segment : kNoSegment;
    }
    case Mapping::mapped:
      return c.segment;
    case Mapping::refused:
      break;
  }
  return kNoSegment;
}

void X11TilePresenter::put(std::uint32_t window, const Frame& picture,
                           const std::bitset<kTilesPerFrame>& tiles) {
  if (picture.isNull() || tiles.none()) return;
  useGraphicsContextOn(window);
  followPool(picture);
  for (int i = 0; i < kTilesPerFrame; ++i) {
    if (!tiles[i]) continue;
    const Frame::TileView tile = picture.tile(i);
    const QRect& r = tile.deviceRect;
    const auto width = static_cast<std::uint16_t>(r.width()), height = static_cast<std::uint16_t>(r.height());
    const auto x = static_cast<std::int16_t>(r.x()), y = static_cast<std::int16_t>(r.y());
    if (const std::uint32_t segment = segmentFor(tile.chunk); segment != kNoSegment) {
      xcb_shm_put_image(connection_, window, graphicsContext_, width, height, 0, 0, width, height, x, y,
                        kDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, tile.offset);
    } else {
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, graphicsContext_, width, height, x, y, 0,
                    kDepth, std::uint32_t(width) * height * 4, tile.pixels);
    }
  }
  xcb_flush(connection_);
}

void X11TilePresenter::fill(std::uint32_t window, QRect rect, QRgb colour) {
  if (rect.isEmpty()) return;
  useGraphicsContextOn(window);
  const std::uint32_t foreground[] = {colour & 0xffffffu};
  xcb_change_gc(connection_, graphicsContext_, XCB_GC_FOREGROUND, foreground);
  const xcb_rectangle_t r{static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                          static_cast<std::uint16_t>(rect.width()),
                          static_cast<std::uint16_t>(rect.height())};
  xcb_poly_fill_rectangle(connection_, window, graphicsContext_, 1, &r);
  xcb_flush(connection_);
}

}  // namespace velmirun
