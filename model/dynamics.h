#pragma once

// The valve train as rigid bodies in motion: the loads the springs and the moving masses put
// on every contact as the cam turns at a steady speed, the speed at which the train starts
// to lose contact (the valve floats), the contact stresses and the torque that drives the
// cam. Every part is stiff and every contact closed; the contacts carry no friction, but for
// an effective rolling and bearing loss charged to the camshaft.
//
// Each load is a part that does not depend on the speed (the springs) plus a part that grows
// with the square of the speed (the masses), so one computation serves every speed.
//
// Units: newtons, millimetres, grams, newton metres, watts, engine revolutions per minute.

#include <functional>
#include <vector>

#include "model/hertz.h"
#include "model/mechanism.h"
#include "model/units.h"
#include "model/valve_motion.h"

namespace velmirun::mechanism {

// Engine speeds: the usual range of a passenger car, and the highest the model is asked for.
// The exporter accepts idle to the highest: below idle the velocities, shown to 0.01 m/s,
// turn into stairs.
inline constexpr double kIdleEngineRpm = 800.0;
inline constexpr double kRatedEngineRpm = 7000.0;
inline constexpr double kHighestEngineRpm = 12000.0;
// A brisk speed, well above cruising and below the rated one: the handout works its example
// there, and the dynamics chart draws its middle curve there when no speed is asked for.
inline constexpr double kBriskEngineRpm = 6000.0;
// The speed-squared parts of the loads are per (engine rpm / this)².
inline constexpr double kSpeedUnitRpm = 1000.0;
// The engine speeds a learner chooses from on the lesson page, and its steps: idle to a
// little past the rated speed, far enough that the lowest and the highest lifts float.
inline constexpr double kLessonLowestEngineRpm = kIdleEngineRpm;
inline constexpr double kLessonHighestEngineRpm = 8000.0;
inline constexpr double kLessonEngineRpmStep = 50.0;

// What the train is made of; the defaults are a passenger car's intake valve.
struct TrainInputs {
  double valveMassG = 45.0;
  double retainerMassG = 9.0;        // retainer and keys
  double springMassG = 45.0;         // the valve spring: a third of it moves with the valve
  double rockerMassAtValveG = 20.0;  // the rocker's inertia reduced to the valve
  double rollerMassG = 35.0;         // the intermediate roller with its bearing
  double springPreloadN = 220.0;     // valve spring with the valve closed
  double springRateNPerMm = 30.0;
  // The small torsion spring coiled on the rocker roller's axle, its upper leg in the
  // intermediate roller's bore. It turns the leg back the way the roller's opening stroke
  // winds it, so it presses the roller onto the cam and the guide face. At small lifts the
  // valve spring's load reaches the cam only weakly through the rocker, and without this
  // spring the roller's own inertia would lift it off the cam near 3500 rpm at level 0;
  // these values hold it there to about 7000 rpm. Force at the leg's end (the roller's
  // centre), at rest and per millimetre the end is wound along its arc.
  double rollerSpringPreloadN = 100.0;
  double rollerSpringRateNPerMm = 3.0;
  double rollerWidthMm = 10.0;  // every roller contact
  Material material;            // of the cam, the rollers and the guide face
  // Rolling resistance of the roller and its bearing as a tangential force at the cam
  // contact, this fraction of the cam load; zero for a frictionless train.
  double frictionCoefficient = 0.004;
  double millimetresPerPixel = kDefaultMillimetresPerPixel;

  // The mass the valve spring moves at the valve: valve, retainer, a third of the spring
  // and the rocker reduced to the valve, in grams and in kg.
  double valveSideMassG() const;
  double valveSideMassKg() const;
};

// A load as a still part plus a part per speed squared.
struct SplitLoad {
  double still = 0.0;
  double perSpeed2 = 0.0;  // per (engine rpm / kSpeedUnitRpm)²
  double at(double engineRpm) const;
};

// The speed at which a split load first reaches zero as the engine speeds up, engine rpm:
// zero if it is not positive at standstill, infinite if the speed never takes it there.
double vanishingSpeed(const SplitLoad& load);

// The smallest value of `f` over [from, to]: sampled every `stepDegrees`, then refined by
// golden-section search next to the smallest sample. Returns the value and where it is.
struct Lowest {
  double value = 0.0;
  double camAngle = 0.0;
};
Lowest lowestOver(const std::function<double(double)>& f, double from, double to, double stepDegrees);

// The contacts that carry the train, each able to lift off.
enum class Contact { Valve, Cam, Guide, Rollers };
const char* contactName(Contact contact);

// The train at one cam angle.
struct DynamicPoint {
  double camAngle = 0.0;  // degrees
  double liftMm = 0.0;
  double springForceN = 0.0;  // the valve spring's
  // Loads, positive while the parts press on each other: at the valve end of the rocker
  // (spring and inertia of the valve side), at the cam, on the guide face and between the
  // rollers. During the rest the seat could carry the preload; the values there are those
  // the train carries as the valve leaves its seat, so every curve stays continuous.
  SplitLoad valveLoad, camLoad, guideLoad, rollerLoad;
  // The torque the camshaft supplies in its turning direction without friction, and the
  // friction's, N m.
  SplitLoad camTorque, frictionTorque;
  // On the intermediate roller: its small spring's force, N, and its centre's acceleration
  // per speed squared, m/s², both in picture axes (y down).
  Point rollerSpringForce;
  Point rollerAccelerationPerSpeed2;
  // How far the small spring's leg end is wound from rest along its arc, mm.
  double rollerSpringWindMm = 0.0;
  // The radius of one cylinder equal to the cam and roller's pair at the contact, mm.
  double camContactRadiusMm = 0.0;

  const SplitLoad& splitLoad(Contact contact) const;
  double load(Contact contact, double engineRpm) const;
  double torqueNm(double engineRpm) const;  // with friction
  // Share of the valve spring's force left after the valve's inertia: 1 at standstill,
  // 0 where the valve floats.
  double springMargin(double engineRpm) const;
};

struct ContactStresses {
  double camMPa = 0.0;      // cam on intermediate roller
  double rollersMPa = 0.0;  // intermediate roller on rocker roller
  double guideMPa = 0.0;    // intermediate roller on guide face
};

// The train at one lift setting.
class TrainDynamics {
public:
  explicit TrainDynamics(double controlPieceAngle, const TrainInputs& inputs = {});
  // The same train on a motion already made for its control-piece angle.
  explicit TrainDynamics(ValveMotion motion, const TrainInputs& inputs = {});

  const TrainInputs& inputs() const { return inputs_; }
  const ValveMotion& motion() const { return motion_; }

  DynamicPoint at(double camAngle) const;
  // The same from the motion's rates at the angle, as motion().trainAt gives them.
  DynamicPoint at(const TrainMotion& m) const;
  // Peak Hertz pressures at a point at a speed.
  ContactStresses stressesAt(const DynamicPoint& point, double engineRpm) const;
  // The largest Hertz pressure at each contact over a revolution, on the torque's grid.
  ContactStresses peakStresses(double engineRpm) const;
  // `perDegree` points per degree over one revolution, from 0° on.
  std::vector<DynamicPoint> cycle(int perDegree) const;

  // The lowest engine speed at which a contact's load reaches zero while the valve is
  // open, which contact and where; infinite speed if none ever does.
  struct Float {
    double engineRpm = 0.0;
    Contact contact = Contact::Valve;
    double camAngle = 0.0;
  };
  Float floatSpeed() const;
  // The valve spring preload that keeps every contact closed up to `engineRpm`, N.
  double preloadForFloatSpeed(double engineRpm) const;
  // Smallest spring margin over the cycle and where.
  Lowest smallestSpringMargin(double engineRpm) const;

  struct Torque {
    double peakNm = 0.0;  // the largest drive torque and its cam angle
    double peakAngle = 0.0;
    double meanNm = 0.0;  // over a revolution: the friction's, the springs give back what they take
    double powerW = 0.0;  // mean torque × camshaft speed
  };
  Torque torque(double engineRpm) const;

  // The camshaft's angular speed at an engine speed, rad/s.
  double camRadiansPerSecond(double engineRpm) const;

private:
  double controlPieceAngle_;
  TrainInputs inputs_;
  ValveMotion motion_;
  double springLegRestAngle_ = 0.0;  // degrees, leg relative to the rocker at rest
  double springWindSign_ = 1.0;      // which way the opening stroke winds the leg
};

}  // namespace velmirun::mechanism
