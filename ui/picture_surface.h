#pragma once

#include <QWidget>

#include <bitset>

#include "frames/frame.h"

namespace velmirun {

class X11TilePresenter;

// Where the picture box shows its picture on an X11 desktop: a native child window over
// the picture's place that Qt's backing store leaves alone. Its pixels go from the tile
// pool to the X server in place (X11TilePresenter), so a new picture costs a request per
// changed tile and no painting at all. Pointer events pass through to the box beneath.
class PictureSurface : public QWidget {
  Q_OBJECT

public:
  PictureSurface(X11TilePresenter& presenter, QWidget* parent);

  // Shows `picture`, whose tiles differ from the picture on show at most in `changed`.
  // False, with nothing drawn, if this window cannot show tiles as they are stored.
  bool present(const Frame& picture, const std::bitset<kTilesPerFrame>& changed);

  // Nothing is painted with a QPainter here: the window is drawn by X requests.
  QPaintEngine* paintEngine() const override { return nullptr; }

protected:
  // An expose: the part uncovered is drawn again from the tiles.
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  X11TilePresenter& presenter_;
  Frame picture_;  // the picture on show
};

}  // namespace velmirun
