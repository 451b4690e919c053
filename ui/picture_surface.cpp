#include "ui/picture_surface.h"

#include <QPaintEvent>
#include <QWindow>

#include "ui/x11_tile_presenter.h"

namespace velmirun {

PictureSurface::PictureSurface(X11TilePresenter& presenter, QWidget* parent)
    : QWidget(parent), presenter_(presenter) {
  // A window of its own inside the top-level one; the box around it stays a plain widget.
  setAttribute(Qt::WA_DontCreateNativeAncestors);
  setAttribute(Qt::WA_NativeWindow);
  // Painted by X requests, not through Qt's backing store, and never left to Qt to clear.
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

bool PictureSurface::present(const Frame& picture, const std::bitset<kTilesPerFrame>& changed) {
  const auto window = static_cast<std::uint32_t>(winId());
  if (!presenter_.suits(window)) return false;
  picture_ = picture;
  presenter_.put(window, picture, changed);
  return true;
}

void PictureSurface::paintEvent(QPaintEvent* event) {
  const auto window = static_cast<std::uint32_t>(winId());
  if (!presenter_.suits(window)) return;
  if (picture_.isNull()) {
    // Before the first picture the place shows the face colour of controls, as the box.
    const qreal ratio = devicePixelRatio();
    const QRgb face = palette().color(QPalette::Button).rgb();
    for (const QRect& r : event->region())
      presenter_.fill(
          window, QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect(),
          face);
    return;
  }
  presenter_.put(window, picture_, picture_.tilesMeeting(event->region()));
}

void PictureSurface::showEvent(QShowEvent* event) {
  // The pointer reaches the picture box through this window, wherever it is.
  if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowTransparentForInput);
  // Asked now, while the desktop maps the window, rather than when the first picture waits.
  presenter_.suits(static_cast<std::uint32_t>(winId()));
  QWidget::showEvent(event);
}

}  // namespace velmirun
