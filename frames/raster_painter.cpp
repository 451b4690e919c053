#include "frames/raster_painter.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "frames/frame_renderer.h"
#include "frames/palette.h"
#include "frames/part_painting.h"
#include "frames/part_shapes.h"
#include "model/frame_slots.h"

namespace velmirun {

namespace mech = mechanism;
using namespace painting;
using shapes::toQt;

namespace {

// --- Parts drawn once ------------------------------------------------------------------------
// Parts that look the same in every picture they appear in are drawn once per pixel ratio
// and then copied into each picture at whole device pixels.

struct Sprite {
  QImage image;    // premultiplied ARGB at the pixel ratio
  QPointF offset;  // logical position of its top-left corner from the part's anchor
};

// Draws `paint` (in coordinates about the anchor) into a sprite covering `bounds`.
template <class Paint>
Sprite makeSprite(QRectF bounds, qreal dpr, Paint paint) {
  bounds = QRectF(QPointF(std::floor(bounds.left()), std::floor(bounds.top())),
                  QPointF(std::ceil(bounds.right()), std::ceil(bounds.bottom())));
  QImage image((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  // A null image here would leave the part out of every picture drawn from the sprite.
  if (image.isNull()) throw std::bad_alloc();
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(-bounds.topLeft());
  paint(p);
  return {image, bounds.topLeft()};
}

void drawSprite(QPainter& p, const Sprite& sprite, QPointF anchor) {
  const qreal dpr = sprite.image.devicePixelRatio();
  const QPointF corner = anchor + sprite.offset;
  p.drawImage(QPointF(std::round(corner.x() * dpr) / dpr, std::round(corner.y() * dpr) / dpr), sprite.image);
}

struct SpriteSet {
  Sprite eye;                                     // anchored at the eye's centre
  Sprite rockerRoller;                            // anchored at its axle
  Sprite bearing;                                 // anchored at the roller's centre
  std::array<Sprite, kLiftLevels> controlPieces;  // anchored at the picture's origin
  // With the valve closed nothing but the cam and the control piece changes, so the parts
  // behind and in front of the control piece come as two ready layers.
  Sprite closedBehindControlPiece;  // rocker, rollers, crosshair
  Sprite closedSpring;              // the spring
};

bool isClosed(const mech::Pose& pose) { return pose.rollerTravel == 0.0 && pose.rockerAngle == 0.0; }

void paintRocker(QPainter& p, const SpriteSet& sprites, const mech::Pose& pose) {
  const QPointF eye = toQt(mech::kRockerEye);
  paintSwungLever(p, pose);
  drawSprite(p, sprites.eye, eye);
  drawSprite(p, sprites.rockerRoller, toQt(pose.rockerRollerAxle));
}

void paintPartsBehindControlPiece(QPainter& p, const SpriteSet& sprites, const mech::Pose& pose) {
  paintRocker(p, sprites, pose);
  drawSprite(p, sprites.bearing, toQt(pose.roller));
  paintCrosshair(p);
}

SpriteSet buildSprites(qreal dpr) {
  SpriteSet set;
  const auto square = [](double radius) {
    return QRectF(-radius - 2.0, -radius - 2.0, 2.0 * radius + 4.0, 2.0 * radius + 4.0);
  };
  set.eye = makeSprite(square(mech::kRockerEyeRadius), dpr, [](QPainter& p) { paintRockerEye(p, {}); });
  set.rockerRoller =
      makeSprite(square(mech::kRockerRollerRadius), dpr, [](QPainter& p) { paintRockerRoller(p, {}); });
  set.bearing = makeSprite(square(mech::kRollerRadius), dpr, [](QPainter& p) { paintBallBearing(p, {}); });
  for (int level = 0; level < kLiftLevels; ++level) {
    const double angle = mech::controlPieceAngleForLevel(level);
    const QRectF bounds = controlPieceSilhouette(angle).boundingRect().adjusted(-2, -2, 2, 2);
    set.controlPieces[level] =
        makeSprite(bounds, dpr, [angle](QPainter& p) { paintTurnedControlPiece(p, angle); });
  }
  const mech::Pose closed = mech::closedPose();
  const QRectF mechanism = shapes::rockerLever()
                               .boundingRect()
                               .adjusted(-4, -4, 4, 40)
                               .united(square(mech::kRollerRadius).translated(toQt(mech::kRollerRest)));
  set.closedBehindControlPiece =
      makeSprite(mechanism, dpr, [&](QPainter& p) { paintPartsBehindControlPiece(p, set, closed); });
  set.closedSpring = makeSprite(shapes::springWire(closed).boundingRect().adjusted(-4, -4, 4, 4), dpr,
                                [&](QPainter& p) { paintSpring(p, closed); });
  return set;
}

// The sprites for one pixel ratio, built on first use; safe to call from any thread.
const SpriteSet& spritesFor(qreal dpr) {
  static std::mutex mutex;
  static std::map<qreal, std::unique_ptr<const SpriteSet>> byRatio;
  std::lock_guard lock(mutex);
  auto& set = byRatio[dpr];
  if (!set) set = std::make_unique<const SpriteSet>(buildSprites(dpr));
  return *set;
}

}  // namespace

void paintPose(QPainter& p, const mech::Pose& pose) {
  const SpriteSet& sprites = spritesFor(p.device()->devicePixelRatio());
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), palette::kBlack);

  paintCam(p, pose.camAngle);

  const bool closed = isClosed(pose);
  if (closed) {
    drawSprite(p, sprites.closedBehindControlPiece, {});
  } else {
    paintPartsBehindControlPiece(p, sprites, pose);
  }
  if (pose.liftLevel >= 0) {
    drawSprite(p, sprites.controlPieces[size_t(pose.liftLevel)], {});
  } else {
    paintTurnedControlPiece(p, pose.controlPieceAngle);
  }
  if (closed) {
    drawSprite(p, sprites.closedSpring, {});
  } else {
    paintSpring(p, pose);
  }
}

namespace {

// Qt's raster engine does not check all of its own allocations while it fills shapes: short
// of memory it crashes instead of failing. A picture is painted only when this much more (its
// pixels twice over, and room for the painter) could be had a moment before.
void requireHeadroom(QSize pixels) {
  constexpr size_t kPainterRoom = size_t(16) << 20;
  void* probe =
      std::malloc(kPainterRoom + 2 * sizeof(QRgb) * size_t(pixels.width()) * size_t(pixels.height()));
  if (!probe) throw std::bad_alloc();
  std::free(probe);
}

}  // namespace

QImage renderPose(const mech::Pose& pose, qreal devicePixelRatio) {
  requireHeadroom(QSize(kFrameWidth, kFrameHeight) * devicePixelRatio);
  QImage image(QSize(kFrameWidth, kFrameHeight) * devicePixelRatio, QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();  // Qt's answer when the pixels cannot be had
  image.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&image);
  paintPose(painter, pose);
  return image;
}

void paintFrame(QImage& image, int slot) {
  QPainter painter(&image);
  paintPose(painter, mech::poseFor(liftLevelOf(slot), phaseOf(slot)));
}

QImage renderFrame(int slot, qreal devicePixelRatio) {
  return renderPose(mech::poseFor(liftLevelOf(slot), phaseOf(slot)), devicePixelRatio);
}

}  // namespace velmirun
