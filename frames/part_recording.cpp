/*
 * Records painting as shapes by giving QPainter a device whose engine keeps each drawn path with
 * its fill and pen, mapped through the painter's world transform into its starting coordinates.
 * recordPainting builds the device, runs the paint function, ends the painter and only then throws
 * the first refusal the engine kept. Before keeping a shape, the engine checks the painter's state
 * at that moment. Problems are caught inside the engine and stored, so no exception unwinds
 * through QPainter.
 */
#include "frames/part_recording.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "frames/frame_renderer.h"

namespace velmirun {

namespace {

bool isRigid(const QTransform& t) {
  // A turn and a shift keep lengths: the pen's width and the gradients' radii stay as painted.
  const double det = t.m11() * t.m22() - t.m12() * t.m21();
  // The type test excludes shear and projection. The determinant test excludes uniform scaling,
  // such as scale(2, 2) with determinant 4, and mirroring, whose determinant is −1.
  return t.type() <= QTransform::TxRotate && std::abs(det - 1.0) < 1e-9;
}

// mappedBrush copies only the stops and the mapped points, which is enough for padded gradients in
// logical coordinates alone.
QGradientStops checkedStops(const QGradient& g) {
  if (g.coordinateMode() != QGradient::LogicalMode || g.spread() != QGradient::PadSpread)
    throw std::logic_error("only padded gradients in logical coordinates can be recorded");
  return g.stops();
}

// The brush with its gradient carried into the device's coordinates by `t`.
QBrush mappedBrush(const QBrush& brush, const QTransform& t) {
  if (!brush.transform().isIdentity()) throw std::logic_error("brush transforms cannot be recorded");
  switch (brush.style()) {
    case Qt::NoBrush:
    case Qt::SolidPattern:
      return brush;
    case Qt::LinearGradientPattern: {
      // The brush style fixes the gradient's concrete type, so the cast matches it.
      const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
      QLinearGradient mapped(t.map(g->start()), t.map(g->finalStop()));
      mapped.setStops(checkedStops(*g));
      return mapped;
    }
    case Qt::RadialGradientPattern: {
      const auto* g = static_cast<const QRadialGradient*>(brush.gradient());
      if (g->focalRadius() != 0.0) throw std::logic_error("focal radii cannot be recorded");
      // The radius is copied as it is, because the world transform has already passed isRigid; the
      // centre and focal point move with the path.
      QRadialGradient mapped(t.map(g->center()), g->radius(), t.map(g->focalPoint()));
      mapped.setStops(checkedStops(*g));
      return mapped;
    }
    default:
      throw std::logic_error("only solid and gradient brushes can be recorded");
  }
}

class RecordingEngine : public QPaintEngine {
public:
  explicit RecordingEngine(std::vector<RecordedShape>& shapes)
      : QPaintEngine(QPaintEngine::AllFeatures), shapes_(shapes) {}

  // The engine reads the painter's state at each draw, so begin, end and updateState have nothing
  // to do.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }

  void drawPath(const QPainterPath& path) override { record(path, true); }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainterPath path;
    // PolylineMode falls to the odd-even rule, but such a shape is recorded unfilled, so the rule
    // matters only for filled modes.
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    // A polyline stays open and gets no fill; every other mode is closed, as RecordedShape
    // promises for polygons.
    if (mode != PolylineMode) path.closeSubpath();
    record(path, mode != PolylineMode);
  }

  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
    refuse("pictures cannot be recorded as shapes");
  }
  void drawTextItem(const QPointF&, const QTextItem&) override {
    refuse("text cannot be recorded as shapes");
  }

  // The first thing that could not be recorded, if any. Kept rather than thrown: an
  // exception must not unwind through QPainter.
  const std::string& refusal() const { return refusal_; }

private:
  void refuse(const char* why) {
    // Later refusals are dropped, so the thrown message names the earliest problem.
    if (refusal_.empty()) refusal_ = why;
  }

  void record(const QPainterPath& path, bool filled) {
    try {
      recordChecked(path, filled);
    } catch (const std::logic_error& e) {
      refuse(e.what());
    }
  }

  void recordChecked(const QPainterPath& path, bool filled) {
    const QPainter* p = painter();
    // Read at every shape, because paint functions turn and shift the painter between shapes.
    const QTransform world = p->worldTransform();
    if (!isRigid(world)) throw std::logic_error("only turns and shifts can be recorded");
    if (p->hasClipping()) throw std::logic_error("clipping cannot be recorded");
    if (p->opacity() != 1.0 || p->compositionMode() != QPainter::CompositionMode_SourceOver)
      throw std::logic_error("only opaque, plainly composed painting can be recorded");
    RecordedShape shape;
    shape.path = world.map(path);
    // An unfilled shape gets NoBrush even when the painter holds a brush.
    shape.fill = filled ? mappedBrush(p->brush(), world) : QBrush(Qt::NoBrush);
    // Checked only when something is filled, so an origin left over with no fill does not refuse.
    if (p->brushOrigin() != QPointF() && shape.fill.style() != Qt::NoBrush)
      throw std::logic_error("brush origins cannot be recorded");
    const QPen& pen = p->pen();
    if (pen.style() != Qt::NoPen && pen.style() != Qt::SolidLine)
      throw std::logic_error("only solid pens can be recorded");
    if (pen.style() != Qt::NoPen && (pen.isCosmetic() || pen.brush().style() != Qt::SolidPattern))
      throw std::logic_error("only solid, non-cosmetic pens can be recorded");
    shape.stroke = pen;
    // A shape with neither fill nor pen would draw nothing, so it is not kept.
    if (shape.fill.style() == Qt::NoBrush && shape.stroke.style() == Qt::NoPen) return;
    shapes_.push_back(shape);
  }

  std::vector<RecordedShape>& shapes_;
  std::string refusal_;
};

class RecordingDevice : public QPaintDevice {
public:
  explicit RecordingDevice(std::vector<RecordedShape>& shapes) : engine_(shapes) {}
  // paintEngine is const yet must hand out a modifiable engine, hence the mutable member.
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::string& refusal() const { return engine_.refusal(); }

protected:
  // QPainter sees a frame-sized device at 96 dpi and ratio 1, so recorded coordinates are the
  // frames' logical pixels.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return kFrameWidth;
      case PdmHeight:
        return kFrameHeight;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      case PdmNumColors:
        return std::numeric_limits<int>::max();
      case PdmDepth:
        return 32;
      default:
        return 0;
    }
  }

private:
  mutable RecordingEngine engine_;
};

}  // namespace

std::vector<RecordedShape> recordPainting(const std::function<void(QPainter&)>& paint) {
  std::vector<RecordedShape> shapes;
  RecordingDevice device(shapes);
  QPainter painter(&device);
  paint(painter);
  // Ending first makes sure every draw has reached the engine before the refusal is read.
  painter.end();
  // Thrown only after end, outside QPainter, carrying the first stored refusal.
  if (!device.refusal().empty()) throw std::logic_error(device.refusal());
  return shapes;
}

}  // namespace velmirun
