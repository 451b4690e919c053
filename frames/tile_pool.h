#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace velmirun {

// Pixels of picture tiles, each distinct tile stored once. The 54 pictures share most of
// their tiles (the background, the parts at rest), so a set of them costs a fraction of
// the memory of whole pictures. Tiles are RGB32, stored row after row without padding,
// and stay in place until the pool goes. Safe to fill from several threads.
class TilePool {
public:
  TilePool() = default;
  ~TilePool();
  TilePool(const TilePool&) = delete;
  TilePool& operator=(const TilePool&) = delete;

  // The stored tile equal to the `width` × `height` pixels at `pixels` (rows `stride`
  // bytes apart), stored now if no equal tile was stored before.
  const uchar* intern(const uchar* pixels, qsizetype stride, int width, int height);

  // Distinct tiles stored.
  int distinctTiles() const;
  // Bytes of pixels held, including the unused end of the last chunk.
  std::size_t bytesHeld() const;

private:
  struct Stored {
    const uchar* pixels;  // the tile, rows packed
    int width;
    int height;
  };

  uchar* allocate(std::size_t bytes);

  mutable std::mutex mutex_;
  std::unordered_multimap<std::uint64_t, Stored> byHash_;  // guarded by mutex_
  struct Chunk {
    void* mapping;      // what was reserved, to give back
    std::size_t bytes;  // its size
  };
  std::vector<Chunk> chunks_;                               // where the tiles live
  uchar* chunkStart_ = nullptr;                             // the newest chunk's first tile
  std::size_t chunkBytes_ = 0;                              // size of the newest chunk
  std::size_t chunkUsed_ = 0;                               // bytes taken from it
  std::size_t bytesHeld_ = 0;                               // all chunks together
  int distinct_ = 0;
};

}  // namespace velmirun
