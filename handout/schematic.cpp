#include "handout/schematic.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "charts/plot_axes.h"
#include "charts/timing_text.h"
#include "frames/frame_renderer.h"
#include "frames/part_layers.h"
#include "model/mechanism.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

constexpr int kRestLevel = 1;  // the control piece half way, so the guide face is seen clearly

QPointF toQt(mech::Point p) { return {p.x, p.y}; }

// The point of `region` nearest `wanted`, on a 1 px grid: where a leader line can end
// on the part itself.
QPointF pointOn(const QPainterPath& region, QPointF wanted) {
  if (region.contains(wanted)) return wanted;
  const QRectF box = region.boundingRect();
  QPointF best = box.center();
  double bestDistance = 1e300;
  for (double y = box.top(); y <= box.bottom(); y += 1.0)
    for (double x = box.left(); x <= box.right(); x += 1.0) {
      const QPointF candidate(x, y);
      const double d = std::hypot(x - wanted.x(), y - wanted.y());
      if (d < bestDistance && region.contains(candidate)) best = candidate, bestDistance = d;
    }
  return best;
}

// Where a leader ends: on a part, named by its layer's label, or on a feature of it that the
// schematic names besides, found on the model's geometry in the schematic's pose.
struct Leader {
  const char* part;     // the name of the part's layer
  const char* feature;  // null for the part itself
  QPointF (*anchor)(const mech::Pose& pose, const QPainterPath& partRegion);
};

const Leader kLeaders[] = {
    {"cam", nullptr,
     [](const mech::Pose& pose, const QPainterPath& cam) {
       return pointOn(cam, toQt(mech::kCamAxis + mech::direction(pose.camAngle + 90.0) * 30.0));
     }},
    {"cam", "base circle",
     [](const mech::Pose& pose, const QPainterPath&) {
       return toQt(mech::kCamAxis + mech::direction(pose.camAngle + 150.0) * (mech::kCamBaseRadius - 3.0));
     }},
    {"cam", "nose",
     [](const mech::Pose& pose, const QPainterPath&) {
       return toQt(mech::kCamAxis + mech::direction(pose.camAngle) * (mech::kCamNoseReach - 4.0));
     }},
    {"lever", nullptr,
     [](const mech::Pose&, const QPainterPath& lever) { return pointOn(lever, QPointF(330, 252)); }},
    {"lever", "adjusting screw",
     [](const mech::Pose& pose, const QPainterPath& lever) {
       return pointOn(lever, toQt(pose.screwLowerEnd) + QPointF(0, -10));
     }},
    {"eye", nullptr, [](const mech::Pose&, const QPainterPath&) { return toQt(mech::kRockerEye); }},
    {"rocker-roller", nullptr,
     [](const mech::Pose& pose, const QPainterPath&) {
       return toQt(pose.rockerRollerAxle + mech::direction(20.0) * (mech::kRockerRollerRadius - 5));
     }},
    {"bearing", nullptr,
     [](const mech::Pose& pose, const QPainterPath&) {
       return toQt(pose.roller + mech::direction(215.0) * (mech::kRollerRadius - 8.0));
     }},
    {"control-piece", nullptr,
     [](const mech::Pose&, const QPainterPath& controlPiece) {
       return pointOn(controlPiece, toQt(mech::kRollerRest) + QPointF(-70, -40));
     }},
    {"control-piece", "pivot (roller's rest centre)",
     [](const mech::Pose&, const QPainterPath&) { return toQt(mech::kRollerRest); }},
    {"control-piece", "guide face",
     [](const mech::Pose& pose, const QPainterPath& controlPiece) {
       // The face lies one roller radius outside the path of the roller's centre.
       const double cp = pose.controlPieceAngle;
       const mech::Point pathPoint = mech::guidePathPoint(cp, 40.0), pathCentre = mech::guidePathCentre(cp);
       const mech::Point fromCentre = pathPoint - pathCentre;
       const double outward = (mech::kGuidePathRadius + mech::kRollerRadius) / mech::length(fromCentre);
       return pointOn(controlPiece, toQt(pathCentre + fromCentre * outward));
     }},
    {"spring", nullptr,
     [](const mech::Pose&, const QPainterPath& spring) {
       return pointOn(spring, toQt(mech::kRollerRest) + QPointF(-30, 30));
     }},
};

// A part's name as the schematic letters it: in lower case, like its features.
QString letteredName(const PartLayer& layer) {
  QString name = QString::fromUtf8(layer.label);
  name[0] = name[0].toLower();
  return name;
}

struct Label {
  QString name;
  QPointF anchor;  // on the part, in picture pixels
};

// Every labelled part, each followed by its features: the part at its leader in the table
// above, or else at its layer's label point.
std::vector<Label> labelsFor(const mech::Pose& pose) {
  std::vector<Label> labels;
  for (const PartRegion& part : partRegions(pose)) {
    const PartLayer& layer = *part.layer;
    if (!layer.label) continue;
    const auto ofThisPart = [&](const Leader& leader) { return std::string_view(leader.part) == layer.name; };
    const auto own = std::find_if(std::begin(kLeaders), std::end(kLeaders), [&](const Leader& leader) {
      return ofThisPart(leader) && !leader.feature;
    });
    labels.push_back({letteredName(layer),
                      own != std::end(kLeaders)
                          ? own->anchor(pose, part.region)
                          : placementTransform(labelPlacement(layer), pose).map(toQt(layer.labelPoint))});
    for (const Leader& leader : kLeaders)
      if (ofThisPart(leader) && leader.feature)
        labels.push_back({leader.feature, leader.anchor(pose, part.region)});
  }
  return labels;
}

}  // namespace

QStringList schematicPartNames() {
  QStringList names;
  for (const Label& label : labelsFor(mech::poseFor(kRestLevel, 0))) names << label.name;
  return names;
}

QStringList principleSentences(const mech::PhysicalScale& scale) {
  return {
      "The cam pushes the intermediate roller along the guide face of the control piece; the roller presses on "
      "the rocker roller, and the rocker opens the valve through its adjusting screw.",
      "At rest the intermediate roller touches the cam's base circle, and it rests exactly on the control "
      "piece's pivot.",
      "Turning the control piece therefore leaves the roller where it is: the cam's nose meets it at the same cam "
      "angle and leaves it at the same cam angle at every lift setting.",
      "What the control piece changes is the direction of the guide face, and with it how far the roller "
      "pushes the rocker roller down for the same push of the cam: the lift varies.",
      timingPrinciple(mech::timingChange(scale)),
  };
}

void paintSchematicPage(QPainter& p, const mech::PhysicalScale& scale) {
  p.save();
  beginChart(p, kSchematicPageSize, "How the valve train works",
             "the train at rest (valve closed), lift level 1, every part named");
  const mech::Pose pose = mech::poseFor(kRestLevel, 0);
  std::vector<Label> labels = labelsFor(pose);

  // The picture, enlarged, between the two label columns.
  const double zoom = 1.22;
  const QPointF origin(250, 72);
  p.save();
  p.translate(origin);
  p.scale(zoom, zoom);
  p.setClipRect(QRectF(0, 0, kFrameWidth, kFrameHeight));
  paintPoseAsShapes(p, pose);
  p.restore();
  const auto onPage = [&](QPointF picture) { return origin + picture * zoom; };

  // Each name in the column on its anchor's side of the picture, so leaders stay short; each
  // column in order of its anchors' height, evenly spaced, so no two labels meet.
  p.setFont(plotFont(14));
  const double pictureBottom = origin.y() + kFrameHeight * zoom;
  for (const bool left : {true, false}) {
    std::vector<Label*> column;
    for (Label& label : labels)
      if ((label.anchor.x() < kFrameWidth / 2.0) == left) column.push_back(&label);
    std::sort(column.begin(), column.end(), [](Label* a, Label* b) { return a->anchor.y() < b->anchor.y(); });
    const double spacing = (pictureBottom - origin.y() - 20) / double(column.size());
    for (size_t i = 0; i < column.size(); ++i) {
      const double y = origin.y() + 20 + spacing * (double(i) + 0.5);
      const QPointF anchor = onPage(column[i]->anchor);
      const QRectF box = left ? QRectF(20, y - 10, origin.x() - 40, 20)
                              : QRectF(origin.x() + kFrameWidth * zoom + 20, y - 10, 290, 20);
      const QPointF lineEnd = left ? QPointF(box.right() + 4, y) : QPointF(box.left() - 4, y);
      p.setPen(QPen(QColor(255, 255, 255), 3.0));
      p.drawLine(lineEnd, anchor);
      p.setPen(QPen(QColor(20, 20, 20), 1.2));
      p.drawLine(lineEnd, anchor);
      p.setBrush(QColor(255, 220, 0));
      p.drawEllipse(anchor, 3.5, 3.5);
      p.setBrush(Qt::NoBrush);
      p.setPen(Qt::black);
      p.drawText(box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, column[i]->name);
    }
  }

  // The principle, in plain sentences.
  const double textTop = pictureBottom + 18;
  p.setFont(plotFont(15, true));
  p.drawText(QRectF(60, textTop, 1068, 22), Qt::AlignLeft,
             "Why the timing at the seat stays constant while the lift varies");
  p.setFont(plotFont(14));
  const QRectF body(60, textTop + 28, 1068, kSchematicPageSize.height() - textTop - 70);
  p.drawText(body, Qt::AlignLeft | Qt::TextWordWrap, principleSentences(scale).join(" "));
  p.setFont(plotFont(12));
  p.drawText(QRectF(60, kSchematicPageSize.height() - 30, 1068, 18), Qt::AlignLeft,
             "All figures in this handout: " + assumptionsText(scale));
  p.restore();
}

}  // namespace velmirun::tool
