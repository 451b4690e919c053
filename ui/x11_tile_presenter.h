#pragma once

#include <QRect>
#include <QRgb>

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "frames/frame.h"

struct xcb_connection_t;

namespace velmirun {

class TilePool;

// Puts a picture's tiles on an X window straight from the memory they are stored in. The
// X server maps each chunk of the tile pool once (MIT-SHM, given the chunk's memory file)
// and from then on reads every tile in place: a pass costs one small request per changed
// tile and never waits for the server. A stored tile never changes while its pool lives,
// so the server may read it whenever it gets to the request.
//
// Where the server cannot map a chunk (a display over the network, no MIT-SHM 1.2), the
// tile's pixels are sent with the request instead; so are they while the server has not
// yet answered whether it mapped the chunk, as no picture waits for that answer.
class X11TilePresenter {
public:
  // A presenter on the application's X connection, or null when the application is not on
  // X11 or the screen's pixels are not laid out as the tiles are (32 bits, xRGB, least
  // significant byte first).
  static std::unique_ptr<X11TilePresenter> forApplication();
  ~X11TilePresenter();

  X11TilePresenter(const X11TilePresenter&) = delete;
  X11TilePresenter& operator=(const X11TilePresenter&) = delete;

  // Whether the server may be given the tiles' memory to read in place (a local server
  // with MIT-SHM); otherwise every tile's pixels are sent.
  bool sharesMemory() const { return canShareMemory_; }
  // Chunks of the current pool the server has mapped and reads tiles from.
  int chunksReadInPlace() const;

  // Whether `window` shows pixels as the tiles hold them (its visual is the screen's
  // 24-bit TrueColor one). Asks the server once per window.
  bool suits(std::uint32_t window);

  // Puts the tiles of `picture` numbered in `tiles` onto `window`, the picture's top-left
  // corner at the window's origin, and sends the requests on their way.
  void put(std::uint32_t window, const Frame& picture, const std::bitset<kTilesPerFrame>& tiles);
  // Fills `rect` (device pixels) of `window` with `colour`, and sends the request.
  void fill(std::uint32_t window, QRect rect, QRgb colour);

private:
  explicit X11TilePresenter(xcb_connection_t* connection, bool canShareMemory);

  void useGraphicsContextOn(std::uint32_t window);
  void followPool(const Frame& picture);
  void detachAll();
  std::uint32_t segmentFor(int chunk);

  // No segment to read from: the tiles are sent.
  static constexpr std::uint32_t kNoSegment = 0;

  // How far the server has got with mapping a chunk.
  enum class Mapping : std::uint8_t { untried, asked, mapped, refused };
  struct ChunkSegment {
    Mapping mapping = Mapping::untried;
    std::uint32_t segment = kNoSegment;  // the server's name for the chunk
    unsigned attachRequest = 0;          // the request that asked for it
  };

  xcb_connection_t* connection_;        // the application's connection
  bool canShareMemory_;                 // a local server with MIT-SHM
  std::uint32_t graphicsContext_ = 0;   // made for the first window drawn on
  std::uint32_t suitedWindow_ = 0;      // the last window found to suit
  std::weak_ptr<const TilePool> pool_;  // the pool whose chunks segments_ maps
  std::vector<ChunkSegment> segments_;  // by chunk
};

}  // namespace velmirun
