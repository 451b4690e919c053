#include "handout/schematic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/plot_axes.h"
#include "charts/timing_text.h"
#include "frames/frame_renderer.h"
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

QPainterPath regionNamed(const std::vector<PartRegion>& regions, const QString& name) {
  for (const PartRegion& part : regions)
    if (name == part.layer->name) return part.region;
  return {};
}

struct Label {
  QString name;
  QPointF anchor;  // on the part, in picture pixels
  bool left;       // label column
};

}  // namespace

QStringList schematicPartNames() {
  return {"cam",
          "base circle",
          "nose",
          "intermediate roller",
          "control piece",
          "pivot (roller's rest centre)",
          "guide face",
          "rocker",
          "rocker roller",
          "eye",
          "adjusting screw",
          "spring"};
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
  const std::vector<PartRegion> regions = partRegions(pose);
  const double cp = pose.controlPieceAngle;

  // Anchors from the model's geometry.
  const mech::Point pathPoint = mech::guidePathPoint(cp, 40.0), pathCentre = mech::guidePathCentre(cp);
  const mech::Point fromCentre = pathPoint - pathCentre;
  const double outward = (mech::kGuidePathRadius + mech::kRollerRadius) / mech::length(fromCentre);
  const QPointF guideFace = toQt(pathCentre + fromCentre * outward);
  const QPainterPath cam = regionNamed(regions, "cam");
  const QPointF nose = toQt(mech::kCamAxis + mech::direction(pose.camAngle) * (mech::kCamNoseReach - 4.0));
  const QPointF base =
      toQt(mech::kCamAxis + mech::direction(pose.camAngle + 150.0) * (mech::kCamBaseRadius - 3.0));
  const QPointF rockerRoller =
      toQt(pose.rockerRollerAxle + mech::direction(20.0) * (mech::kRockerRollerRadius - 5));
  std::vector<Label> labels = {
      {"cam", pointOn(cam, toQt(mech::kCamAxis + mech::direction(pose.camAngle + 90.0) * 30.0)), false},
      {"base circle", base, false},
      {"nose", nose, false},
      {"intermediate roller", toQt(pose.roller + mech::direction(215.0) * (mech::kRollerRadius - 8.0)), true},
      {"control piece", pointOn(controlPieceSilhouette(cp), toQt(mech::kRollerRest) + QPointF(-70, -40)),
       true},
      {"pivot (roller's rest centre)", toQt(mech::kRollerRest), true},
      {"guide face", pointOn(controlPieceSilhouette(cp), guideFace), true},
      {"rocker", pointOn(regionNamed(regions, "lever"), QPointF(330, 252)), false},
      {"rocker roller", rockerRoller, false},
      {"eye", toQt(mech::kRockerEye), true},
      {"adjusting screw", pointOn(regionNamed(regions, "lever"), toQt(pose.screwLowerEnd) + QPointF(0, -10)),
       false},
      {"spring", pointOn(regionNamed(regions, "spring"), toQt(mech::kRollerRest) + QPointF(-30, 30)), true},
  };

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

  // Each column in order of its anchors' height, evenly spaced, so no two labels meet.
  p.setFont(plotFont(14));
  const double pictureBottom = origin.y() + kFrameHeight * zoom;
  for (const bool left : {true, false}) {
    std::vector<Label*> column;
    for (Label& label : labels)
      if (label.left == left) column.push_back(&label);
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
