// The parts as recorded shapes and the lesson page's tables: what the recording keeps and
// refuses, that the recorded layers replayed make the vector painter's picture, and that
// the tables carry the model's values as the motion table writes them, at every engine speed
// the page offers.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "frames/frame_renderer.h"
#include "frames/part_layers.h"
#include "frames/part_recording.h"
#include "frames/part_shapes.h"
#include "model/dynamics.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"
#include "model/units.h"
#include "model/valve_timing.h"
#include "picture_probes.h"
#include "tables/motion_table.h"
#include "tables/train_table.h"
#include "web/lesson_data.h"
#include "web/shape_json.h"

namespace velmirun {
namespace {

namespace mech = mechanism;

TEST(PartRecording, KeepsShapesPensAndGradientsInTheStartingCoordinates) {
  const auto shapes = recordPainting([](QPainter& p) {
    p.translate(100, 50);
    p.rotate(90);
    QLinearGradient shade(0, 0, 10, 0);
    shade.setColorAt(0, Qt::red);
    shade.setColorAt(1, Qt::blue);
    p.setBrush(shade);
    p.setPen(QPen(Qt::green, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(QRectF(0, 0, 10, 4));
    p.setPen(QPen(Qt::black, 1.0));
    p.drawLine(QPointF(0, 0), QPointF(0, 8));  // a line is stroked, never filled
  });
  ASSERT_EQ(shapes.size(), 2u);
  // (10, 4) turned 90° clockwise on screen and moved: (100 − 4, 50 + 10).
  const QRectF box = shapes[0].path.boundingRect();
  EXPECT_NEAR(box.left(), 96.0, 1e-9);
  EXPECT_NEAR(box.bottom(), 60.0, 1e-9);
  ASSERT_EQ(shapes[0].fill.style(), Qt::LinearGradientPattern);
  const auto* g = static_cast<const QLinearGradient*>(shapes[0].fill.gradient());
  EXPECT_NEAR(g->finalStop().x(), 100.0, 1e-9);
  EXPECT_NEAR(g->finalStop().y(), 60.0, 1e-9);
  EXPECT_EQ(shapes[0].stroke.color(), QColor(Qt::green));
  EXPECT_EQ(shapes[0].stroke.widthF(), 2.5);
  EXPECT_EQ(shapes[0].stroke.capStyle(), Qt::RoundCap);
  EXPECT_EQ(shapes[1].fill.style(), Qt::NoBrush);
  EXPECT_NEAR(shapes[1].path.boundingRect().left(), 92.0, 1e-9);
}

TEST(PartRecording, RefusesWhatAReplayCouldNotShow) {
  const struct {
    const char* what;
    std::function<void(QPainter&)> paint;
  } cases[] = {
      {"text", [](QPainter& p) { p.drawText(QPointF(10, 10), "cam"); }},
      {"pictures", [](QPainter& p) { p.drawImage(QPointF(), QImage(4, 4, QImage::Format_RGB32)); }},
      {"turns and shifts",
       [](QPainter& p) {
         p.scale(2, 2);
         p.drawRect(QRectF(0, 0, 4, 4));
       }},
      {"solid pens",
       [](QPainter& p) {
         p.setPen(QPen(Qt::black, 1, Qt::DashLine));
         p.drawLine(QPointF(0, 0), QPointF(9, 9));
       }},
      {"clipping",
       [](QPainter& p) {
         p.setClipRect(QRectF(0, 0, 5, 5));
         p.drawRect(QRectF(0, 0, 9, 9));
       }},
      {"opaque",
       [](QPainter& p) {
         p.setOpacity(0.5);
         p.drawRect(QRectF(0, 0, 9, 9));
       }},
  };
  for (const auto& c : cases) {
    try {
      recordPainting(c.paint);
      ADD_FAILURE() << c.what << " was recorded";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

// The layers, each recorded once about its anchor and put in place by the pose, replayed
// with QPainter: the picture must be the vector painter's, so nothing a part paints is lost
// in the recording and every placement puts it where the painters do.
QImage replayedLayers(const mech::Pose& pose) {
  QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (const PartLayer& layer : partLayers()) {
    const mech::Pose anchorPose = layer.placement == Placement::Bent ? pose : mech::poseFor(0, 0);
    const auto shapes = recordPainting([&](QPainter& r) { layer.paint(r, anchorPose); });
    p.save();
    p.setTransform(placementTransform(layer.placement, pose), true);
    for (const RecordedShape& shape : shapes) {
      p.setPen(shape.stroke);
      p.setBrush(shape.fill);
      p.drawPath(shape.path);
    }
    p.restore();
  }
  return image;
}

QImage vectorPicture(const mech::Pose& pose) {
  QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
  QPainter p(&image);
  paintPoseAsShapes(p, pose);
  return image;
}

using probes::meanDifference;

// The vector painter places the layers the same way, so it checks the recording; the raster
// painter composes the same layers but copies some from sprites at whole pixels, so it checks
// the sprites' placements too. Measured: at most 0.44 from the raster picture; the
// intermediate roller placed one pixel off makes 0.86 or more at most poses.
TEST(PartLayers, RecordedAndPlacedTheyMakeThePaintersPictures) {
  for (const auto& [level, phase] : {std::pair{0, 0}, {2, 2}, {1, 5}, {2, 7}, {0, 12}}) {
    const mech::Pose pose = mech::poseFor(level, phase);
    const QImage replayed = replayedLayers(pose);
    EXPECT_LT(meanDifference(replayed, vectorPicture(pose)), 0.05) << level << "/" << phase;
    const double fromRaster = meanDifference(replayed, renderPose(pose, 1.0));
    std::printf("level %d phase %d: %.3f from the raster picture\n", level, phase, fromRaster);
    EXPECT_LT(fromRaster, 0.6) << level << "/" << phase;
  }
}

TEST(PartLayers, EveryLabelledPartIsNamedOnce) {
  std::vector<std::string> labels;
  for (const PartLayer& layer : partLayers())
    if (layer.label) labels.emplace_back(layer.label);
  const std::vector<std::string> expected = {
      "Cam", "Rocker", "Rocker pivot", "Rocker roller", "Intermediate roller", "Control piece", "Spring"};
  EXPECT_EQ(labels, expected);
}

TEST(ShapeJson, PathDataClosesWhatEndsWhereItStartsAndNothingElse) {
  QPainterPath square;
  square.addPolygon(QPolygonF({{0, 0}, {10, 0}, {10, 10}}));
  square.closeSubpath();
  EXPECT_EQ(tool::svgPathData(square).toStdString(), "M0 0L10 0L10 10Z");

  QPainterPath open;
  open.moveTo(1.25, -2);
  open.lineTo(3.0004, 4);
  EXPECT_EQ(tool::svgPathData(open).toStdString(), "M1.25 -2L3 4");

  // A circle ends where it starts on a curve: closed, so a square-capped pen leaves no cap.
  QPainterPath circle;
  circle.addEllipse(QPointF(0, 0), 5, 5);
  const std::string d = tool::svgPathData(circle).toStdString();
  EXPECT_EQ(d.front(), 'M');
  EXPECT_EQ(d.back(), 'Z');
  EXPECT_EQ(std::count(d.begin(), d.end(), 'C'), 4);

  // Two subpaths, the first closed, the second open.
  QPainterPath both = square;
  both.moveTo(20, 20);
  both.lineTo(30, 20);
  EXPECT_EQ(tool::svgPathData(both).toStdString(), "M0 0L10 0L10 10ZM20 20L30 20");
}

// --- The lesson page's data -----------------------------------------------------------------

// A term's table of a value the page shows, as integers.
std::vector<qint64> termValues(const QJsonObject& quantity, qsizetype term) {
  const QByteArray raw =
      QByteArray::fromBase64(quantity["terms"].toArray()[term].toObject()["values"].toString().toLatin1());
  std::vector<qint64> values;
  for (qsizetype i = 0; i + 4 <= raw.size(); i += 4)
    values.push_back(qFromLittleEndian<qint32>(raw.constData() + i));
  return values;
}

// A value the page shows, decoded once: at a grid point and an engine speed, in its shown
// units, summed from its terms as the page sums them.
class Shown {
public:
  Shown(const QJsonObject& quantity, double speedUnitRpm)
      : digits_(quantity["digits"].toInt()), speedUnitRpm_(speedUnitRpm) {
    const QJsonArray terms = quantity["terms"].toArray();
    for (qsizetype t = 0; t < terms.size(); ++t)
      terms_.push_back({terms[t].toObject()["power"].toInt(), terms[t].toObject()["unit"].toDouble(),
                        termValues(quantity, t)});
  }
  int digits() const { return digits_; }
  double at(size_t gridPoint, double rpm) const {
    const double s = rpm / speedUnitRpm_;
    double sum = 0.0;
    for (const Term& term : terms_)
      sum += double(term.values[gridPoint]) / term.unit *
             (term.power == 0   ? 1.0
              : term.power == 1 ? s
                                : s * s);
    return sum;
  }

private:
  struct Term {
    int power;
    double unit;
    std::vector<qint64> values;
  };
  int digits_;
  double speedUnitRpm_;
  std::vector<Term> terms_;
};

class LessonData : public testing::Test {
protected:
  static void SetUpTestSuite() {
    data_ = new QJsonObject(QJsonDocument::fromJson(tool::lessonData(mech::defaultPhysicalScale())).object());
  }
  static void TearDownTestSuite() { delete data_; }

  static std::vector<qint64> table(const char* group, const char* name, int bytes) {
    const QByteArray raw = QByteArray::fromBase64((*data_)[group].toObject()[name].toString().toLatin1());
    std::vector<qint64> values;
    for (qsizetype i = 0; i + bytes <= raw.size(); i += bytes)
      values.push_back(bytes == 2 ? qFromLittleEndian<qint16>(raw.constData() + i)
                                  : qFromLittleEndian<qint32>(raw.constData() + i));
    return values;
  }
  static QJsonObject motion(const char* name) { return (*data_)["motion"].toObject()[name].toObject(); }
  static QJsonArray loads() { return (*data_)["loads"].toArray(); }
  static const QJsonObject& data() { return *data_; }

private:
  static QJsonObject* data_;
};
QJsonObject* LessonData::data_ = nullptr;

TEST_F(LessonData, TablesCoverEverySettingRowAndAngle) {
  const int rows = data()["grid"].toObject()["settings"].toInt();
  const int angles = data()["grid"].toObject()["angles"].toInt();
  EXPECT_EQ(rows, 41);
  EXPECT_EQ(angles, 360);
  for (const char* name : {"rollerX", "rollerY", "axleX", "axleY", "rockerAngle"})
    EXPECT_EQ(table("pose", name, 2).size(), size_t(rows * angles)) << name;
  std::vector<QJsonObject> quantities;
  for (const char* name : {"lift", "velocity", "acceleration", "pressureAngle"})
    quantities.push_back(motion(name));
  for (const QJsonValue load : loads()) quantities.push_back(load.toObject());
  EXPECT_EQ(quantities.size(), size_t(8));
  for (size_t i = 0; i < quantities.size(); ++i)
    for (qsizetype t = 0; t < quantities[i]["terms"].toArray().size(); ++t)
      EXPECT_EQ(termValues(quantities[i], t).size(), size_t(rows * angles))
          << "value " << i << ", term " << t;
  for (const char* name : {"floatRpm", "floatContact", "floatAngle"})
    EXPECT_EQ(data()["rows"].toObject()[name].toArray().size(), rows) << name;
  const QJsonObject spring = data()["spring"].toObject();
  EXPECT_EQ(table("spring", "wires", 2).size(),
            size_t(spring["settings"].toInt() * spring["spanWires"].toInt() * spring["points"].toInt() * 2));
}

// What the speed does not change is the table's own value to the shown digit: the lift, and
// the pressure angle signed by the stroke, none while the valve is shut.
TEST_F(LessonData, MotionValuesAreTheTablesRoundedToTheShownDigit) {
  const std::vector<qint64> lift = termValues(motion("lift"), 0);
  const std::vector<qint64> pressure = termValues(motion("pressureAngle"), 0);
  const qint64 shut = qint64(motion("pressureAngle")["shut"].toDouble());
  int rises = 0, falls = 0, shuts = 0;
  for (const double setting : {0.0, 0.35, 1.0, 2.0}) {
    const auto rows = tool::motionTable({setting}, 1.0, mech::defaultPhysicalScale());
    const int row = int(std::lround(setting / tool::kLessonSettingStep));
    for (const int angle : {0, 59, 100, 135, 170, 211, 300}) {
      const size_t at = size_t(row * 360 + angle);
      const tool::MotionRow& r = rows[size_t(angle)];
      EXPECT_EQ(lift[at], std::llround(r.liftMm * 100)) << setting << " " << angle;
      if (!r.open) {
        EXPECT_EQ(pressure[at], shut) << setting << " " << angle;
        ++shuts;
        continue;
      }
      EXPECT_NEAR(double(pressure[at]) / 10, r.pressureAngle, 0.05 + 1e-9) << setting << " " << angle;
      (r.pressureAngle > 0 ? rises : falls) += 1;
    }
  }
  // The cases met each kind of grid point.
  EXPECT_GT(rises, 0);
  EXPECT_GT(falls, 0);
  EXPECT_GT(shuts, 0);
}

// What the speed multiplies, summed from the terms as the page sums them, is the table's
// value at that speed to far below the last shown digit: velocity, acceleration and the loads,
// at the slider's ends and between them, for the train the page was written for.
TEST_F(LessonData, SpeedTermsGiveTheTablesValuesAtEverySpeedOfTheSlider) {
  const QJsonObject speed = data()["speed"].toObject();
  const double unitRpm = speed["unitRpm"].toDouble();
  const double step = speed["step"].toDouble();
  const double middle =
      std::round((speed["lowest"].toDouble() + speed["highest"].toDouble()) / 2 / step) * step;
  for (const double rpm : {speed["lowest"].toDouble(), middle, speed["highest"].toDouble()}) {
    const mech::PhysicalScale scale{mech::kDefaultMillimetresPerPixel, rpm};
    for (const double setting : {0.0, 0.35, 2.0}) {
      const auto motionRows = tool::motionTable({setting}, 1.0, scale);
      const auto trainRows = tool::trainTable({setting}, 1.0, scale, {});
      const int row = int(std::lround(setting / tool::kLessonSettingStep));
      for (const int angle : {30, 59, 80, 101, 135, 170, 199, 211}) {
        const size_t at = size_t(row * 360 + angle);
        const tool::MotionRow& m = motionRows[size_t(angle)];
        const tool::TrainRow& t = trainRows[size_t(angle)];
        // [what, the table's value]
        const std::pair<QJsonObject, double> cases[] = {
            {motion("velocity"), m.velocityMPerS}, {motion("acceleration"), m.accelerationMPerS2},
            {loads()[0].toObject(), t.valveLoadN}, {loads()[1].toObject(), t.camLoadN},
            {loads()[2].toObject(), t.guideLoadN}, {loads()[3].toObject(), t.rollerLoadN}};
        for (const auto& [quantity, expected] : cases) {
          const double lastDigit = std::pow(10.0, -quantity["digits"].toInt());
          EXPECT_NEAR(Shown(quantity, unitRpm).at(at, rpm), expected, 1e-4 * lastDigit)
              << quantity["key"].toString().toStdString() << " at setting " << setting << ", " << angle
              << "°, " << rpm << " rpm";
        }
      }
    }
  }
  // The loads pair with the table's columns above: the model's order of contacts.
  const char* keys[] = {"valve", "cam", "guide", "rollers"};
  for (qsizetype i = 0; i < loads().size(); ++i)
    EXPECT_EQ(loads()[i].toObject()["key"].toString().toStdString(), keys[i]);
}

// The slider's range and steps are the model's, and each row's float speed, contact and
// place are the model's for that setting.
TEST_F(LessonData, SpeedsAndFloatSpeedsAreTheModels) {
  const QJsonObject speed = data()["speed"].toObject();
  EXPECT_EQ(speed["lowest"].toDouble(), mech::kLessonLowestEngineRpm);
  EXPECT_EQ(speed["highest"].toDouble(), mech::kLessonHighestEngineRpm);
  EXPECT_EQ(speed["step"].toDouble(), mech::kLessonEngineRpmStep);
  EXPECT_EQ(speed["unitRpm"].toDouble(), mech::kSpeedUnitRpm);
  EXPECT_EQ(data()["units"].toObject()["engineRpm"].toDouble(), mech::defaultPhysicalScale().engineRpm);
  const QJsonObject rows = data()["rows"].toObject();
  for (const int row : {0, 7, 20, 33, 40}) {
    const mech::TrainDynamics::Float f =
        mech::TrainDynamics(mech::controlPieceAngleForSetting(row * tool::kLessonSettingStep)).floatSpeed();
    EXPECT_EQ(rows["floatRpm"].toArray()[row].toDouble(), f.engineRpm) << "row " << row;
    EXPECT_EQ(rows["floatAngle"].toArray()[row].toDouble(), f.camAngle) << "row " << row;
    // The contact named by its load's key.
    EXPECT_EQ(rows["floatContact"].toArray()[row].toString(),
              loads()[int(f.contact)].toObject()["key"].toString())
        << "row " << row;
  }
}

// The page opens at the slider's step nearest the speed asked for, and states the train the
// loads are for.
TEST(LessonDataOfATrain, OpensAtTheNearestStepAndStatesItsTrain) {
  mech::TrainInputs inputs;
  inputs.springPreloadN = 300.0;
  inputs.valveMassG = 30.0;
  const double asked = mech::kLessonLowestEngineRpm + 3.4 * mech::kLessonEngineRpmStep;
  const QJsonObject data =
      QJsonDocument::fromJson(tool::lessonData({mech::kDefaultMillimetresPerPixel, asked}, inputs)).object();
  EXPECT_EQ(data["units"].toObject()["engineRpm"].toDouble(),
            mech::kLessonLowestEngineRpm + 3 * mech::kLessonEngineRpmStep);
  const QJsonObject train = data["train"].toObject();
  EXPECT_EQ(train["springPreloadN"].toDouble(), 300.0);
  EXPECT_EQ(train["valveMassG"].toDouble(), 30.0);
  EXPECT_EQ(train["valveSideMassG"].toDouble(), inputs.valveSideMassG());
  // The valve's load at rest is the spring's preload, at any speed.
  EXPECT_NEAR(
      Shown(data["loads"].toArray()[0].toObject(), mech::kSpeedUnitRpm).at(0, mech::kLessonHighestEngineRpm),
      300.0, 1e-6);
}

TEST_F(LessonData, PosesAtGridPointsAreTheSolvedOnes) {
  const std::vector<qint64> x = table("pose", "rollerX", 2), swing = table("pose", "rockerAngle", 2);
  const double unit = data()["units"].toObject()["positionUnit"].toDouble();
  for (const int row : {0, 20, 33, 40}) {
    const double controlPiece = mech::controlPieceAngleForSetting(row * tool::kLessonSettingStep);
    EXPECT_NEAR(data()["rows"].toObject()["controlPieceAngle"].toArray()[row].toDouble(), controlPiece,
                1e-12);
    for (const int angle : {58, 98, 140, 200}) {
      const mech::Pose pose = mech::solvePose(angle, controlPiece);
      EXPECT_NEAR(x[size_t(row * 360 + angle)] / unit, pose.roller.x, 0.5 / unit);
      EXPECT_NEAR(swing[size_t(row * 360 + angle)] / 1000.0, pose.rockerAngle, 0.0005 + 1e-12);
    }
  }
}

TEST_F(LessonData, EventsAreTheSameAtEverySettingAndPeaksRise) {
  const QJsonArray opens = data()["rows"].toObject()["opens"].toArray(),
                   closes = data()["rows"].toObject()["closes"].toArray();
  const QJsonArray peaks = data()["rows"].toObject()["peakLiftMm"].toArray();
  for (qsizetype i = 1; i < opens.size(); ++i) {
    EXPECT_NEAR(opens[i].toDouble(), opens[0].toDouble(), 1e-6);
    EXPECT_NEAR(closes[i].toDouble(), closes[0].toDouble(), 1e-6);
    EXPECT_GT(peaks[i].toDouble(), peaks[i - 1].toDouble());
  }
  // The spring's recorded span covers the whole event.
  const QJsonObject spring = data()["spring"].toObject();
  const int start = spring["spanStart"].toInt();
  const int end = start + (spring["spanWires"].toInt() - 1) * spring["angleStep"].toInt();
  EXPECT_LT(start, opens[0].toDouble());
  EXPECT_GT(end, closes[0].toDouble());
}

// The spans above 1 mm and 0.1 mm the page reads out and states: the model's at every row,
// shrinking row by row as the lift falls, with the working lift named in the data.
TEST_F(LessonData, SpansAboveTheWorkingLiftsAreTheModelsAndGrowWithTheLift) {
  const QJsonObject rows = data()["rows"].toObject();
  const QJsonObject units = data()["units"].toObject();
  EXPECT_EQ(units["workingLiftMm"].toDouble(), mech::kWorkingLiftMm);
  EXPECT_EQ(units["nearSeatLiftMm"].toDouble(), mech::kNearSeatLiftMm);
  const double step = data()["grid"].toObject()["settingStep"].toDouble();
  const QJsonArray working = rows["aboveWorkingLift"].toArray(), nearSeat = rows["aboveNearSeat"].toArray();
  const QJsonArray opens = rows["opens"].toArray(), closes = rows["closes"].toArray();
  ASSERT_EQ(working.size(), opens.size());
  ASSERT_EQ(nearSeat.size(), opens.size());
  for (qsizetype i = 0; i < opens.size(); ++i) {
    const mech::SettingTiming timing = mech::settingTiming(double(i) * step, mech::defaultPhysicalScale());
    EXPECT_NEAR(working[i].toDouble(), timing.aboveWorkingLift.value_or(0.0), 1e-9) << "row " << i;
    EXPECT_NEAR(nearSeat[i].toDouble(), timing.aboveNearSeat.value_or(0.0), 1e-9) << "row " << i;
    EXPECT_NEAR(rows["peakAngle"].toArray()[i].toDouble(), timing.peakAngle, 1e-9) << "row " << i;
    EXPECT_LT(working[i].toDouble(), nearSeat[i].toDouble()) << "row " << i;
    EXPECT_LT(nearSeat[i].toDouble(), closes[i].toDouble() - opens[i].toDouble()) << "row " << i;
    if (i > 0) {
      EXPECT_GT(working[i].toDouble(), working[i - 1].toDouble()) << "row " << i;
      EXPECT_GT(nearSeat[i].toDouble(), nearSeat[i - 1].toDouble()) << "row " << i;
    }
  }
}

TEST_F(LessonData, PartsComeInPaintingOrderAsPathsOrTheBentWire) {
  const QJsonArray parts = data()["parts"].toArray();
  ASSERT_EQ(parts.size(), qsizetype(partLayers().size()));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QJsonObject part = parts[i].toObject();
    EXPECT_EQ(part["name"].toString().toStdString(), partLayers()[size_t(i)].name);
    const bool bent = part["bent"].toBool();
    for (const QJsonValue value : part["items"].toArray()) {
      const QJsonObject item = value.toObject();
      EXPECT_EQ(item["d"].isString(), !bent) << part["name"].toString().toStdString();
      EXPECT_EQ(item["shift"].isArray(), bent);
      EXPECT_TRUE(item["fill"].isObject() || item["stroke"].isObject());
    }
  }
}

// The page replays each part's placement from the data alone, with its pose's values under
// the names the data gives; replayed here the same way, every rule must put every part where
// the painters put it.
TEST_F(LessonData, PlacementsReplayedFromTheDataMatchThePainters) {
  const QJsonArray parts = data()["parts"].toArray();
  for (const auto& [level, phase] : {std::pair{0, 0}, {1, 4}, {2, 5}, {2, 11}}) {
    const mech::Pose pose = mech::poseFor(level, phase);
    // The pose as the page's tables give it.
    const std::map<QString, double> angles{{"camAngle", pose.camAngle},
                                           {"rockerAngle", pose.rockerAngle},
                                           {"controlPieceAngle", pose.controlPieceAngle}};
    const std::map<QString, mech::Point> points{{"axle", pose.rockerRollerAxle}, {"roller", pose.roller}};
    const auto replay = [&](const QJsonObject& place) {
      QTransform t;
      if (place.contains("turn")) {
        const QJsonObject turn = place["turn"].toObject();
        const QJsonArray about = turn["about"].toArray();
        const auto angle = angles.find(turn["by"].toString());
        EXPECT_NE(angle, angles.end()) << turn["by"].toString().toStdString();
        if (angle == angles.end()) return t;
        t.translate(about[0].toDouble(), about[1].toDouble());
        t.rotate(angle->second - turn["less"].toDouble());
        t.translate(-about[0].toDouble(), -about[1].toDouble());
      } else if (place.contains("shift")) {
        const auto point = points.find(place["shift"].toString());
        EXPECT_NE(point, points.end()) << place["shift"].toString().toStdString();
        if (point != points.end()) t.translate(point->second.x, point->second.y);
      }
      return t;
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
      const PartLayer& layer = partLayers()[size_t(i)];
      const QJsonObject part = parts[i].toObject();
      if (part["bent"].toBool()) continue;
      const QTransform painted = placementTransform(layer.placement, pose);
      const QTransform replayed = replay(part["place"].toObject());
      for (const QPointF probe : {QPointF(0, 0), QPointF(100, 0), QPointF(0, 100)}) {
        const QPointF a = painted.map(probe), b = replayed.map(probe);
        EXPECT_NEAR(a.x(), b.x(), 1e-9) << layer.name << " level " << level << " phase " << phase;
        EXPECT_NEAR(a.y(), b.y(), 1e-9) << layer.name << " level " << level << " phase " << phase;
      }
    }
  }
}

// At each end of the scales the exporter accepts and of the slider's speeds, the page's
// curves of the largest lift rise through many of the readouts' last digits (too few, and
// the diagrams show stairs and the readouts stand still), and the accelerations and loads
// stay within the six digits and a sign the page's diagrams have room to label.
TEST(LessonDataAtTheEnds, CurvesStepFinelyAndStayWithinTheirLabels) {
  // The fewest is the velocity's at the smallest scale and idle: 47 steps of 0.01 m/s from
  // the largest closing to the largest opening speed.
  constexpr qint64 kFewestSteps = 40;
  constexpr double kRoomForLabels = 1e5;  // m/s² or N: "−100000" is the widest that fits
  for (const double mmPerPixel : {mech::kSmallestMillimetresPerPixel, mech::kLargestMillimetresPerPixel}) {
    const QJsonObject data =
        QJsonDocument::fromJson(tool::lessonData({mmPerPixel, mech::kLessonLowestEngineRpm})).object();
    const int angles = data["grid"].toObject()["angles"].toInt();
    const int lastRow = data["grid"].toObject()["settings"].toInt() - 1;
    const double unitRpm = data["speed"].toObject()["unitRpm"].toDouble();
    // [name, the value, whether its curve must step finely]
    std::vector<std::tuple<std::string, Shown, bool>> quantities;
    for (const char* name : {"lift", "velocity", "acceleration"})
      quantities.emplace_back(name, Shown(data["motion"].toObject()[name].toObject(), unitRpm), true);
    for (const QJsonValue load : data["loads"].toArray())
      quantities.emplace_back(load.toObject()["key"].toString().toStdString() + " load",
                              Shown(load.toObject(), unitRpm), false);
    const QJsonObject speed = data["speed"].toObject();
    for (const double rpm : {speed["lowest"].toDouble(), speed["highest"].toDouble()})
      for (const auto& [name, quantity, steps] : quantities) {
        const double unit = std::pow(10.0, quantity.digits());
        std::vector<qint64> curve;
        double largest = 0.0;
        for (int row = 0; row <= lastRow; ++row)
          for (int a = 0; a < angles; ++a) {
            const double v = quantity.at(size_t(row * angles + a), rpm);
            largest = std::max(largest, std::abs(v));
            if (row == lastRow) curve.push_back(std::llround(v * unit));
          }
        const auto [low, high] = std::minmax_element(curve.begin(), curve.end());
        const std::string where =
            name + " at " + std::to_string(mmPerPixel) + " mm/px, " + std::to_string(rpm) + " rpm";
        if (steps) {
          EXPECT_GE(*high - *low, kFewestSteps) << where;
        }
        EXPECT_LT(largest, kRoomForLabels) << where;
      }
  }
}

}  // namespace
}  // namespace velmirun
