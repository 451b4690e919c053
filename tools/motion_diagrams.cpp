/*
 * Draws lift, velocity, acceleration and jerk against cam angle for each lift level, in four
 * stacked panels with one line per level. pieces() cuts each level's samples at its motion events.
 * Lift and velocity are drawn straight through those cuts, so their steps show as vertical jumps.
 * Acceleration and jerk start a new line at each event. Every panel's vertical range comes from
 * niceRange over all levels' samples, widened to include zero.
 */
#include "tools/motion_diagrams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"
#include "tools/plot_axes.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// kFromAngle and kToAngle bound the cam angles sampled and the horizontal axis of every panel.
constexpr double kFromAngle = 50.0;  // cam angles shown: the open span and a little rest
constexpr double kToAngle = 220.0;
// Sampling density. A piece 30.5 degrees long gets 122 steps, which is 123 points.
constexpr int kPointsPerDegree = 4;

// A run of samples between two events, drawn as one line.
struct Piece {
  std::vector<mech::MotionPoint> points;
};

std::vector<Piece> pieces(const mech::ValveMotion& motion) {
  // The bounds are the window's ends plus each event that falls strictly inside the window, in the
  // order that events() returns them.
  std::vector<double> bounds{kFromAngle};
  for (const double e : motion.events())
    if (e > kFromAngle && e < kToAngle) bounds.push_back(e);
  bounds.push_back(kToAngle);
  std::vector<Piece> result;
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    const double from = bounds[i], to = bounds[i + 1];
    // At least 2 steps, so even a very short piece has three points.
    const int steps = std::max(2, int((to - from) * kPointsPerDegree));
    Piece piece;
    for (int k = 0; k <= steps; ++k) {
      // Just inside the piece at its ends, so each end shows its own side of an event.
      const double a = std::clamp(from + (to - from) * k / steps, from + 1e-7, to - 1e-7);
      piece.points.push_back(motion.at(a));
    }
    result.push_back(std::move(piece));
  }
  return result;
}

// A range with round ends that holds [low, high] and about five labelled steps.
AxisRange niceRange(double low, double high) {
  // The lower limit of 1e-12 keeps log10 finite when all values are equal.
  const double span = std::max(high - low, 1e-12);
  const double raw = span / 5.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

}  // namespace

void paintMotionDiagram(QPainter& p) {
  p.save();
  const double width = kMotionDiagramSize.width();
  beginChart(p, kMotionDiagramSize, "Valve lift, velocity, acceleration and jerk at the three lift levels",
             "derivatives with respect to the cam angle, from the model's geometry");

  std::vector<mech::ValveMotion> motions;
  std::vector<std::vector<Piece>> curves;
  // One ValveMotion is kept per level, so its events and peak lift can be reused for the markers,
  // the legend and the note.
  for (int level = 0; level < kLiftLevels; ++level) {
    motions.emplace_back(mech::controlPieceAngleForLevel(level));
    curves.push_back(pieces(motions.back()));
  }

  struct Panel {
    const char* title;
    double mech::MotionPoint::*value;
    // Each panel picks its field with a pointer to member, so a single loop can draw all four
    // quantities.
    bool joined;  // drawn through the events (lift and velocity step there; the rest is impulses)
  };
  const std::array<Panel, 4> panels = {{
      {"lift, px", &mech::MotionPoint::lift, true},
      {"velocity, px per degree", &mech::MotionPoint::velocity, true},
      {"acceleration, px per degree²", &mech::MotionPoint::acceleration, false},
      {"jerk, px per degree³", &mech::MotionPoint::jerk, false},
  }};
  const double top = 64.0, bottom = kMotionDiagramSize.height() - 96.0, gap = 12.0;
  // The four panels share the height between top and bottom, less three gaps.
  const double height = (bottom - top - gap * (panels.size() - 1)) / panels.size();
  for (size_t i = 0; i < panels.size(); ++i) {
    const Panel& panel = panels[i];
    // Starting at 0 keeps zero inside every panel's range, whatever the sign of the data.
    double low = 0.0, high = 0.0;
    for (const auto& level : curves)
      for (const Piece& piece : level)
        for (const auto& point : piece.points) {
          low = std::min(low, point.*panel.value);
          high = std::max(high, point.*panel.value);
        }
    const QRectF area(110, top + i * (height + gap), width - 150, height);
    const PlotAxes axes(area, {kFromAngle, kToAngle, 10.0}, niceRange(low, high));
    // The last flag is true only for the bottom panel.
    const bool last = i + 1 == panels.size();
    axes.draw(p, "cam angle: direction of the nose, degrees clockwise from the right", panel.title, last);
    // Every level's events are marked on every panel, in a lighter shade of that level's colour.
    for (int level = 0; level < kLiftLevels; ++level)
      for (const double e : motions[size_t(level)].events())
        axes.marker(p, e, levelColour(level).lighter(130));
    p.save();
    // The clip keeps each line inside its own panel area. The save and restore pair removes the
    // clip before the next panel is drawn.
    p.setClipRect(area);
    for (int level = 0; level < kLiftLevels; ++level) {
      QPainterPath path;
      bool started = false;
      for (const Piece& piece : curves[size_t(level)]) {
        // For the unjoined panels, each piece starts a new subpath, leaving a gap at the event.
        // For the joined panels, the last point of one piece is connected to the first of the
        // next.
        if (!panel.joined) started = false;
        for (const auto& point : piece.points) {
          const QPointF at = axes.at(point.camAngle, point.*panel.value);
          if (started)
            path.lineTo(at);
          else
            path.moveTo(at), started = true;
        }
      }
      p.setPen(QPen(levelColour(level), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
    p.restore();
  }

  // Legend and notes under the last panel.
  p.setFont(plotFont(12));
  // The legend sits 36 units above the bottom edge, one entry per level, spaced 200 units apart,
  // each giving that level's peak lift.
  const double legendY = kMotionDiagramSize.height() - 36.0;
  for (int level = 0; level < kLiftLevels; ++level) {
    const double x = 110 + level * 200;
    p.setPen(QPen(levelColour(level), 2.4));
    p.drawLine(QPointF(x, legendY), QPointF(x + 28, legendY));
    p.setPen(Qt::black);
    p.drawText(QRectF(x + 34, legendY - 8, 160, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString("level %1: peak %2 px").arg(level).arg(motions[size_t(level)].peakLift(), 0, 'f', 1));
  }
  // The angles quoted in the note are those of the last level, the highest one.
  p.drawText(
      QRectF(110, legendY + 10, width - 150, 36), Qt::AlignLeft | Qt::TextWordWrap,
      QString("Dashed, in each level's colour: the valve opens (%1°), the contact passes from flank to nose "
              "and back, the valve closes (%2°). The roller rests clear of the cam, so the velocity steps "
              "where the cam strikes it and where it comes to rest; acceleration and jerk are drawn "
              "between those events.")
          .arg(motions.back().opens(), 0, 'f', 1)
          .arg(motions.back().closes(), 0, 'f', 1));
  p.restore();
}

}  // namespace velmirun::tool
