/*
 * Builds the list of diagrams, each pairing a name, title, size and caption with a paint function
 * that captures the scale and, where needed, a shared, lazily computed sample set. The costly
 * sampling of lift curves, durations, the lift family and dynamics runs only when a painter first
 * calls get(). Its result is then kept for later paints of the same list. The timing sentence is
 * computed once up front and appended to three captions.
 */
#include "charts/diagrams.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "charts/duration_chart.h"
#include "charts/dynamics_chart.h"
#include "charts/forces_chart.h"
#include "charts/lift_family.h"
#include "charts/lift_plot.h"
#include "charts/motion_diagrams.h"
#include "charts/timing_text.h"

namespace velmirun::tool {

namespace {
// A value made by `make` the first time it is asked for.
template <class T>
class Lazy {
public:
  explicit Lazy(std::function<T()> make) : make_(std::move(make)) {}
  // Runs make_ on the first call and stores the result, so make_ runs at most once per Lazy; the
  // returned reference stays valid as long as this Lazy lives, since the stored value is never
  // replaced.
  const T& get() {
    if (!value_) value_ = make_();
    return *value_;
  }

private:
  std::function<T()> make_;
  std::optional<T> value_;
};
}  // namespace

std::vector<Diagram> diagrams(const mechanism::PhysicalScale& scale, const DynamicsInputs& dynamics) {
  // Sampled when first painted, so listing the diagrams costs nothing.
  const auto curves = std::make_shared<Lazy<std::vector<LiftCurve>>>([] { return sampleLiftCurves(); });
  // Held through shared_ptr so the painter closures, which travel with the returned Diagram values
  // and outlive this function, share one cache per sample set; the scale is captured by value for
  // the same reason.
  const auto durations =
      std::make_shared<Lazy<std::vector<DurationPoint>>>([scale] { return sampleDurations(scale); });
  const auto family =
      std::make_shared<Lazy<std::vector<LiftFamilyMember>>>([scale] { return sampleLiftFamily(scale); });
  const auto motion =
      std::make_shared<Lazy<DynamicsSamples>>([scale, dynamics] { return sampleDynamics(scale, dynamics); });
  // The principle with this scale's numbers, for every caption that states it.
  const QString timing = timingPrinciple(mechanism::timingChange(scale));
  // Entries follow Diagram's field order: name, title, size, paint, caption. The motion and forces
  // diagrams have no cache and compute from the scale on every paint.
  return {
      {"valve-lift",
       "Valve lift against cam angle at the three lift levels",
       {kLiftPlotWidth, kLiftPlotHeight},
       [curves, scale](QPainter& p) { paintLiftPlot(p, curves->get(), scale); },
       "The lift of the three levels over a whole revolution, in picture pixels as the pictures show it and in "
       "millimetres. " +
           timing},
      {"valve-motion", "Valve lift, velocity, acceleration and jerk", kMotionDiagramSize,
       [scale](QPainter& p) { paintMotionDiagram(p, scale); },
       "Lift, velocity, acceleration and jerk of the valve. Each is one smooth curve: the valve is taken up "
       "gently, the acceleration has a short positive pulse, one broad negative lobe and a positive pulse "
       "again as the valve is set down, and the jerk stays "
       "finite. The dots are the 18 phases of the pictures."},
      {"lift-family", "Valve lift at nine lift settings", kLiftFamilySize,
       [family, scale](QPainter& p) { paintLiftFamily(p, family->get(), scale); },
       "The lift at nine settings between the levels; the table gives each one's span at the seat and above 1 mm "
       "(a dash where the lift never gets there) and how far its peak moves. " +
           timing},
      {"constant-duration", "Constant duration, variable lift", kDurationChartSize,
       [durations, scale](QPainter& p) { paintDurationChart(p, durations->get(), scale); },
       "Opening and closing angle and peak lift over the whole range of the control piece: the band between the "
       "seat angles keeps its width while the peak lift grows from left to right, and the dashed lines above 1 mm "
       "draw together as the lift falls. " +
           timing},
      {"forces", "Forces through the train at the three lift levels", kForcesChartSize,
       [scale](QPainter& p) { paintForcesChart(p, scale); }, forcesCaption(scale)},
      {"dynamics", "Loads in motion, float speed and contact stress", kDynamicsChartSize,
       [motion](QPainter& p) { paintDynamicsChart(p, motion->get()); }, dynamicsCaption(scale, dynamics)},
  };
}

}  // namespace velmirun::tool
