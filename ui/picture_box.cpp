#include "ui/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "engine/key_commands.h"
#include "engine/pointer_scale.h"
#include "frames/frame_renderer.h"
#include "ui/picture_surface.h"
#include "ui/x11_tile_presenter.h"

namespace velmirun {

namespace {

std::int16_t buttonBits(Qt::MouseButtons buttons) {
  std::int16_t bits = 0;
  if (buttons & Qt::LeftButton) bits |= PictureBox::kLeftButton;
  if (buttons & Qt::RightButton) bits |= PictureBox::kRightButton;
  if (buttons & Qt::MiddleButton) bits |= PictureBox::kMiddleButton;
  return bits;
}

std::int16_t modifierBits(Qt::KeyboardModifiers modifiers) {
  std::int16_t bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= PictureBox::kShiftKey;
  if (modifiers & Qt::ControlModifier) bits |= PictureBox::kCtrlKey;
  if (modifiers & Qt::AltModifier) bits |= PictureBox::kAltKey;
  return bits;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  // Before the first picture the inner area shows the face colour of controls.
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  presenter_ = X11TilePresenter::forApplication();
  if (presenter_) {
    surface_ = new PictureSurface(*presenter_, this);
    surface_->setGeometry(QRect(contentsRect().topLeft(), QSize(kFrameWidth, kFrameHeight)));
  }
}

// The surface goes first: it draws with the presenter.
PictureBox::~PictureBox() { delete surface_; }

void PictureBox::stopPresentingOnX11() {
  delete surface_;
  surface_ = nullptr;
  presenter_.reset();
  // Nothing of the picture is in Qt's backing store: the next one is drawn whole.
  picture_ = Frame();
}

bool PictureBox::setPicture(const Frame& picture) {
  if (picture.isNull()) return false;
  if (surface_) {
    if (surface_->present(picture, picture.tilesDifferentFrom(picture_))) {
      picture_ = picture;
      return true;
    }
    // This window's pixels are laid out otherwise: Qt paints the picture from now on.
    stopPresentingOnX11();
  }
  const QRegion changed = picture.differenceFrom(picture_).translated(contentsRect().topLeft());
  picture_ = picture;
  // From the first picture on, the box paints all it shows itself: Qt need not fill the
  // background under the tiles first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // On screen at once, not at the next pump: slot 0 shows while the loading still waits
  // for slot 1. Only the tiles that changed are drawn and sent to the screen; the rest
  // of the screen shows them already.
  if (!changed.isEmpty()) repaint(changed);
  return true;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  // The sunken edge lies outside the inner area, where most paints stay.
  if (!contentsRect().contains(event->rect())) QFrame::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  const QRect shown(contentsRect().topLeft(), picture_.deviceIndependentSize());
  // The inner area below the picture, hidden under the window's edge, keeps the face colour.
  for (const QRect& r : (event->region() & contentsRect()) - shown)
    painter.fillRect(r, palette().brush(backgroundRole()));
  // On X11 the picture's own surface covers its place.
  if (surface_) return;
  painter.setClipRect(shown);
  picture_.draw(painter, shown.topLeft(), event->region() & shown);
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
  // Keys count by the character they type, so the keypad's + - * / . , act like the
  // main keys whatever modifier comes with them; modifier keys alone type nothing.
  if (event->key() == Qt::Key_Escape) {
    emit keyPressed(kEscapeCode);
    return;
  }
  const QString text = event->text();
  for (const QChar c : text) emit keyPressed(static_cast<std::int16_t>(c.unicode()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  // The pixel under the pointer, counted from the inner area's top-left corner.
  const QPointF inner = event->position() - QPointF(contentsRect().topLeft());
  const float x = scaleX(std::floor(inner.x()));
  const float y = scaleY(std::floor(inner.y()));
  emit pointerMoved(buttonBits(event->buttons()), modifierBits(event->modifiers()), x, y);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !leftPressed_) return;
  leftPressed_ = false;
  emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click: its release is no click of its own.
  if (event->button() != Qt::LeftButton) return;
  leftPressed_ = false;
  emit doubleClicked();
}

bool PictureBox::focusNextPrevChild(bool) { return false; }

}  // namespace velmirun
