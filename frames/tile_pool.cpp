#include "frames/tile_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace velmirun {

namespace {

constexpr int kBytesPerPixel = 4;                        // RGB32
// Tiles live in chunks of one huge page where the system offers them: filling fresh
// memory a small page at a time is slow on some machines. At most one chunk is partly used.
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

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

TilePool::~TilePool() {
  for (const Chunk& chunk : chunks_) munmap(chunk.mapping, chunk.bytes);
}

uchar* TilePool::allocate(std::size_t bytes) {
  if (chunks_.empty() || chunkUsed_ + bytes > chunkBytes_) {
    chunkBytes_ = (std::max(kChunkBytes, bytes) + kChunkBytes - 1) & ~(kChunkBytes - 1);
    // One chunk more than needed, so an aligned one fits; the slack is never touched.
    const std::size_t reserved = chunkBytes_ + kChunkBytes;
    void* mapping = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    chunks_.push_back(Chunk{mapping, reserved});
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    chunkStart_ = reinterpret_cast<uchar*>((start + kChunkBytes - 1) & ~(kChunkBytes - 1));
#ifdef MADV_HUGEPAGE
    madvise(chunkStart_, chunkBytes_, MADV_HUGEPAGE);  // only advice
#endif
    chunkUsed_ = 0;
    bytesHeld_ += chunkBytes_;
  }
  uchar* at = chunkStart_ + chunkUsed_;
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
