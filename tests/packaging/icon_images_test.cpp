// The application icon: its three images, their palettes, what they show, the QIcon the
// window gets and the PNG files written for installation.
#include "packaging/icon_images.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <algorithm>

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

// Same pixels, whatever the storage format.
bool samePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

const QRgb kCamFace = qRgb(252, 252, 136);
const QRgb kRoller = qRgb(255, 255, 255);
const QRgb kCrosshair = qRgb(228, 0, 0);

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
    QTest::newRow("32x32, 16 colours")
        << images.sixteenColour32 << 32 << 16 << int(QImage::Format_Indexed8);
    QTest::newRow("16x16, 16 colours")
        << images.sixteenColour16 << 16 << 16 << int(QImage::Format_Indexed8);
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
    QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    QVERIFY(samePixels(icon.pixmap(QSize(16, 16)).toImage(), images.sixteenColour16));
    QVERIFY(samePixels(icon.pixmap(QSize(32, 32)).toImage(), images.sixteenColour32));
    QVERIFY(samePixels(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), images.twoColour32));
  }

  // The build writes the files the desktop uses; they must hold the same pictures.
  void installedIconFilesMatchTheDrawnImages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QImage>("expected");
    const velmirun::IconImages images = velmirun::drawIconImages();
    const QString theme = QStringLiteral(VELMIRUN_ICON_THEME_DIR);
    QTest::newRow("16x16") << theme + "/16x16/apps/velmirun.png" << images.sixteenColour16;
    QTest::newRow("32x32") << theme + "/32x32/apps/velmirun.png" << images.sixteenColour32;
    QTest::newRow("64x64") << theme + "/64x64/apps/velmirun.png"
                           << velmirun::drawLargeIconImage(64);
    QTest::newRow("128x128") << theme + "/128x128/apps/velmirun.png"
                             << velmirun::drawLargeIconImage(128);
  }
  void installedIconFilesMatchTheDrawnImages() {
    QFETCH(QString, path);
    QFETCH(QImage, expected);
    const QImage written(path);
    QVERIFY2(!written.isNull(), qPrintable(path));
    QVERIFY(samePixels(written, expected));
  }
};

QTEST_MAIN(IconImagesTest)
#include "icon_images_test.moc"
