#include "frames/picture_block.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "frames/pixel_format.h"

namespace velmirun {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;  // the usual huge page on x86-64 and arm64

// Keeps a block alive for as long as an image uses its memory.
void releaseBlock(void* holder) { delete static_cast<std::shared_ptr<PictureBlock>*>(holder); }

}  // namespace

std::shared_ptr<PictureBlock> PictureBlock::create(QSize pixels, int count) {
  return std::shared_ptr<PictureBlock>(new PictureBlock(pixels, count));
}

PictureBlock::PictureBlock(QSize pixels, int count)
    : pixels_(pixels),
      count_(count),
      pictureBytes_(std::size_t(pixels.width()) * pixels.height() * kBytesPerPixel) {
  if (pixels.isEmpty() || count <= 0) throw std::invalid_argument("empty picture block");
  // Whole huge pages: a single small picture gets one too, instead of hundreds of faults.
  const std::size_t usedBytes = (pictureBytes_ * std::size_t(count) + kHugePage - 1) & ~(kHugePage - 1);
  mappedBytes_ = usedBytes + kHugePage;
  mapping_ = mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
  base_ = reinterpret_cast<uchar*>((start + kHugePage - 1) & ~(kHugePage - 1));
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the block works the same, just slower to fill.
  madvise(base_, usedBytes, MADV_HUGEPAGE);
#endif
}

PictureBlock::~PictureBlock() { munmap(mapping_, mappedBytes_); }

QImage PictureBlock::picture(int index, qreal devicePixelRatio) {
  if (index < 0 || index >= count_) throw std::out_of_range("picture index out of range");
  auto* holder = new std::shared_ptr<PictureBlock>(shared_from_this());
  QImage image(base_ + pictureBytes_ * std::size_t(index), pixels_.width(), pixels_.height(),
               pixels_.width() * kBytesPerPixel, QImage::Format_RGB32, releaseBlock, holder);
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

const uchar* PictureBlock::bitsOf(int index) const { return base_ + pictureBytes_ * std::size_t(index); }

}  // namespace velmirun
