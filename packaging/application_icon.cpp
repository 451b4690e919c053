#include "packaging/application_icon.h"

#include <QPixmap>

#include "packaging/icon_images.h"

namespace velmirun {

QIcon applicationIcon() {
  const IconImages images = drawIconImages();
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(images.sixteenColour32), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(images.sixteenColour16), QIcon::Normal);
  // A QIcon keeps one picture per size and mode, so the black-and-white image, made for
  // displays without colour, serves as the disabled look at 32 × 32.
  icon.addPixmap(QPixmap::fromImage(images.twoColour32), QIcon::Disabled);
  return icon;
}

}  // namespace velmirun
