#pragma once

#include <QFrame>

#include "frames/frame.h"

#include <cstdint>
#include <memory>

namespace velmirun {

class PictureSurface;
class X11TilePresenter;

// The picture box: a sunken 2-pixel edge around an inner area that shows one picture,
// unscaled, at its top-left corner. It holds the keyboard focus and reports keys by the
// character they type, and pointer moves in its own scale (pointer_scale.h).
//
// On X11 the picture goes to the server from where its tiles are stored, on a surface of
// its own (PictureSurface); elsewhere it is painted through Qt's backing store.
class PictureBox : public QFrame {
  Q_OBJECT

public:
  // Mouse-button bits of a pointer move.
  static constexpr std::int16_t kLeftButton = 1;
  static constexpr std::int16_t kRightButton = 2;
  static constexpr std::int16_t kMiddleButton = 4;
  // Modifier bits of a pointer move.
  static constexpr std::int16_t kShiftKey = 1;
  static constexpr std::int16_t kCtrlKey = 2;
  static constexpr std::int16_t kAltKey = 4;

  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // Shows `picture` from now on; the picture is shared, not copied. Only the tiles where it
  // differs from the picture on show are drawn again and sent to the screen. A null
  // picture is refused: the box reports failure and keeps showing what it showed.
  bool setPicture(const Frame& picture);

  // The picture on show (null before the first assignment).
  const Frame& picture() const { return picture_; }

signals:
  // A typed character; Esc arrives as kEscapeCode.
  void keyPressed(std::int16_t charCode);
  // The pointer moved to (x, y) in the box's scale.
  void pointerMoved(std::int16_t button, std::int16_t shift, float x, float y);
  // A left-button press followed by its release.
  void clicked();
  // The second press of a left-button double-click.
  void doubleClicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Tab is a character like any other here, not a focus change.
  bool focusNextPrevChild(bool next) override;

private:
  void stopPresentingOnX11();

  Frame picture_;                                // the picture on show, shared with the frame table
  bool leftPressed_ = false;                     // a left press on the box is waiting for its release
  std::unique_ptr<X11TilePresenter> presenter_;  // puts tiles on X11, null elsewhere
  PictureSurface* surface_ = nullptr;            // where it puts them, a child of the box
};

}  // namespace velmirun
