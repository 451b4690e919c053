// The parts as recorded shapes and the lesson page's tables: what the recording keeps and
// refuses, that the recorded layers replayed make the vector painter's picture, and that
// the tables carry the model's values as the motion table writes them.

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
  for (const char* name : {"lift", "velocity", "acceleration", "pressureAngle"})
    EXPECT_EQ(table("motion", name, 4).size(), size_t(rows * angles)) << name;
  const QJsonObject spring = data()["spring"].toObject();
  EXPECT_EQ(table("spring", "wires", 2).size(),
            size_t(spring["settings"].toInt() * spring["spanWires"].toInt() * spring["points"].toInt() * 2));
}

TEST_F(LessonData, MotionValuesAreTheTablesRoundedToTheShownDigit) {
  const std::vector<qint64> lift = table("motion", "lift", 4);
  const std::vector<qint64> pressure = table("motion", "pressureAngle", 4);
  for (const double setting : {0.0, 0.35, 1.0, 2.0}) {
    const auto rows = tool::motionTable({setting}, 1.0, mech::defaultPhysicalScale());
    const int row = int(std::lround(setting / tool::kLessonSettingStep));
    for (const int angle : {0, 59, 100, 135, 211, 300}) {
      const size_t at = size_t(row * 360 + angle);
      EXPECT_EQ(lift[at], std::llround(rows[size_t(angle)].liftMm * 100)) << setting << " " << angle;
      EXPECT_NEAR(double(pressure[at]) / 10, std::abs(rows[size_t(angle)].pressureAngle), 0.05 + 1e-9);
    }
  }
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

// At each corner of the scales and speeds the exporter accepts, the page's curves of the
// largest lift rise through many of the readouts' last digits (too few, and the diagrams
// show stairs and the readouts stand still), and the accelerations stay within the six
// digits and a sign the page's diagrams have room to label.
TEST(LessonDataAtTheEnds, CurvesStepFinelyAndStayWithinTheirLabels) {
  constexpr qint64 kFewestSteps = 50;
  constexpr double kRoomForAccelerationLabels = 1e5;  // m/s²: "−100000" is the widest that fits
  for (const double mmPerPixel : {mech::kSmallestMillimetresPerPixel, mech::kLargestMillimetresPerPixel})
    for (const double rpm : {mech::kIdleEngineRpm, mech::kHighestEngineRpm}) {
      const QJsonObject data = QJsonDocument::fromJson(tool::lessonData({mmPerPixel, rpm})).object();
      const int angles = data["grid"].toObject()["angles"].toInt();
      const int lastRow = data["grid"].toObject()["settings"].toInt() - 1;
      const QJsonObject units = data["units"].toObject();
      for (const char* name : {"lift", "velocity", "acceleration"}) {
        const QByteArray raw = QByteArray::fromBase64(data["motion"].toObject()[name].toString().toLatin1());
        ASSERT_EQ(raw.size(), qsizetype(sizeof(qint32)) * angles * (lastRow + 1)) << name;
        std::vector<qint64> curve;
        for (int a = 0; a < angles; ++a)
          curve.push_back(
              qFromLittleEndian<qint32>(raw.constData() + sizeof(qint32) * size_t(lastRow * angles + a)));
        const auto [low, high] = std::minmax_element(curve.begin(), curve.end());
        const std::string where = std::string(name) + " at " + std::to_string(mmPerPixel) + " mm/px, " +
                                  std::to_string(rpm) + " rpm";
        EXPECT_GE(*high - *low, kFewestSteps) << where;
        if (std::string(name) == "acceleration") {
          const double unit = std::pow(10.0, units["accelerationDigits"].toInt());
          EXPECT_LT(double(std::max(-*low, *high)) / unit, kRoomForAccelerationLabels) << where;
        }
      }
    }
}

}  // namespace
}  // namespace velmirun
