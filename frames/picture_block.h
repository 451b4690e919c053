#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>

namespace velmirun {

// Memory for a set of equal pictures in one block, asked to be backed by huge pages where
// the system offers them. Touching fresh memory one small page at a time is what makes
// filling dozens of pictures slow on some machines, not the drawing.
class PictureBlock : public std::enable_shared_from_this<PictureBlock> {
public:
  // Room for `count` RGB32 pictures of `pixels` each.
  static std::shared_ptr<PictureBlock> create(QSize pixels, int count);
  ~PictureBlock();

  PictureBlock(const PictureBlock&) = delete;
  PictureBlock& operator=(const PictureBlock&) = delete;

  // Picture `index` (0 .. count - 1) as an image over the block's memory, at the given
  // device pixel ratio. Every image and pixmap made from it keeps the block alive.
  QImage picture(int index, qreal devicePixelRatio);

  // Start of the memory of picture `index`.
  const uchar* bitsOf(int index) const;

private:
  PictureBlock(QSize pixels, int count);

  QSize pixels_;              // size of each picture in device pixels
  int count_;                 // pictures in the block
  std::size_t pictureBytes_;  // bytes of one picture
  void* mapping_ = nullptr;   // what was reserved, to give back
  std::size_t mappedBytes_ = 0;
  uchar* base_ = nullptr;  // first picture, aligned for huge pages
};

}  // namespace velmirun
