#include "packaging/icon_images.h"

#include <QPainter>

#include "packaging/icon_drawing.h"

namespace velmirun {

namespace {

// Paints the mechanism in true colour with hard edges, over transparency.
QImage paintTrueColour(int size, const IconColours& colours) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  paintMechanismIcon(painter, size, colours);
  painter.end();
  return picture;
}

// The picture stored with the palette of its colours: nearest entry per pixel, alpha
// included; dithering would speckle a picture this small.
QImage paintIconImage(int size, const IconColours& colours, QImage::Format format) {
  return paintTrueColour(size, colours)
      .convertToFormat(format, colours.palette(), Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

IconImages drawIconImages() {
  IconImages images;
  IconColours twoTone = twoToneIconColours();
  images.twoColour32 = paintIconImage(32, twoTone, QImage::Format_Mono);
  // The black background has no place in the mask: only what the mechanism covers.
  twoTone.background = Qt::transparent;
  images.twoColour32Mask = paintTrueColour(32, twoTone).createAlphaMask(Qt::ThresholdAlphaDither);
  images.sixteenColour32 = paintIconImage(32, smallIconColours(), QImage::Format_Indexed8);
  images.sixteenColour16 = paintIconImage(16, smallIconColours(), QImage::Format_Indexed8);
  return images;
}

QImage drawLargeIconImage(int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  paintMechanismIcon(painter, size, fullIconColours(), IconEdges::Smooth);
  painter.end();
  return picture;
}

}  // namespace velmirun
