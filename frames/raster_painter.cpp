#include "frames/raster_painter.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "frames/frame_renderer.h"
#include "frames/palette.h"
#include "frames/part_layers.h"
#include "frames/placement_rule.h"
#include "model/frame_slots.h"

namespace velmirun {

namespace mech = mechanism;

namespace {

// --- Parts drawn once ------------------------------------------------------------------------
// Parts that look the same in every picture they appear in are drawn once per pixel ratio
// and then copied into each picture at whole device pixels.

struct Sprite {
  QImage image;    // premultiplied ARGB at the pixel ratio
  QPointF offset;  // logical position of its top-left corner from the part's anchor
};

// Room around a part's region for the pen on its outline and the soft edge.
constexpr double kSpriteMargin = 2.0;

// Draws `paint` (in coordinates about the anchor) into a sprite covering `bounds` and a margin.
template <class Paint>
Sprite makeSprite(QRectF bounds, qreal dpr, Paint paint) {
  bounds = bounds.adjusted(-kSpriteMargin, -kSpriteMargin, kSpriteMargin, kSpriteMargin);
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

// --- How a raster picture takes each layer, from its placement ------------------------------

// The layer looks the same wherever the pose puts it: it stays, or only moves.
bool onlyMoves(const PartLayer& layer) {
  return layer.placement != Placement::Bent &&
         placementRule(layer.placement).kind != PlacementRule::Kind::Turn;
}

// The layer turns with the control piece, which stands still at each lift level.
bool turnsWithTheLevel(const PartLayer& layer) {
  const PlacementRule rule = placementRule(layer.placement);
  return rule.kind == PlacementRule::Kind::Turn && rule.angle == PoseAngle::ControlPiece;
}

// With the valve closed nothing but the cam and the control piece changes: every other layer
// looks the same in every closed picture.
bool stillWhileClosed(const PartLayer& layer) {
  const PlacementRule rule = placementRule(layer.placement);
  return rule.kind != PlacementRule::Kind::Turn ||
         (rule.angle != PoseAngle::Cam && rule.angle != PoseAngle::ControlPiece);
}

bool isClosed(const mech::Pose& pose) { return pose.rollerTravel == 0.0 && pose.rockerAngle == 0.0; }

// What the part covers in the picture of `pose`.
QRectF boundsIn(const PartLayer& layer, const mech::Pose& pose) {
  return placementTransform(layer.placement, pose).map(layer.covers(pose)).boundingRect();
}

// Layers that come as one ready picture, anchored at the picture's origin, while the valve
// is closed.
struct ClosedRun {
  size_t count = 0;  // layers, from the one that holds the run
  Sprite sprite;
};

// A layer's drawings, where it has them.
struct LayerSprites {
  std::optional<Sprite> anywhere;      // a part that only moves: about its anchor
  std::vector<Sprite> byLevel;         // a part that turns with the lift level: placed, one per level
  std::optional<ClosedRun> closedRun;  // the closed run this layer begins
};

// One for each layer, in painting order.
using SpriteSet = std::vector<LayerSprites>;

void drawLayer(QPainter& p, const PartLayer& layer, const LayerSprites& sprites, const mech::Pose& pose) {
  if (sprites.anywhere) {
    drawSprite(p, *sprites.anywhere, placementTransform(layer.placement, pose).map(QPointF()));
  } else if (!sprites.byLevel.empty() && pose.liftLevel >= 0) {
    drawSprite(p, sprites.byLevel.at(size_t(pose.liftLevel)), {});
  } else {
    paintPlaced(p, layer, pose);
  }
}

SpriteSet buildSprites(qreal dpr) {
  const std::span<const PartLayer> layers = partLayers();
  const mech::Pose closed = mech::closedPose();
  SpriteSet set(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const PartLayer& layer = layers[i];
    // What the part covers bounds its drawing.
    if (!layer.drawnOnce || !layer.covers) continue;
    if (onlyMoves(layer)) {
      set[i].anywhere =
          makeSprite(layer.covers(closed).boundingRect(), dpr, [&](QPainter& p) { layer.paint(p, closed); });
    } else if (turnsWithTheLevel(layer)) {
      for (int level = 0; level < kLiftLevels; ++level) {
        const mech::Pose atLevel = mech::poseFor(level, 0);
        set[i].byLevel.push_back(
            makeSprite(boundsIn(layer, atLevel), dpr, [&](QPainter& p) { paintPlaced(p, layer, atLevel); }));
      }
    }
  }
  // Each run is drawn the way an open picture draws its layers, from the sprites above. A mark
  // that covers nothing (the crosshair) lies on the parts around it.
  for (size_t first = 0; first < layers.size();) {
    size_t end = first;
    QRectF bounds;
    for (; end < layers.size() && stillWhileClosed(layers[end]); ++end)
      if (layers[end].covers) bounds |= boundsIn(layers[end], closed);
    if (end == first) {
      ++first;
      continue;
    }
    set[first].closedRun = ClosedRun{end - first, makeSprite(bounds, dpr, [&](QPainter& p) {
                                       for (size_t i = first; i < end; ++i)
                                         drawLayer(p, layers[i], set[i], closed);
                                     })};
    first = end;
  }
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
  const std::span<const PartLayer> layers = partLayers();
  const bool closed = isClosed(pose);
  for (size_t i = 0; i < layers.size();) {
    if (const std::optional<ClosedRun>& run = sprites[i].closedRun; closed && run) {
      drawSprite(p, run->sprite, {});
      i += run->count;
    } else {
      drawLayer(p, layers[i], sprites[i], pose);
      ++i;
    }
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
