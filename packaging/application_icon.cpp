#include "packaging/application_icon.h"

#include <QBitmap>
#include <QPixmap>

#include "packaging/icon_images.h"

namespace velmirun {

QIcon applicationIcon() {
  const IconImages images = drawIconImages();
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(images.sixteenColour32), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(images.sixteenColour16), QIcon::Normal);
  // Title bars, task bars and window switchers ask for these too, and for 32 and 48 at
  // twice the size on dense screens; scaling 32 up would blur. Larger ones come from the
  // installed icon theme.
  for (int size : kWindowIconExtraSizes)
    icon.addPixmap(QPixmap::fromImage(drawLargeIconImage(size)), QIcon::Normal);
  // A QIcon keeps one picture per size and mode, so the black-and-white image, made for
  // displays without colour, serves as the disabled look at 32 × 32, with its mask.
  QPixmap twoColour = QPixmap::fromImage(images.twoColour32);
  twoColour.setMask(QBitmap::fromImage(images.twoColour32Mask));
  icon.addPixmap(twoColour, QIcon::Disabled);
  return icon;
}

}  // namespace velmirun
