/*
 * Sets the shared cam-angle window and draws the four-panel motion diagram. openCamWindow takes
 * the highest level's seat angles and pads them by 15°, rounding outward to tens; the force and
 * lift-family charts reuse this window. paintMotionDiagram samples each level kPointsPerDegree
 * times per degree over the window. It then draws lift, velocity, acceleration and jerk panels in
 * per-cam-degree units, with per-second units on the right where the panel has them. The 18 phases
 * are dotted on the lift panel, and a legend follows.
 */
#include "charts/motion_diagrams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "charts/plot_axes.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

constexpr int kPointsPerDegree = 4;

std::vector<mech::MotionPoint> samples(const mech::ValveMotion& motion, const CamWindow& window) {
  std::vector<mech::MotionPoint> points;
  // The window's ends are multiples of ten, so the product is whole. For example 80..280 gives 800
  // steps and 801 points.
  const int steps = int((window.to - window.from) * kPointsPerDegree);
  for (int k = 0; k <= steps; ++k) points.push_back(motion.at(window.from + double(k) / kPointsPerDegree));
  return points;
}

}  // namespace

CamWindow openCamWindow() {
  const mech::ValveMotion motion(mech::controlPieceAngleForLevel(kLiftLevels - 1));
  double closes = motion.closes();
  if (closes < motion.opens()) closes += 360.0;
  // A closing angle below the opening is moved up by 360 so the window is one unbroken span that
  // can run past 360. Worked example: opens 97.3 and closes 262.8 give floor(82.3/10)·10 = 80 and
  // ceil(277.8/10)·10 = 280.
  return {std::floor((motion.opens() - 15.0) / 10.0) * 10.0, std::ceil((closes + 15.0) / 10.0) * 10.0};
}

void paintMotionDiagram(QPainter& p, const mech::PhysicalScale& scale) {
  p.save();
  const double width = kMotionDiagramSize.width();
  beginChart(
      p, kMotionDiagramSize, "Valve lift, velocity, acceleration and jerk at the three lift levels",
      "against cam angle, in millimetres per cam degree (left) and per second (right); dots: the 18 phases of "
      "the pictures");
  const CamWindow window = openCamWindow();

  std::vector<mech::ValveMotion> motions;
  std::vector<std::vector<mech::MotionPoint>> curves;
  for (int level = 0; level < kLiftLevels; ++level) {
    motions.emplace_back(mech::controlPieceAngleForLevel(level));
    curves.push_back(samples(motions.back(), window));
  }

  // Each panel: the model's value, its value in mm per cam degree, and in seconds.
  struct Panel {
    QString title;
    QString secondTitle;
    // Member pointer naming the MotionPoint field the panel reads. inSeconds is null for lift,
    // which therefore gets no right-hand axis.
    double mech::MotionPoint::*value;
    std::function<double(double)> inMm;
    std::function<double(double)> inSeconds;
  };
  // A copy of the scale is captured by value in each conversion lambda, so the panels do not
  // depend on the caller's reference.
  const mech::PhysicalScale s = scale;
  const std::array<Panel, 4> panels = {{
      {"lift, mm", "", &mech::MotionPoint::lift, [s](double v) { return s.liftMm(v); }, nullptr},
      {"velocity, mm/°", "velocity, m/s", &mech::MotionPoint::velocity,
       [s](double v) { return s.velocityMmPerDegree(v); },
       [s](double v) { return s.velocityMetresPerSecond(v); }},
      {"acceleration, mm/°²", "acceleration, m/s²", &mech::MotionPoint::acceleration,
       [s](double v) { return s.accelerationMmPerDegree2(v); },
       [s](double v) { return s.accelerationMetresPerSecond2(v); }},
      {"jerk, mm/°³", "jerk, m/s³", &mech::MotionPoint::jerk, [s](double v) { return s.jerkMmPerDegree3(v); },
       [s](double v) { return s.jerkMetresPerSecond3(v); }},
  }};
  const double top = 86.0, bottom = kMotionDiagramSize.height() - 110.0, gap = 26.0;
  // The four panels share the height between top and bottom equally once the three gaps are taken
  // out.
  const double height = (bottom - top - gap * (panels.size() - 1)) / panels.size();
  const double left = 120.0, right = width - 120.0;
  for (size_t i = 0; i < panels.size(); ++i) {
    const Panel& panel = panels[i];
    // Both bounds start at 0, so every panel's axis includes zero.
    double low = 0.0, high = 0.0;
    for (const auto& curve : curves)
      for (const auto& point : curve) {
        low = std::min(low, panel.inMm(point.*panel.value));
        high = std::max(high, panel.inMm(point.*panel.value));
      }
    const QRectF area(left, top + i * (height + gap), right - left, height);
    const PlotAxes axes(area, {window.from, window.to, 10.0}, niceRange(low, high, 4));
    const bool last = i + 1 == panels.size();
    axes.draw(p, "cam angle, cam degrees (crank degrees along the top)", panel.title, last);
    if (i == 0) axes.drawCrankDegrees(p);
    if (panel.inSeconds) {
      // The same quantity per second: a fixed factor at the stated speed.
      const double factor = panel.inSeconds(1.0) / panel.inMm(1.0);
      axes.drawRightLabels(p, panel.secondTitle, [factor](double mm) { return mm * factor; });
    }
    p.save();
    p.setClipRect(area.adjusted(-4, -4, 4, 4));
    for (int level = 0; level < kLiftLevels; ++level) {
      QPainterPath path;
      const auto& curve = curves[size_t(level)];
      for (size_t k = 0; k < curve.size(); ++k) {
        // A sample whose reported camAngle has wrapped below window.from is moved up by 360, so a
        // window past 360 draws as one line.
        const QPointF at =
            axes.at(curve[k].camAngle < window.from ? curve[k].camAngle + 360.0 : curve[k].camAngle,
                    panel.inMm(curve[k].*panel.value));
        k == 0 ? path.moveTo(at) : path.lineTo(at);
      }
      p.setPen(QPen(levelColour(level), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
    // The pictures' 18 phases as dots on the lift curves, numbered once above the largest.
    if (i == 0) {
      p.setFont(plotFont(10));
      for (int phase = 0; phase < kPhaseSteps; ++phase) {
        double angle = mech::wrapDegrees(mech::camAngleForPhase(phase));
        // The phase angle is wrapped, then shifted into the window; phases that still fall beyond
        // window.to are skipped.
        if (angle < window.from) angle += 360.0;
        if (angle > window.to) continue;
        for (int level = 0; level < kLiftLevels; ++level) {
          const QPointF at = axes.at(angle, scale.liftMm(motions[size_t(level)].lift(angle)));
          p.setPen(QPen(Qt::black, 0.8));
          p.setBrush(levelColour(level));
          p.drawEllipse(at, 3.2, 3.2);
          if (level == kLiftLevels - 1) {
            p.setPen(Qt::black);
            // The phase number sits above the highest level's dot but is kept at least 1 px inside
            // the panel top.
            p.drawText(QRectF(at.x() - 10, std::max(area.top() + 1, at.y() - 18), 20, 13), Qt::AlignCenter,
                       QString::number(phase));
          }
        }
      }
    }
    p.restore();
  }

  // Legend and notes under the last panel.
  p.setFont(plotFont(12));
  // The legend row sits 46 px above the page bottom, with entries 250 px apart, and the
  // assumptions line goes 12 px below it.
  const double legendY = kMotionDiagramSize.height() - 46.0;
  for (int level = 0; level < kLiftLevels; ++level) {
    drawLegendEntry(p, QPointF(left + level * 250, legendY), QPen(levelColour(level), 2.4), 210,
                    QString("level %1: peak lift %2 mm")
                        .arg(level)
                        .arg(scale.liftMm(motions[size_t(level)].peakLift()), 0, 'f', 2));
  }
  p.drawText(QRectF(left, legendY + 12, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
             assumptionsText(scale));
  p.restore();
}

}  // namespace velmirun::tool
