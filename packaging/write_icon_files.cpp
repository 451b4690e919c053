// Writes the application icon into a hicolor icon-theme tree, for installation:
//   <dir>/16x16/apps/velmirun.png and <dir>/32x32/apps/velmirun.png (the 16-colour images),
//   <dir>/NxN/apps/velmirun.png for the other sizes (full colour),
//   <dir>/scalable/apps/velmirun.svg (the same drawing as vector graphics).
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>
#include <cstdio>

#include "packaging/icon_drawing.h"
#include "packaging/icon_images.h"

namespace {

// Full-colour sizes that desktops and software centres look for.
constexpr int kFullColourSizes[] = {24, 48, 64, 128, 256};
// Size of the scalable icon's drawing area, in its own units.
constexpr int kScalableSize = 128;

bool writeIcon(const QString& themeDir, const QImage& image) {
  const QString sizeDir = QStringLiteral("%1x%1/apps").arg(image.width());
  if (!QDir(themeDir).mkpath(sizeDir)) return false;
  return image.save(themeDir + QLatin1Char('/') + sizeDir + QStringLiteral("/velmirun.png"), "PNG");
}

bool writeScalableIcon(const QString& themeDir) {
  const QString dir = QStringLiteral("scalable/apps");
  if (!QDir(themeDir).mkpath(dir)) return false;
  QSvgGenerator svg;
  svg.setFileName(themeDir + QLatin1Char('/') + dir + QStringLiteral("/velmirun.svg"));
  svg.setSize(QSize(kScalableSize, kScalableSize));
  svg.setViewBox(QRect(0, 0, kScalableSize, kScalableSize));
  svg.setTitle(QStringLiteral("velmirun"));
  svg.setDescription(QStringLiteral("A cam, its intermediate roller and the rocker of a valve train"));
  svg.setResolution(96);  // the drawing area is kScalableSize pixels on a standard screen
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  // The icon has no text, but every group of the file states a font: give it a valid one.
  painter.setFont(QFont(QStringLiteral("sans-serif"), 10));
  velmirun::paintMechanismIcon(painter, kScalableSize, velmirun::fullIconColours(),
                               velmirun::IconEdges::Smooth);
  return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <hicolor-theme-directory>\n", argv[0]);
    return 2;
  }
  const QString themeDir = QString::fromLocal8Bit(argv[1]);
  const velmirun::IconImages images = velmirun::drawIconImages();
  QList<QImage> pictures{images.sixteenColour16, images.sixteenColour32};
  for (int size : kFullColourSizes) pictures.append(velmirun::drawLargeIconImage(size));
  for (const QImage& image : pictures) {
    if (!writeIcon(themeDir, image)) {
      std::fprintf(stderr, "cannot write the %dx%d icon into %s\n", image.width(), image.height(), argv[1]);
      return 1;
    }
  }
  if (!writeScalableIcon(themeDir)) {
    std::fprintf(stderr, "cannot write the scalable icon into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
