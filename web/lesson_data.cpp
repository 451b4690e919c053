#include "web/lesson_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "frames/frame_renderer.h"
#include "frames/palette.h"
#include "frames/part_layers.h"
#include "frames/part_recording.h"
#include "frames/part_shapes.h"
#include "frames/placement_rule.h"
#include "model/dynamics.h"
#include "model/lift_setting.h"
#include "model/side_by_side.h"
#include "model/units.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"
#include "tables/motion_table.h"
#include "web/shape_json.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// Positions in 1/32 px and the rocker's swing in 1/1000°: far finer than a device pixel.
constexpr double kPositionUnit = 32.0;
constexpr double kSwingUnit = 1000.0;

// The readouts' last digits: lift 0.01 mm, velocity 0.01 m/s, acceleration 1 m/s²,
// pressure angle 0.1°, loads 1 N.
constexpr int kLiftDigits = 2;
constexpr int kVelocityDigits = 2;
constexpr int kAccelerationDigits = 0;
constexpr int kPressureAngleDigits = 1;
constexpr int kLoadDigits = 0;
// The finest unit a table the speed multiplies is written in: 10^-12, far below any digit.
constexpr int kMostPlaces = 12;
// Where the valve is shut, the pressure angle's table holds this instead of an angle.
constexpr qint32 kShut = std::numeric_limits<qint32>::min();

template <class Int>
Int checked(double v) {
  if (!(v >= double(std::numeric_limits<Int>::min()) && v <= double(std::numeric_limits<Int>::max())))
    throw std::range_error("a lesson table value is out of range; choose a smaller --mm-per-pixel");
  return Int(v);
}

template <class Int>
Int scaled(double value, double unit) {
  return checked<Int>(std::round(value * unit));
}

// A readout's value in units of its last digit: the table's written value rounded to
// `digits` places the way a browser's toFixed rounds it (both round the exact binary
// value, halves away from zero), so the page shows what the table shows.
qint32 lastDigits(double value, int digits) {
  QByteArray text = QByteArray::number(motionTableNumber(value).toDouble(), 'f', digits);
  text.replace(".", "");
  return checked<qint32>(text.toDouble());
}

template <class Int>
class IntTable {
public:
  void add(double value, double unit) { addExactly(scaled<Int>(value, unit)); }
  void addExactly(Int v) {
    char bytes[sizeof(Int)];
    qToLittleEndian(v, bytes);
    data_.append(bytes, sizeof(Int));
  }
  QString base64() const { return QString::fromLatin1(data_.toBase64()); }

private:
  QByteArray data_;
};

QJsonArray point(mech::Point p) { return pointJson(shapes::toQt(p)); }

// A placement as the page replays it: {"turn": {"about", "by", "less"}}, {"shift": point's
// name}, or {} for a part that stays where it is painted.
QJsonObject placeJson(Placement placement) {
  const PlacementRule rule = placementRule(placement);
  switch (rule.kind) {
    case PlacementRule::Kind::Turn:
      return {{"turn", QJsonObject{{"about", point(rule.pivot)},
                                   {"by", poseAngleName(rule.angle)},
                                   {"less", rule.paintedAt}}}};
    case PlacementRule::Kind::Shift:
      return {{"shift", posePointName(rule.point)}};
    case PlacementRule::Kind::Stay:
      break;
  }
  return {};
}

QJsonArray partsJson() {
  const mech::Pose closed = mech::closedPose();
  const QPainterPath closedWire = shapes::springWire(closed);
  QJsonArray parts;
  for (const PartLayer& layer : partLayers()) {
    const std::vector<RecordedShape> shapes = recordPainting([&](QPainter& p) { layer.paint(p, closed); });
    QJsonArray items;
    for (const RecordedShape& shape : shapes) {
      QJsonObject item = shapeStyleJson(shape);
      if (layer.placement == Placement::Bent) {
        // The wire comes from the table for each pose; a stroke keeps only its shift.
        item["shift"] = pointJson(QPointF(shape.path.elementAt(0)) - QPointF(closedWire.elementAt(0)));
      } else {
        item["d"] = svgPathData(shape.path);
      }
      items.append(item);
    }
    QJsonObject part{{"name", layer.name},
                     {"bent", layer.placement == Placement::Bent},
                     {"place", placeJson(layer.placement)},
                     {"items", items}};
    if (layer.label) {
      part["label"] = layer.label;
      part["labelPlace"] = placeJson(labelPlacement(layer));
      part["labelPoint"] = point(layer.labelPoint);
      part["labelShift"] = point(layer.labelShift);
    }
    parts.append(part);
  }
  return parts;
}

// The wire's element kinds, one letter per element a page draws: M, L, or C for a curve
// that takes three points.
QString wireCommands(const QPainterPath& wire) {
  QString commands;
  for (int i = 0; i < wire.elementCount(); ++i) {
    const QPainterPath::Element e = wire.elementAt(i);
    if (e.isMoveTo()) commands += 'M';
    if (e.isLineTo()) commands += 'L';
    if (e.isCurveTo()) {
      commands += 'C';
      i += 2;
    }
  }
  return commands;
}

void addWire(IntTable<qint16>& table, const QPainterPath& wire) {
  for (int i = 0; i < wire.elementCount(); ++i) {
    table.add(wire.elementAt(i).x, kPositionUnit);
    table.add(wire.elementAt(i).y, kPositionUnit);
  }
}

int rowsFor(double step) {
  return int(std::lround((mech::kHighestLiftSetting - mech::kLowestLiftSetting) / step)) + 1;
}
double settingOf(int row, double step) { return mech::kLowestLiftSetting + row * step; }

// One term of a value the page shows: a table in units of `unit` (values per shown unit),
// times (engine rpm / the speed unit) to `power`.
QJsonObject termJson(const IntTable<qint32>& table, double unit, int power) {
  return {{"power", power}, {"unit", unit}, {"values", table.base64()}};
}

// A term the speed does not multiply, in units of its last shown digit.
QJsonObject exactTerm(const std::vector<double>& values, int digits) {
  IntTable<qint32> table;
  for (const double v : values) table.addExactly(lastDigits(v, digits));
  return termJson(table, std::pow(10.0, digits), 0);
}

// A term the speed multiplies, in the finest power of ten that keeps every value within the
// table's integers: a step of the last shown digit at the top speed is then millions of units.
QJsonObject fineTerm(const std::vector<double>& values, int power) {
  double largest = 0.0;
  for (const double v : values) largest = std::max(largest, std::abs(v));
  int places = kMostPlaces;
  while (largest * std::pow(10.0, places) >= double(std::numeric_limits<qint32>::max())) --places;
  const double unit = std::pow(10.0, places);
  IntTable<qint32> table;
  for (const double v : values) table.add(v, unit);
  return termJson(table, unit, power);
}

QJsonObject quantityJson(int digits, const QJsonArray& terms) {
  return {{"digits", digits}, {"terms", terms}};
}

// The contacts whose loads the page shows, as it names them: short in the legend, and where
// the load acts in a sentence.
struct LoadShown {
  mech::Contact contact;
  const char* key;
  const char* name;
  const char* where;
};
constexpr LoadShown kLoadsShown[] = {
    {mech::Contact::Valve, "valve", "valve end", "at the valve end of the rocker"},
    {mech::Contact::Cam, "cam", "cam", "between the cam and the intermediate roller"},
    {mech::Contact::Guide, "guide", "guide face", "on the guide face"},
    {mech::Contact::Rollers, "rollers", "rollers", "between the two rollers"},
};

const char* loadKey(mech::Contact contact) {
  for (const LoadShown& load : kLoadsShown)
    if (load.contact == contact) return load.key;
  return "";
}

// The slider's speed nearest to `rpm`.
double sliderSpeed(double rpm) {
  const double steps = std::round((rpm - mech::kLessonLowestEngineRpm) / mech::kLessonEngineRpmStep);
  return std::clamp(mech::kLessonLowestEngineRpm + steps * mech::kLessonEngineRpmStep,
                    mech::kLessonLowestEngineRpm, mech::kLessonHighestEngineRpm);
}

// The train at every setting: each load's still and moving part on the page's grid, the
// poses the loads were found at, and the setting's float speed, the settings side by side.
struct TrainTables {
  // [load][part]: still, then per speed squared; setting rows one after another.
  std::vector<std::vector<double>> still, moving;
  std::vector<std::vector<mech::Pose>> poses;  // [setting][angle]
  std::vector<mech::TrainDynamics::Float> floats;
};
// `trainMotions` are the motion table's, on the page's grid, setting rows one after another.
TrainTables trainTables(const std::vector<mech::ValveMotion>& motions,
                        const std::vector<mech::TrainMotion>& trainMotions, const mech::TrainInputs& inputs) {
  const size_t loads = std::size(kLoadsShown);
  const size_t perRow = size_t(kLessonAngles);
  TrainTables t;
  t.still.assign(loads, std::vector<double>(motions.size() * perRow));
  t.moving = t.still;
  t.poses.resize(motions.size());
  t.floats.resize(motions.size());
  sideBySide(motions.size(), [&](size_t row) {
    const mech::TrainDynamics train(motions[row], inputs);
    t.floats[row] = train.floatSpeed();
    for (size_t a = 0; a < perRow; ++a) {
      const mech::TrainMotion& motion = trainMotions.at(row * perRow + a);
      t.poses[row].push_back(motion.pose);
      const mech::DynamicPoint p = train.at(motion);
      for (size_t l = 0; l < loads; ++l) {
        const mech::SplitLoad& load = p.splitLoad(kLoadsShown[l].contact);
        t.still[l][row * perRow + a] = load.still;
        t.moving[l][row * perRow + a] = load.perSpeed2;
      }
    }
  });
  return t;
}

}  // namespace

QByteArray lessonData(const mech::PhysicalScale& scale, mech::TrainInputs inputs) {
  inputs.millimetresPerPixel = scale.millimetresPerPixel;
  const int rows = rowsFor(kLessonSettingStep);
  std::vector<double> settings;
  for (int row = 0; row < rows; ++row) settings.push_back(settingOf(row, kLessonSettingStep));

  // Lift, velocity, acceleration and pressure angle: the table's own rows at the unit speed,
  // whose velocity and acceleration the page multiplies by the speed and its square.
  // Each setting's motion once, for every table below.
  const std::vector<mech::ValveMotion> motions = mech::motionsForSettings(settings);
  const mech::PhysicalScale unitSpeed{scale.millimetresPerPixel, mech::kSpeedUnitRpm};
  // The rows hand back the poses they were read from, for the loads and the poses below.
  std::vector<mech::TrainMotion> trainMotions;
  const std::vector<MotionRow> motion =
      motionTable(settings, motions, 360.0 / kLessonAngles, unitSpeed, &trainMotions);
  std::vector<double> lift, velocity, acceleration;
  IntTable<qint32> pressureAngle;
  for (const MotionRow& r : motion) {
    lift.push_back(r.liftMm);
    velocity.push_back(r.velocityMPerS);
    acceleration.push_back(r.accelerationMPerS2);
    // Signed by the stroke, and none while the valve is shut, as the table leaves it.
    pressureAngle.addExactly(r.open ? lastDigits(r.pressureAngle, kPressureAngleDigits) : kShut);
  }
  QJsonObject pressure =
      quantityJson(kPressureAngleDigits, {termJson(pressureAngle, std::pow(10.0, kPressureAngleDigits), 0)});
  pressure["shut"] = kShut;

  const TrainTables train = trainTables(motions, trainMotions, inputs);
  QJsonArray loads;
  for (size_t l = 0; l < std::size(kLoadsShown); ++l) {
    QJsonObject load = quantityJson(kLoadDigits, {fineTerm(train.still[l], 0), fineTerm(train.moving[l], 2)});
    load["key"] = kLoadsShown[l].key;
    load["name"] = kLoadsShown[l].name;
    load["where"] = kLoadsShown[l].where;
    loads.append(load);
  }
  QJsonArray floatRpm, floatContact, floatAngle;
  for (const mech::TrainDynamics::Float& f : train.floats) {
    // A setting that never floats has no speed a page could hold.
    floatRpm.append(std::isfinite(f.engineRpm) ? QJsonValue(f.engineRpm) : QJsonValue());
    floatContact.append(loadKey(f.contact));
    floatAngle.append(f.camAngle);
  }

  // Each setting's timing side by side, then written in the settings' order with the poses
  // the loads were found at.
  std::vector<mech::SettingTiming> timings(settings.size());
  sideBySide(settings.size(),
             [&](size_t row) { timings[row] = mech::settingTiming(motions[row], settings[row], scale); });
  IntTable<qint16> rollerX, rollerY, axleX, axleY, swing;
  QJsonArray controlPieceAngles, opens, closes, peakLifts, peakAngles, aboveWorkingLift, aboveNearSeat;
  for (size_t row = 0; row < settings.size(); ++row) {
    const double controlPiece = motions[row].controlPieceAngle();
    const mech::SettingTiming& timing = timings[row];
    controlPieceAngles.append(controlPiece);
    opens.append(timing.opens);
    closes.append(timing.closes);
    peakLifts.append(timing.peakLiftMm);
    peakAngles.append(timing.peakAngle);
    // Zero where the lift never gets there: the span grows from nothing as the lift passes it.
    aboveWorkingLift.append(timing.aboveWorkingLift.value_or(0.0));
    aboveNearSeat.append(timing.aboveNearSeat.value_or(0.0));
    for (const mech::Pose& pose : train.poses[row]) {
      rollerX.add(pose.roller.x, kPositionUnit);
      rollerY.add(pose.roller.y, kPositionUnit);
      axleX.add(pose.rockerRollerAxle.x, kPositionUnit);
      axleY.add(pose.rockerRollerAxle.y, kPositionUnit);
      swing.add(pose.rockerAngle, kSwingUnit);
    }
  }

  // The spring's wire on a coarser grid, over the span where the valve is open at every
  // setting (the duration is the same at all of them), widened by one step each side.
  const double opensAt = opens.first().toDouble(), closesAt = closes.first().toDouble();
  const int spanStart = int(std::floor(opensAt / kLessonSpringAngleStep) - 1) * kLessonSpringAngleStep;
  double spanEnd = closesAt < opensAt ? closesAt + 360.0 : closesAt;
  const int spanWires = int(std::ceil((spanEnd - spanStart) / kLessonSpringAngleStep)) + 2;
  const int springRows = rowsFor(kLessonSpringSettingStep);
  IntTable<qint16> wires;
  for (int row = 0; row < springRows; ++row) {
    const double controlPiece = mech::controlPieceAngleForSetting(settingOf(row, kLessonSpringSettingStep));
    for (int i = 0; i < spanWires; ++i)
      addWire(wires,
              shapes::springWire(mech::solvePose(spanStart + i * kLessonSpringAngleStep, controlPiece)));
  }
  // Every wire outside the recorded span is the shut train's.
  const QPainterPath closedWire = shapes::springWire(mech::closedPose());
  IntTable<qint16> closedWireTable;
  addWire(closedWireTable, closedWire);

  QJsonArray levelColours;
  for (const QColor& c : palette::kLevelColours) levelColours.append(cssColour(c));

  const QJsonObject data{
      {"frame",
       QJsonObject{
           {"width", kFrameWidth}, {"height", kFrameHeight}, {"background", cssColour(palette::kBlack)}}},
      {"levelColours", levelColours},
      // The valve is not drawn: its lift is the drop of the screw's lower end, which swings
      // with the rocker. The nose's reach bounds where a finger takes hold of the cam.
      {"anchors", QJsonObject{{"camAxis", point(mech::kCamAxis)},
                              {"camReach", mech::kCamNoseReach},
                              {"valveEnd", point(mech::kScrewLowerEndAtRest)},
                              {"valveEndPlace", placeJson(Placement::RockerSwing)}}},
      {"parts", partsJson()},
      {"units", QJsonObject{{"mmPerPixel", scale.millimetresPerPixel},
                            {"engineRpm", sliderSpeed(scale.engineRpm)},
                            {"crankPerCam", mech::kCrankTurnsPerCamTurn},
                            {"workingLiftMm", mech::kWorkingLiftMm},
                            {"nearSeatLiftMm", mech::kNearSeatLiftMm},
                            {"positionUnit", kPositionUnit},
                            {"swingUnit", kSwingUnit}}},
      {"speed", QJsonObject{{"unitRpm", mech::kSpeedUnitRpm},
                            {"lowest", mech::kLessonLowestEngineRpm},
                            {"highest", mech::kLessonHighestEngineRpm},
                            {"step", mech::kLessonEngineRpmStep}}},
      {"train", QJsonObject{{"springPreloadN", inputs.springPreloadN},
                            {"springRateNPerMm", inputs.springRateNPerMm},
                            {"valveMassG", inputs.valveMassG},
                            {"valveSideMassG", inputs.valveSideMassG()},
                            {"rollerMassG", inputs.rollerMassG},
                            {"frictionCoefficient", inputs.frictionCoefficient}}},
      {"grid",
       QJsonObject{{"settingStep", kLessonSettingStep}, {"settings", rows}, {"angles", kLessonAngles}}},
      {"rows", QJsonObject{{"controlPieceAngle", controlPieceAngles},
                           {"opens", opens},
                           {"closes", closes},
                           {"peakLiftMm", peakLifts},
                           {"peakAngle", peakAngles},
                           {"aboveWorkingLift", aboveWorkingLift},
                           {"aboveNearSeat", aboveNearSeat},
                           {"floatRpm", floatRpm},
                           {"floatContact", floatContact},
                           {"floatAngle", floatAngle}}},
      {"pose", QJsonObject{{"rollerX", rollerX.base64()},
                           {"rollerY", rollerY.base64()},
                           {"axleX", axleX.base64()},
                           {"axleY", axleY.base64()},
                           {"rockerAngle", swing.base64()}}},
      {"motion", QJsonObject{{"lift", quantityJson(kLiftDigits, {exactTerm(lift, kLiftDigits)})},
                             {"velocity", quantityJson(kVelocityDigits, {fineTerm(velocity, 1)})},
                             {"acceleration", quantityJson(kAccelerationDigits, {fineTerm(acceleration, 2)})},
                             {"pressureAngle", pressure}}},
      {"loads", loads},
      {"spring", QJsonObject{{"commands", wireCommands(closedWire)},
                             {"points", closedWire.elementCount()},
                             {"settingStep", kLessonSpringSettingStep},
                             {"settings", springRows},
                             {"angleStep", kLessonSpringAngleStep},
                             {"spanStart", spanStart},
                             {"spanWires", spanWires},
                             {"wires", wires.base64()},
                             {"closed", closedWireTable.base64()}}},
  };
  return QJsonDocument(data).toJson(QJsonDocument::Compact);
}

}  // namespace velmirun::tool
