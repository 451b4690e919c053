// Writes the application icon as PNG files into a hicolor icon-theme tree, for installation:
//   <dir>/16x16/apps/velmirun.png and <dir>/32x32/apps/velmirun.png (the 16-colour images),
//   <dir>/64x64/apps/velmirun.png and <dir>/128x128/apps/velmirun.png (full colour).
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "packaging/icon_images.h"

namespace {

bool writeIcon(const QString& themeDir, const QImage& image) {
  const QString sizeDir = QStringLiteral("%1x%1/apps").arg(image.width());
  if (!QDir(themeDir).mkpath(sizeDir)) return false;
  return image.save(themeDir + QLatin1Char('/') + sizeDir + QStringLiteral("/velmirun.png"), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <hicolor-theme-directory>\n", argv[0]);
    return 2;
  }
  const QString themeDir = QString::fromLocal8Bit(argv[1]);
  const velmirun::IconImages images = velmirun::drawIconImages();
  for (const QImage& image :
       {images.sixteenColour16, images.sixteenColour32, velmirun::drawLargeIconImage(64),
        velmirun::drawLargeIconImage(128)}) {
    if (!writeIcon(themeDir, image)) {
      std::fprintf(stderr, "cannot write the %dx%d icon into %s\n", image.width(), image.height(),
                   argv[1]);
      return 1;
    }
  }
  return 0;
}
