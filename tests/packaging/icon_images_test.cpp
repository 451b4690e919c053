// The application icon: its three images, their palettes, what they show, the QIcon the
// window gets and the PNG files written for installation.
#include "packaging/icon_images.h"

#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frames/palette.h"
#include "packaging/application_icon.h"

namespace {

QSet<QRgb> coloursOf(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return colours;
}

// Share of the picture in one colour, the centre of those pixels and the width they span,
// both in picture widths.
struct ColourPatch {
  double share = 0.0;
  QPointF centre;
  double span = 0.0;
};

ColourPatch patchOf(const QImage& image, QRgb colour) {
  int count = 0;
  QPointF sum;
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != colour) continue;
      ++count;
      sum += QPointF(x + 0.5, y + 0.5);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ColourPatch patch;
  patch.share = double(count) / (image.width() * image.height());
  if (count > 0) {
    patch.centre = sum / count / image.width();
    patch.span = double(right - left + 1) / image.width();
  }
  return patch;
}

// Same pixels, transparency included, whatever the storage format.
bool samePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Mean difference per channel, alpha included, of two pictures of one size, 0..255.
double meanDifference(const QImage& a, const QImage& b) {
  const QImage ia = a.convertToFormat(QImage::Format_ARGB32);
  const QImage ib = b.convertToFormat(QImage::Format_ARGB32);
  double total = 0.0;
  for (int y = 0; y < ia.height(); ++y)
    for (int x = 0; x < ia.width(); ++x) {
      const QRgb p = ia.pixel(x, y);
      const QRgb q = ib.pixel(x, y);
      total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
               std::abs(qAlpha(p) - qAlpha(q));
    }
  return total / (4.0 * ia.width() * ia.height());
}

// The icon paints in the pictures' own colours.
const QRgb kCamFace = velmirun::palette::kCamFill.rgb();
const QRgb kRoller = velmirun::palette::kWhite.rgb();
const QRgb kCrosshair = velmirun::palette::kCrosshair.rgb();

// Relative luminance of a colour as WCAG defines it, 0 (black) to 1 (white).
double relativeLuminance(QRgb colour) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// WCAG contrast ratio of two colours, 1 to 21.
double contrastRatio(QRgb a, QRgb b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether a pixel of an icon image is covered: for a mask, set; otherwise fully opaque.
bool covered(const QImage& image, const QImage& argb, int x, int y) {
  return image.format() == QImage::Format_MonoLSB ? image.pixelIndex(x, y) == 1
                                                  : qAlpha(argb.pixel(x, y)) == 255;
}

// Whether a pixel shows the desktop through: for a mask, clear; otherwise more than half
// transparent. Outside the picture counts as clear.
bool showsThrough(const QImage& image, const QImage& argb, int x, int y) {
  if (!image.rect().contains(x, y)) return true;
  return image.format() == QImage::Format_MonoLSB ? image.pixelIndex(x, y) == 0
                                                  : qAlpha(argb.pixel(x, y)) < 128;
}

// The icon at every size it is installed or shown in.
void addIconSizes() {
  QTest::addColumn<QImage>("image");
  const velmirun::IconImages images = velmirun::drawIconImages();
  QTest::newRow("16x16, 16 colours") << images.sixteenColour16;
  QTest::newRow("32x32, 16 colours") << images.sixteenColour32;
  for (int size : {24, 48, 64, 128, 256})
    QTest::newRow(qPrintable(QStringLiteral("%1x%1, full colour").arg(size)))
        << velmirun::drawLargeIconImage(size);
}

}  // namespace

class IconImagesTest : public QObject {
  Q_OBJECT

private slots:
  void eachImageFitsItsSizeAndPalette_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("maxColours");
    QTest::addColumn<int>("format");
    const velmirun::IconImages images = velmirun::drawIconImages();
    QTest::newRow("32x32, 2 colours") << images.twoColour32 << 32 << 2 << int(QImage::Format_Mono);
    QTest::newRow("32x32, 16 colours") << images.sixteenColour32 << 32 << 16 << int(QImage::Format_Indexed8);
    QTest::newRow("16x16, 16 colours") << images.sixteenColour16 << 16 << 16 << int(QImage::Format_Indexed8);
  }
  void eachImageFitsItsSizeAndPalette() {
    QFETCH(QImage, image);
    QFETCH(int, size);
    QFETCH(int, maxColours);
    QFETCH(int, format);
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(int(image.format()), format);
    QVERIFY2(image.colorCount() <= maxColours, qPrintable(QString::number(image.colorCount())));
    const int used = int(coloursOf(image).size());
    QVERIFY2(used <= maxColours, qPrintable(QStringLiteral("%1 colours used").arg(used)));
    QVERIFY2(used >= 2, "a blank image");
  }

  // The cam (pale yellow, upper right) and the roller (white, lower left, with the red
  // crosshair on it) must be there and big enough to read at every size.
  void colourImagesShowCamAndRoller_data() {
    QTest::addColumn<QImage>("image");
    const velmirun::IconImages images = velmirun::drawIconImages();
    QTest::newRow("32x32") << images.sixteenColour32;
    QTest::newRow("16x16") << images.sixteenColour16;
    QTest::newRow("64x64, full colour") << velmirun::drawLargeIconImage(64);
    QTest::newRow("128x128, full colour") << velmirun::drawLargeIconImage(128);
  }
  void colourImagesShowCamAndRoller() {
    QFETCH(QImage, image);
    const ColourPatch cam = patchOf(image, kCamFace);
    const ColourPatch roller = patchOf(image, kRoller);
    const ColourPatch crosshair = patchOf(image, kCrosshair);
    QVERIFY2(cam.share >= 0.1, qPrintable(QString::number(cam.share)));
    QVERIFY2(cam.span >= 0.45, qPrintable(QString::number(cam.span)));
    QVERIFY2(roller.share >= 0.025, qPrintable(QString::number(roller.share)));
    QVERIFY2(roller.span >= 0.25, qPrintable(QString::number(roller.span)));
    QVERIFY2(crosshair.share > 0.0, "no crosshair");
    QVERIFY(cam.centre.x() > roller.centre.x());
    QVERIFY(cam.centre.y() < roller.centre.y());
    // The crosshair sits on the roller's centre.
    QVERIFY2(QLineF(crosshair.centre, roller.centre).length() < 0.1,
             qPrintable(QStringLiteral("crosshair at (%1, %2), roller at (%3, %4)")
                            .arg(crosshair.centre.x())
                            .arg(crosshair.centre.y())
                            .arg(roller.centre.x())
                            .arg(roller.centre.y())));
  }

  void twoColourImageIsBlackAndWhite() {
    const QImage image = velmirun::drawIconImages().twoColour32;
    QCOMPARE(coloursOf(image), (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    const double white = patchOf(image, qRgb(255, 255, 255)).share;
    QVERIFY2(white > 0.2 && white < 0.7, qPrintable(QString::number(white)));
  }

  // The window's icon offers both sizes in colour; the black-and-white image is its
  // disabled look.
  void applicationIconCarriesTheImages() {
    const velmirun::IconImages images = velmirun::drawIconImages();
    const QIcon icon = velmirun::applicationIcon();
    QVERIFY(!icon.isNull());
    QList<QSize> sizes = icon.availableSizes(QIcon::Normal);
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes,
             (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    QVERIFY(samePixels(icon.pixmap(QSize(16, 16)).toImage(), images.sixteenColour16));
    QVERIFY(samePixels(icon.pixmap(QSize(32, 32)).toImage(), images.sixteenColour32));
    QVERIFY(samePixels(icon.pixmap(QSize(48, 48)).toImage(), velmirun::drawLargeIconImage(48)));
    // The disabled look: the black-and-white image where its mask is set, clear elsewhere.
    const QImage disabled =
        icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage mask = images.twoColour32Mask.convertToFormat(QImage::Format_Mono);
    int shown = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool set = mask.pixelIndex(x, y) == 1;
        shown += set;
        QCOMPARE(qAlpha(disabled.pixel(x, y)), set ? 255 : 0);
        if (set) QCOMPARE(disabled.pixel(x, y), images.twoColour32.pixel(x, y));
      }
    }
    QVERIFY2(shown > 200 && shown < 900, qPrintable(QString::number(shown)));
  }

  // Desktops show the icon on light and dark panels alike: no square of background, the
  // mechanism opaque.
  void backgroundIsTransparent_data() {
    QTest::addColumn<QImage>("image");
    const velmirun::IconImages images = velmirun::drawIconImages();
    QTest::newRow("16x16, 16 colours") << images.sixteenColour16;
    QTest::newRow("32x32, 16 colours") << images.sixteenColour32;
    QTest::newRow("32x32, 2 colours, masked") << images.twoColour32Mask;
    for (int size : {24, 48, 64, 128, 256})
      QTest::newRow(qPrintable(QStringLiteral("%1x%1, full colour").arg(size)))
          << velmirun::drawLargeIconImage(size);
  }
  void backgroundIsTransparent() {
    QFETCH(QImage, image);
    // The mask is a picture of its own: 1 (opaque) where the mechanism is.
    const QImage argb =
        image.format() == QImage::Format_MonoLSB
            ? image.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_ARGB32)
            : image.convertToFormat(QImage::Format_ARGB32);
    const auto opaque = [&](int x, int y) {
      return image.format() == QImage::Format_MonoLSB ? image.pixelIndex(x, y) == 1
                                                      : qAlpha(argb.pixel(x, y)) == 255;
    };
    const int last = image.width() - 1;
    QVERIFY(!opaque(0, 0));     // above the control piece
    QVERIFY(!opaque(last, 0));  // beside the cam's nose
    int clear = 0;
    for (int y = 0; y <= last; ++y)
      for (int x = 0; x <= last; ++x) clear += !opaque(x, y);
    const double share = double(clear) / (image.width() * image.height());
    QVERIFY2(share > 0.2 && share < 0.7, qPrintable(QString::number(share)));
    // The roller's centre and the cam's face are solid.
    QVERIFY(opaque(int(image.width() * 9.5 / 32), int(image.width() * 21.5 / 32)));
    QVERIFY(opaque(int(image.width() * 17.0 / 32), int(image.width() * 15.0 / 32)));
  }

  // Desktops place icons side by side: the drawing keeps clear of every edge, by a pixel at
  // the small sizes and by a 32nd of the size at the large ones.
  void keepsAMarginOnEverySide_data() {
    addIconSizes();
    QTest::newRow("32x32, 2 colours, masked") << velmirun::drawIconImages().twoColour32Mask;
  }
  void keepsAMarginOnEverySide() {
    QFETCH(QImage, image);
    const QImage argb =
        image.format() == QImage::Format_MonoLSB
            ? image.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_ARGB32)
            : image.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const int margin = std::max(1, size / 32);
    // Anything painted at all, however faint, counts.
    const auto painted = [&](int x, int y) {
      return image.format() == QImage::Format_MonoLSB ? image.pixelIndex(x, y) == 1
                                                      : qAlpha(argb.pixel(x, y)) > 0;
    };
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (painted(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    QVERIFY2(right >= 0, "a blank image");
    const QString sides = QStringLiteral("clear pixels: left %1, right %2, top %3, bottom %4; at least %5")
                              .arg(left)
                              .arg(size - 1 - right)
                              .arg(top)
                              .arg(size - 1 - bottom)
                              .arg(margin);
    QVERIFY2(left >= margin && size - 1 - right >= margin && top >= margin && size - 1 - bottom >= margin,
             qPrintable(sides));
  }

  // Every pixel along the drawing's outer edge, where it meets the desktop, stands out from
  // a white panel and from a dark one (#202124) by at least 3 : 1, so the shapes read on
  // both; a white or pale part left without an outline fails on white, an olive or dark one
  // on the dark panel.
  void outlineStandsOutOnLightAndDarkPanels_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRgb>("panel");
    const velmirun::IconImages images = velmirun::drawIconImages();
    QList<QImage> pictures{images.sixteenColour16, images.sixteenColour32};
    for (int size : {24, 48, 64, 128, 256}) pictures.append(velmirun::drawLargeIconImage(size));
    for (const QImage& picture : pictures) {
      for (const auto& [name, panel] :
           {std::pair{"white", qRgb(255, 255, 255)}, {"#202124", qRgb(32, 33, 36)}})
        QTest::newRow(qPrintable(QStringLiteral("%1x%1 on %2").arg(picture.width()).arg(name)))
            << picture << panel;
    }
  }
  void outlineStandsOutOnLightAndDarkPanels() {
    QFETCH(QImage, image);
    QFETCH(QRgb, panel);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The outer edge: the first fully opaque pixel met going inward from a pixel where the
    // desktop shows through, across at most one smoothed pixel.
    QSet<QPair<int, int>> edge;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!showsThrough(image, argb, x, y)) continue;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          int nx = x + dx, ny = y + dy;
          if (!image.rect().contains(nx, ny) || showsThrough(image, argb, nx, ny)) continue;
          if (!covered(image, argb, nx, ny)) {
            nx += dx;
            ny += dy;
          }
          if (image.rect().contains(nx, ny) && covered(image, argb, nx, ny)) edge.insert({nx, ny});
        }
      }
    }
    const int edgePixels = int(edge.size());
    double lowest = 21.0;
    QPoint lowestAt;
    for (const auto& [x, y] : edge) {
      const double contrast = contrastRatio(argb.pixel(x, y), panel);
      if (contrast < lowest) {
        lowest = contrast;
        lowestAt = QPoint(x, y);
      }
    }
    QVERIFY2(edgePixels >= 3 * image.width(), qPrintable(QString::number(edgePixels)));
    QVERIFY2(lowest >= 3.0, qPrintable(QStringLiteral("%1 : 1 at (%2, %3), colour %4")
                                           .arg(lowest, 0, 'f', 2)
                                           .arg(lowestAt.x())
                                           .arg(lowestAt.y())
                                           .arg(QColor(argb.pixel(lowestAt)).name())));
  }

  // At the smallest sizes an outline is only a pixel wide, so the fills carry the shapes
  // too: most opaque pixels stand out from a white panel and from a dark one by 3 : 1 or more.
  void smallImagesStandOutOnLightAndDarkPanels_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRgb>("panel");
    const velmirun::IconImages images = velmirun::drawIconImages();
    for (const QImage& picture : {images.sixteenColour16, velmirun::drawLargeIconImage(24)}) {
      for (const auto& [name, panel] :
           {std::pair{"white", qRgb(255, 255, 255)}, {"#202124", qRgb(32, 33, 36)}})
        QTest::newRow(qPrintable(QStringLiteral("%1x%1 on %2").arg(picture.width()).arg(name)))
            << picture << panel;
    }
  }
  void smallImagesStandOutOnLightAndDarkPanels() {
    QFETCH(QImage, image);
    QFETCH(QRgb, panel);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int standingOut = 0;
    for (int y = 0; y < argb.height(); ++y) {
      for (int x = 0; x < argb.width(); ++x) {
        if (qAlpha(argb.pixel(x, y)) != 255) continue;
        ++opaque;
        if (contrastRatio(argb.pixel(x, y), panel) >= 3.0) ++standingOut;
      }
    }
    const double share = double(standingOut) / opaque;
    QVERIFY2(share >= 0.6, qPrintable(QStringLiteral("%1 of %2 opaque pixels (%3 %)")
                                          .arg(standingOut)
                                          .arg(opaque)
                                          .arg(100 * share, 0, 'f', 1)));
  }

  // The build writes the files the desktop uses; they must hold the same pictures.
  void installedIconFilesMatchTheDrawnImages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QImage>("expected");
    const velmirun::IconImages images = velmirun::drawIconImages();
    const QString theme = QStringLiteral(VELMIRUN_ICON_THEME_DIR);
    QTest::newRow("16x16") << theme + "/16x16/apps/velmirun.png" << images.sixteenColour16;
    QTest::newRow("32x32") << theme + "/32x32/apps/velmirun.png" << images.sixteenColour32;
    for (int size : {24, 48, 64, 128, 256})
      QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size)))
          << theme + QStringLiteral("/%1x%1/apps/velmirun.png").arg(size)
          << velmirun::drawLargeIconImage(size);
  }
  void installedIconFilesMatchTheDrawnImages() {
    QFETCH(QString, path);
    QFETCH(QImage, expected);
    const QImage written(path);
    QVERIFY2(!written.isNull(), qPrintable(path));
    QVERIFY(samePixels(written, expected));
  }

  // The scalable icon is the same drawing: rendered at a size, it looks like the picture
  // drawn at that size, up to the smoothing of edges.
  void scalableIconIsTheSameDrawing() {
    const QString path = QStringLiteral(VELMIRUN_ICON_THEME_DIR) + "/scalable/apps/velmirun.svg";
    QSvgRenderer svg(path);
    QVERIFY2(svg.isValid(), qPrintable(path));
    for (int size : {48, 128}) {
      QImage rendered(size, size, QImage::Format_ARGB32);
      rendered.fill(Qt::transparent);
      QPainter painter(&rendered);
      svg.render(&painter);
      painter.end();
      const double difference = meanDifference(rendered, velmirun::drawLargeIconImage(size));
      QVERIFY2(difference < 4.0, qPrintable(QStringLiteral("%1 at %2").arg(difference).arg(size)));
    }
  }
};

QTEST_MAIN(IconImagesTest)
#include "icon_images_test.moc"
