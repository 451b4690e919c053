#include "frames/tile_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "frames/pixel_format.h"

namespace velmirun {

namespace {

// Tiles live in chunks of 2 MB; at most one chunk is partly used.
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

TilePool::Tile TilePool::intern(const uchar* pixels, qsizetype stride, int width, int height) {
  const std::uint64_t hash = hashTile(pixels, stride, width, height);
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  std::lock_guard lock(mutex_);
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Stored& s = it->second;
    if (s.width == width && s.height == height && sameTile(s.tile.pixels, pixels, stride, width, height))
      return s.tile;
  }
  const Tile stored = allocate(rowBytes * std::size_t(height));
  auto* copy = const_cast<uchar*>(stored.pixels);
  for (int y = 0; y < height; ++y) std::memcpy(copy + y * rowBytes, pixels + y * stride, rowBytes);
  byHash_.emplace(hash, Stored{stored, width, height});
  ++distinct_;
  return stored;
}

TilePool::~TilePool() {
  for (const Chunk& chunk : chunks_) {
    munmap(chunk.start, chunk.bytes);
    if (chunk.file >= 0) close(chunk.file);
  }
}

TilePool::Tile TilePool::allocate(std::size_t bytes) {
  if (chunks_.empty() || chunkUsed_ + bytes > chunks_.back().bytes) {
    const std::size_t size = (std::max(kChunkBytes, bytes) + kChunkBytes - 1) & ~(kChunkBytes - 1);
    // A memory file, so a display server can be given the chunk to read from; where the
    // system has none, private memory does as well for this process.
    int file = memfd_create("velmirun-tiles", MFD_CLOEXEC);
    if (file >= 0 && ftruncate(file, static_cast<off_t>(size)) != 0) {
      close(file);
      file = -1;
    }
    // Shared memory is filled in one go: taking its pages one fault at a time is slower.
    void* mapping = file >= 0
                        ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file, 0)
                        : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
      if (file >= 0) close(file);
      throw std::bad_alloc();
    }
    chunks_.push_back(Chunk{static_cast<uchar*>(mapping), size, file});
    chunkUsed_ = 0;
    bytesHeld_ += size;
  }
  const Tile at{chunks_.back().start + chunkUsed_,
                Place{static_cast<int>(chunks_.size() - 1), static_cast<std::uint32_t>(chunkUsed_)}};
  // Rows start on 16-byte boundaries for the blitter.
  chunkUsed_ += (bytes + 15) & ~std::size_t{15};
  return at;
}

int TilePool::chunkFile(int chunk) const {
  std::lock_guard lock(mutex_);
  return chunks_.at(static_cast<std::size_t>(chunk)).file;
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
