#include "frames/tile_pool.h"

#include <algorithm>
#include <cstring>

namespace velmirun {

namespace {

constexpr int kBytesPerPixel = 4;                        // RGB32
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;  // below a huge page: no page is wasted

// A fast hash of a tile's rows; equal tiles are still compared byte for byte.
std::uint64_t hashTile(const uchar* pixels, qsizetype stride, int width, int height) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ (std::uint64_t(width) << 32 | std::uint32_t(height));
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  for (int y = 0; y < height; ++y) {
    const uchar* row = pixels + y * stride;
    std::size_t i = 0;
    for (; i + 8 <= rowBytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + i, 8);
      hash = (hash ^ word) * 0x100000001B3ull;
      hash ^= hash >> 29;
    }
    for (; i < rowBytes; ++i) hash = (hash ^ row[i]) * 0x100000001B3ull;
  }
  return hash;
}

bool sameTile(const uchar* stored, const uchar* pixels, qsizetype stride, int width, int height) {
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  for (int y = 0; y < height; ++y)
    if (std::memcmp(stored + y * rowBytes, pixels + y * stride, rowBytes) != 0) return false;
  return true;
}

}  // namespace

const uchar* TilePool::intern(const uchar* pixels, qsizetype stride, int width, int height) {
  const std::uint64_t hash = hashTile(pixels, stride, width, height);
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  std::lock_guard lock(mutex_);
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Stored& s = it->second;
    if (s.width == width && s.height == height && sameTile(s.pixels, pixels, stride, width, height))
      return s.pixels;
  }
  uchar* copy = allocate(rowBytes * std::size_t(height));
  for (int y = 0; y < height; ++y) std::memcpy(copy + y * rowBytes, pixels + y * stride, rowBytes);
  byHash_.emplace(hash, Stored{copy, width, height});
  ++distinct_;
  return copy;
}

uchar* TilePool::allocate(std::size_t bytes) {
  if (chunks_.empty() || chunkUsed_ + bytes > chunkBytes_) {
    chunkBytes_ = std::max(kChunkBytes, bytes);
    chunks_.push_back(std::make_unique_for_overwrite<uchar[]>(chunkBytes_));
    chunkUsed_ = 0;
    bytesHeld_ += chunkBytes_;
  }
  uchar* at = chunks_.back().get() + chunkUsed_;
  // Rows start on 16-byte boundaries for the blitter.
  chunkUsed_ += (bytes + 15) & ~std::size_t{15};
  return at;
}

int TilePool::distinctTiles() const {
  std::lock_guard lock(mutex_);
  return distinct_;
}

std::size_t TilePool::bytesHeld() const {
  std::lock_guard lock(mutex_);
  return bytesHeld_;
}

}  // namespace velmirun
