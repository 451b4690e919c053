#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace velmirun {

// Pixels of picture tiles, each distinct tile stored once. The player's pictures share most of
// their tiles (the background, the parts at rest), so a set of them costs a fraction of
// the memory of whole pictures. Tiles are RGB32, stored row after row without padding,
// and stay in place, unchanged, until the pool goes. Safe to fill from several threads.
//
// The tiles live in chunks that are memory files where the system has them, so that a
// display server can map a chunk and read tiles in place instead of being sent them.
class TilePool {
public:
  // Where a stored tile lies: in which chunk, and how many bytes into it.
  struct Place {
    int chunk = 0;
    std::uint32_t offset = 0;
  };

  TilePool() = default;
  ~TilePool();
  TilePool(const TilePool&) = delete;
  TilePool& operator=(const TilePool&) = delete;

  // A stored tile: its pixels and where they lie.
  struct Tile {
    const uchar* pixels = nullptr;
    Place place;
  };

  // The stored tile equal to the `width` × `height` pixels at `pixels` (rows `stride`
  // bytes apart), stored now if no equal tile was stored before.
  Tile intern(const uchar* pixels, qsizetype stride, int width, int height);

  // The memory file behind chunk `chunk`, open for as long as the pool lives; -1 if that
  // chunk is private memory of this process.
  int chunkFile(int chunk) const;

  // Distinct tiles stored.
  int distinctTiles() const;
  // Bytes of pixels held, including the unused end of the last chunk.
  std::size_t bytesHeld() const;

private:
  struct Stored {
    Tile tile;  // the tile, rows packed
    int width;
    int height;
  };

  Tile allocate(std::size_t bytes);

  mutable std::mutex mutex_;
  std::unordered_multimap<std::uint64_t, Stored> byHash_;  // guarded by mutex_
  struct Chunk {
    uchar* start;       // its first byte
    std::size_t bytes;  // its size
    int file;           // the memory file it maps, or -1
  };
  std::vector<Chunk> chunks_;  // where the tiles live
  std::size_t chunkUsed_ = 0;  // bytes taken from the newest
  std::size_t bytesHeld_ = 0;  // all chunks together
  int distinct_ = 0;
};

}  // namespace velmirun
