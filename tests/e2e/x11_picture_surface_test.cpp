// The picture box on a real X server: what the server shows is exactly the picture, after
// every change and after an expose, whether the server reads the tiles in place or is
// sent them (a display over TCP), and on a screen whose pixels are laid out otherwise
// the box paints through Qt as before. Read back with a connection of the test's own.
//
// Run under an X server (run_in_x_session.sh). X_SURFACE_EXPECT says what the server is:
// "shared" (local, MIT-SHM), "sent" (over TCP) or "qt" (a 16-bit screen).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "frames/frame_renderer.h"
#include "frames/frame_store.h"
#include "ui/picture_box.h"
#include "ui/picture_surface.h"
#include "ui/x11_tile_presenter.h"

namespace velmirun {
namespace {

// Waits end on the awaited event; the limit only leaves room for a busy machine, where Qt's
// default of five seconds can pass before a window is shown.
constexpr int kEventWaitMs = 60000;

// A connection of the test's own to the same server, to read windows back.
class ServerReader {
public:
  ServerReader() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~ServerReader() { xcb_disconnect(connection_); }

  bool ok() const { return !xcb_connection_has_error(connection_); }

  // The device pixels of `window` in `rect` as RGB32, or a null image. Depth 24 only.
  QImage read(std::uint32_t window, QRect rect) const {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(rect.x()),
                      static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
                      static_cast<std::uint16_t>(rect.height()), ~0u),
        nullptr);
    if (!reply) return {};
    QImage image;
    if (reply->depth == 24) {
      image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 4,
                     QImage::Format_RGB32)
                  .copy();
    } else if (reply->depth == 16) {
      image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 2,
                     QImage::Format_RGB16)
                  .convertToFormat(QImage::Format_RGB32);
    }
    std::free(reply);
    return image;
  }

  // Paints `rect` of `window` red, then has the server clear nothing but report the area
  // as exposed to its owner, as when a window that covered it goes away.
  void scribbleAndExpose(std::uint32_t window, QRect rect) const {
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    const std::uint32_t red[] = {0xff0000};
    xcb_create_gc(connection_, gc, window, XCB_GC_FOREGROUND, red);
    const xcb_rectangle_t r{static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                            static_cast<std::uint16_t>(rect.width()),
                            static_cast<std::uint16_t>(rect.height())};
    xcb_poly_fill_rectangle(connection_, window, gc, 1, &r);
    xcb_free_gc(connection_, gc);
    xcb_clear_area(connection_, 1, window, r.x, r.y, r.width, r.height);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

private:
  xcb_connection_t* connection_;
};

// A picture box filling a window of its own size, shown.
struct BoxInWindow {
  BoxInWindow() : box(new PictureBox(&window)) {
    window.setFixedSize(kFrameWidth + 4, kFrameHeight + 4);
    box->setGeometry(0, 0, kFrameWidth + 4, kFrameHeight + 4);
    window.show();
  }
  QWidget window;
  PictureBox* box;  // owned by the window
};

// Waits until the server has carried out everything the application asked of it so far.
void syncApplication() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Pixels of `a` and `b` that differ.
int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) count += (p[x] & 0xffffff) != (q[x] & 0xffffff);
  }
  return count;
}

}  // namespace

class X11PictureSurfaceTest : public QObject {
  Q_OBJECT

private:
  QString expect_;
  qreal ratio_ = 1;
  std::unique_ptr<FrameStore> store_;
  ServerReader reader_;

  // The picture's place on screen: the surface's window when it has one, else the box's
  // inner area in the top-level window.
  QImage shownPicture(const PictureBox& box) const {
    const QSize device = (QSizeF(kFrameWidth, kFrameHeight) * ratio_).toSize();
    if (const auto* surface = box.findChild<PictureSurface*>())
      return reader_.read(static_cast<std::uint32_t>(surface->winId()), QRect(QPoint(), device));
    const QPoint corner = (QPointF(box.mapTo(box.window(), box.contentsRect().topLeft())) * ratio_).toPoint();
    return reader_.read(static_cast<std::uint32_t>(box.window()->winId()), QRect(corner, device));
  }

  // `picture` as this screen shows it: a 16-bit screen at that depth.
  QImage asShown(const QImage& picture) const {
    if (expect_ != QLatin1String("qt")) return picture;
    return picture.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
  }

  QImage expected(int slot) const { return asShown(store_->take(slot).toImage()); }

private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X server");
    QVERIFY(reader_.ok());
    expect_ = qEnvironmentVariable("X_SURFACE_EXPECT", QStringLiteral("shared"));
    ratio_ = qApp->devicePixelRatio();
    store_ = std::make_unique<FrameStore>(ratio_);
  }

  void theServerReadsTilesInPlaceOnlyWhereItCan() {
    const std::unique_ptr<X11TilePresenter> presenter = X11TilePresenter::forApplication();
    // None on a screen whose pixels are not laid out as the tiles are.
    QCOMPARE(presenter != nullptr, expect_ != QLatin1String("qt"));
    if (presenter) QCOMPARE(presenter->sharesMemory(), expect_ == QLatin1String("shared"));
  }

  void tilesAreReadInPlaceOnceTheServerHasMappedThem() {
    // Tiles go as pixels while the server is asked to map their chunk; its answer arrives
    // without anyone waiting for it, and from then on a local server reads in place.
    const std::unique_ptr<X11TilePresenter> presenter = X11TilePresenter::forApplication();
    if (!presenter) QSKIP("no presenter on this screen");
    QWidget window;
    window.setFixedSize(kFrameWidth, kFrameHeight);
    auto* surface = new PictureSurface(*presenter, &window);
    surface->setGeometry(0, 0, kFrameWidth, kFrameHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    Frame shown;
    int slot = 0;
    auto showNext = [&] {
      const Frame next = store_->take(slot);
      QVERIFY(surface->present(next, next.tilesDifferentFrom(shown)));
      shown = next;
      slot = (slot + 1) % kFrameSlots;
    };
    showNext();
    const bool inPlace = expect_ == QLatin1String("shared");
    QElapsedTimer waited;
    waited.start();
    while (presenter->chunksReadInPlace() == 0 && waited.elapsed() < (inPlace ? 5000 : 500)) {
      QTest::qWait(10);
      showNext();
    }
    QCOMPARE(presenter->chunksReadInPlace() > 0, inPlace);
    // Pictures put partly from segments and partly as pixels still come out whole.
    for (int i = 0; i < 20; ++i) showNext();
    syncApplication();
    const QImage onScreen =
        reader_.read(static_cast<std::uint32_t>(surface->winId()),
                     QRect(QPoint(), (QSizeF(kFrameWidth, kFrameHeight) * ratio_).toSize()));
    QCOMPARE(differing(onScreen, shown.toImage()), 0);
  }

  void everyPictureReachesTheScreenExactly() {
    BoxInWindow shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    PictureBox* box = shown.box;
    // Neighbours, a change of level, a jump back and the same picture again.
    for (const int slot : {0, 1, 2, 40, 41, 17, 53, 0, 0, 36}) {
      QVERIFY(box->setPicture(store_->take(slot)));
      QCoreApplication::processEvents();
      syncApplication();
      QCOMPARE(differing(shownPicture(*box), expected(slot)), 0);
    }
    QCOMPARE(box->findChild<PictureSurface*>() != nullptr, expect_ != QLatin1String("qt"));
  }

  void anExposedPartIsDrawnAgain() {
    if (expect_ == QLatin1String("qt")) QSKIP("Qt's own backing store repaints here");
    BoxInWindow shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    PictureBox* box = shown.box;
    QVERIFY(box->setPicture(store_->take(44)));
    const auto* surface = box->findChild<PictureSurface*>();
    QVERIFY(surface);
    // Across tile edges and not on them, as a window dragged away uncovers it.
    const QRect scribbled = QRectF(QPointF(37, 21) * ratio_, QSizeF(150, 95) * ratio_).toRect();
    reader_.scribbleAndExpose(static_cast<std::uint32_t>(surface->winId()), scribbled);
    QTRY_COMPARE_WITH_TIMEOUT(differing(shownPicture(*box), expected(44)), 0, kEventWaitMs);
  }

  void beforeTheFirstPictureThePlaceShowsTheFaceColour() {
    BoxInWindow shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    PictureBox* box = shown.box;
    QImage face((QSizeF(kFrameWidth, kFrameHeight) * ratio_).toSize(), QImage::Format_RGB32);
    face.fill(box->palette().color(QPalette::Button));
    QTRY_COMPARE_WITH_TIMEOUT(differing(shownPicture(*box), asShown(face)), 0, kEventWaitMs);
  }
};

}  // namespace velmirun

QTEST_MAIN(velmirun::X11PictureSurfaceTest)
#include "x11_picture_surface_test.moc"
