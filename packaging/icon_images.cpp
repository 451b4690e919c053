#include "packaging/icon_images.h"

#include <QPainter>

#include "packaging/icon_drawing.h"

namespace velmirun {

namespace {

// Paints the mechanism in true colour, then stores it with the palette of its colours.
QImage paintIconImage(int size, const IconColours& colours, QImage::Format format) {
  QImage picture(size, size, QImage::Format_RGB32);
  QPainter painter(&picture);
  paintMechanismIcon(painter, size, colours);
  painter.end();
  // Nearest palette colour per pixel; dithering would speckle a picture this small.
  return picture.convertToFormat(format, colours.palette(), Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

IconImages drawIconImages() {
  IconImages images;
  images.twoColour32 = paintIconImage(32, twoToneIconColours(), QImage::Format_Mono);
  images.sixteenColour32 = paintIconImage(32, fullIconColours(), QImage::Format_Indexed8);
  images.sixteenColour16 = paintIconImage(16, fullIconColours(), QImage::Format_Indexed8);
  return images;
}

QImage drawLargeIconImage(int size) {
  QImage picture(size, size, QImage::Format_RGB32);
  QPainter painter(&picture);
  paintMechanismIcon(painter, size, fullIconColours(), IconEdges::Smooth);
  painter.end();
  return picture;
}

}  // namespace velmirun
