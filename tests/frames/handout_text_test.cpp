// The handout's words as a reader's PDF tool reads them: every figure the new pages quote is
// the model's own (computed here straight from the model, or read off the train table), at
// a handout speed other than the worked example's, so a figure taken at the wrong speed,
// setting or scale shows.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "frames/part_layers.h"
#include "handout/handout.h"
#include "handout/schematic.h"
#include "model/dynamics.h"
#include "model/fixed_cam.h"
#include "model/forces.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/valve_motion.h"
#include "model/valve_timing.h"
#include "tables/train_table.h"

namespace {

namespace mech = velmirun::mechanism;
namespace tool = velmirun::tool;

// The handout is written at this speed, which differs from the worked example's, so a figure
// computed at the wrong one of the two speeds shows.
constexpr double kHandoutRpm = 12000.0;  // anything but the worked example's speed
constexpr double kExampleRpm = 6000.0;
constexpr double kExampleSetting = 2.0;
// The handout's page count. The page constants below count back from the last page: exercises on
// 12, worked example on 11, fixed cam on 10, dynamics chart on 9.
constexpr int kPages = 12;
// The pages from the end: the train in motion as a chart after the other diagrams, the fixed
// cam, the worked example, and the exercises last.
constexpr int kDynamicsChartPage = kPages - 3;
constexpr int kFixedCamPage = kPages - 2;
constexpr int kWorkedPage = kPages - 1;

// A number as the handout prints it.
QString printed(double value, int decimals) {
  // Fixed decimals, with a hyphen turned into U+2212, the minus sign the handout prints.
  return QString::number(value, 'f', decimals).replace('-', QChar(0x2212));
}

class HandoutText : public ::testing::Test {
protected:
  // Runs once for all the suite's tests: it writes the handout at `kHandoutRpm` into a temporary
  // folder and keeps each page's text. A failed ASSERT here leaves the function early, with
  // whatever pages were read so far.
  static void SetUpTestSuite() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Without pdftotext, `pages_` stays empty and `SetUp` skips every test.
    if (pdftotext.isEmpty()) return;
    dir_ = new QTemporaryDir;
    const QString path = dir_->filePath("handout.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(tool::writeHandout(file, error, {mech::kDefaultMillimetresPerPixel, kHandoutRpm}))
        << error.toStdString();
    file.close();
    // Going one page past `kPages` captures an extra page if one exists, so the page-count test
    // can catch it.
    for (int page = 1; page <= kPages + 1; ++page) {
      QProcess process;
      process.start(pdftotext, {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
      ASSERT_TRUE(process.waitForFinished(120000));
      // pdftotext exits non-zero for a page past the end, which ends the loop.
      if (process.exitCode() != 0) break;  // past the last page
      // Words as one line, the typesetter's ligatures spelt out.
      QString text = QString::fromUtf8(process.readAllStandardOutput());
      text.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl").replace(QChar(0xFB00), "ff");
      // `simplified` folds line breaks and runs of spaces into single spaces, so phrases wrapped
      // across lines in the PDF still match.
      pages_.push_back(text.simplified());
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    pages_.clear();
  }
  void SetUp() override {
    if (pages_.empty()) GTEST_SKIP() << "pdftotext missing (poppler-utils)";
  }

  // Pages are numbered from 1, as in the PDF.
  static const QString& page(int number) { return pages_[size_t(number - 1)]; }
  static void expectOn(int number, const QStringList& phrases) {
    for (const QString& phrase : phrases)
      EXPECT_TRUE(page(number).contains(phrase)) << "page " << number << " lacks '" << phrase.toStdString()
                                                 << "' in: " << page(number).toStdString();
  }
  // The number printed right after `before` on a page.
  static double numberAfter(int number, const QString& before) {
    // After the escaped text, optional whitespace, then an optional minus sign (U+2212 or ASCII),
    // digits, and an optional fraction.
    const QRegularExpression pattern(QRegularExpression::escape(before) + "\\s*([−-]?[0-9]+(\\.[0-9]+)?)");
    const QRegularExpressionMatch match = pattern.match(page(number));
    EXPECT_TRUE(match.hasMatch()) << "page " << number << " lacks '" << before.toStdString() << "'";
    // On a failed match, the expectation above records the failure and the empty capture turns
    // into 0.
    return match.captured(1).replace(QChar(0x2212), '-').toDouble();
  }

  // Static, so the one PDF and its page texts are shared by every test in the suite.
  static inline QTemporaryDir* dir_ = nullptr;
  static inline std::vector<QString> pages_;
};

TEST_F(HandoutText, PagesComeInTheirOrderWithTheExercisesAndAnswersLast) {
  ASSERT_EQ(int(pages_.size()), kPages);
  const QStringList titles = tool::handoutPageTitles();
  ASSERT_EQ(titles.size(), kPages);
  // Each page must contain its title, in the order `handoutPageTitles` gives them.
  for (int i = 0; i < kPages; ++i) EXPECT_TRUE(page(i + 1).contains(titles[i])) << titles[i].toStdString();
  expectOn(2, {"No lash.", "Rigid parts.", "The valve and its spring are not drawn.",
               "Float:", "and jerk:", "Pressure angle:", "Radius of curvature:"});
  expectOn(kPages, {"Questions", "Answers", "1. ", "2. ", "3. "});
}

// The schematic names the parts by the part layers' labels, so a part renamed or added there
// is renamed or named on the page too; its features follow the part they belong to.
TEST_F(HandoutText, SchematicNamesEveryLabelledPartByItsLayerAndEachFeatureAfterItsPart) {
  QStringList parts;
  // Layers without a label are left out. The labels are lowercased to match the schematic's names.
  for (const velmirun::PartLayer& layer : velmirun::partLayers())
    if (layer.label) parts << QString(layer.label).toLower();
  const struct {
    const char* feature;
    const char* part;
  } features[] = {
      {"base circle", "cam"},          {"nose", "cam"},
      {"adjusting screw", "rocker"},   {"pivot (roller's rest centre)", "control piece"},
      {"guide face", "control piece"},
  };
  const QStringList names = tool::schematicPartNames();
  // The schematic must name exactly the labelled parts plus the five features, nothing more.
  ASSERT_EQ(names.size(), parts.size() + qsizetype(std::size(features)));
  QStringList partsNamed;
  for (const QString& name : names)
    if (parts.contains(name)) partsNamed << name;
  // Filtering the names down to the part names must give the layers' labels in the same order.
  EXPECT_EQ(partsNamed, parts) << "each labelled layer once, in painting order";
  for (const auto& row : features) {
    const qsizetype at = names.indexOf(row.feature);
    ASSERT_GE(at, 0) << row.feature;
    qsizetype part = at;
    while (part > 0 && !parts.contains(names[part])) --part;
    EXPECT_EQ(names[part].toStdString(), row.part) << row.feature;
  }
  // Every name the schematic gives must appear in page 1's text.
  expectOn(1, names);
}

TEST_F(HandoutText, AssumptionsQuoteTheModel) {
  const mech::PhysicalScale scale{mech::kDefaultMillimetresPerPixel, kHandoutRpm};
  QStringList phrases;
  for (const double setting : {2.0, 0.0}) {
    const double cp = mech::controlPieceAngleForSetting(setting);
    // The pose at the motion's peak angle gives both the peak lift and the sideways slide quoted
    // for the highest and lowest settings.
    const mech::Pose peak = mech::solvePose(mech::ValveMotion(cp).peakAngle(), cp);
    phrases << printed(scale.liftMm(peak.screwDrop()), 2) + " mm"
            << printed(scale.liftMm(std::abs(peak.screwSlide())), 2) + " mm toward the rocker's eye";
  }
  mech::TrainInputs inputs;
  mech::TrainInputs bare = inputs;
  // With the roller spring's preload and rate set to zero, the float speed is the one the page
  // quotes "without it".
  bare.rollerSpringPreloadN = bare.rollerSpringRateNPerMm = 0.0;
  const double lowest = mech::controlPieceAngleForSetting(0.0);
  phrases << printed(mech::TrainDynamics(lowest, inputs).floatSpeed().engineRpm, 0) +
                 " rpm with the small spring"
          << printed(mech::TrainDynamics(lowest, bare).floatSpeed().engineRpm, 0) + " rpm without it"
          << "radius " + printed(scale.liftMm(mech::kCamBaseRadius), 2) + " mm"
          << "rises by " + printed(scale.liftMm(mech::kCamNoseReach - mech::kCamBaseRadius), 2) + " mm"
          << printed(2 * mech::kCamEventHalfAngle, 1) + "° of cam"
          << "smallest is " + printed(scale.liftMm(mech::smallestCamRadiusOfCurvature()), 2) + " mm"
          << "camshaft turns " + printed(scale.camDegreesPerSecond(), 0) + " cam degrees per second"
          << "engine " + printed(kHandoutRpm, 0) + " rpm";
  expectOn(2, phrases);
}

TEST_F(HandoutText, FixedCamChartStatesBothTimingsAndItsLaw) {
  const mech::PhysicalScale scale{mech::kDefaultMillimetresPerPixel, kHandoutRpm};
  const mech::ValveMotion motion(mech::controlPieceAngleForSetting(2.0));
  // The fixed cam is matched to the setting-2 motion at the working lift, converted from
  // millimetres to pixels by the handout's scale.
  const mech::FixedCam fixed = mech::fixedCamMatching(motion, scale.liftPx(mech::kWorkingLiftMm));
  const mech::SettingTiming timing = mech::settingTiming(2.0, scale);
  const auto deg = [](double v) { return printed(v, 1) + "°"; };
  // The page must quote the model's timing and the fixed cam's timing side by side, each to one
  // decimal place.
  expectOn(kFixedCamPage, {"opens " + deg(timing.opens) + ", closes " + deg(timing.closes),
               "opens " + deg(fixed.opens()) + ", closes " + deg(fixed.closes()),
               deg(fixed.seatDuration()) + " at the seat", "for the same " + deg(*timing.aboveWorkingLift),
               "both peak at " + printed(timing.peakLiftMm, 2) + " mm", "model's own motion law",
               deg(fixed.halfAngle) + " either side of the peak", "valve lift, mm", "cam angle, cam degrees",
               "crank degrees"});
}

// The chart of the train in motion, after the other diagrams: its inputs, its three speeds
// (the chart's own middle one, as no train options were given) and the model's float speed,
// in the chart and in its caption.
TEST_F(HandoutText, DynamicsChartStatesItsInputsSpeedsAndTheModelsFloatSpeed) {
  mech::TrainInputs inputs;
  // Default inputs at the example setting: the chart is drawn with no train options given.
  const mech::TrainDynamics::Float first =
      mech::TrainDynamics(mech::controlPieceAngleForSetting(kExampleSetting), inputs).floatSpeed();
  const QString floats = "floats first at " + printed(first.engineRpm, 0) + " rpm";
  expectOn(kDynamicsChartPage,
           {"Loads in motion, float speed and contact stress", floats,
            "Valve spring " + printed(inputs.springPreloadN, 0) + " N closed, " +
                printed(inputs.springRateNPerMm, 0) + " N/mm",
            printed(mech::kIdleEngineRpm, 0) + " rpm, idle", printed(mech::kBriskEngineRpm, 0) + " rpm",
            printed(mech::kHighestEngineRpm, 0) + " rpm, highest", "load, N", "cam angle, cam degrees",
            "peak Hertz pressure, MPa", "lift setting", "Limits:", "rigid train without lash"});
  // The float phrase must appear exactly twice, once in the chart and once in its caption.
  EXPECT_EQ(page(kDynamicsChartPage).count(floats), 2) << page(kDynamicsChartPage).toStdString();
}

TEST_F(HandoutText, WorkedExampleIsTheModelsTrainAtItsOwnSpeed) {
  mech::TrainInputs inputs;
  const mech::TrainDynamics train(mech::controlPieceAngleForSetting(kExampleSetting), inputs);
  // The worked example is figured at 6000 rpm even though the handout was written at 12000. Every
  // figure below is therefore taken at `kExampleRpm`.
  const mech::Lowest margin = train.smallestSpringMargin(kExampleRpm);
  const mech::DynamicPoint worst = train.at(margin.camAngle);
  const mech::TrainDynamics::Float first = train.floatSpeed();
  const mech::ContactStresses stresses = train.peakStresses(kExampleRpm);
  const mech::TrainDynamics::Torque torque = train.torque(kExampleRpm);
  expectOn(kWorkedPage, {"margin is " + printed(worst.valveLoad.at(kExampleRpm), 1) + " / " +
                    printed(worst.springForceN, 1) + " = " + printed(margin.value, 3),
                "smallest at " + printed(margin.camAngle, 1) + "° cam",
                "reaches zero at " + printed(mech::vanishingSpeed(worst.valveLoad), 0) + " rpm",
                printed(first.camAngle, 1) + "° cam and " + printed(first.engineRpm, 0) + " rpm",
                "cam on roller " + printed(stresses.camMPa, 0) + " MPa",
                "between the rollers " + printed(stresses.rollersMPa, 0) + " MPa",
                "guide face " + printed(stresses.guideMPa, 0) + " MPa",
                "up to " + printed(torque.peakNm, 2) + " N m, at " + printed(torque.peakAngle, 1) + "° cam",
                printed(torque.meanNm, 3) + " N m, or " + printed(torque.powerW, 1) + " W",
                printed(inputs.valveSideMassKg() * 1000.0, 1) + " g move with the valve",
                "engine " + printed(kExampleRpm, 0) + " rpm, camshaft " +
                    printed(train.camRadiansPerSecond(kExampleRpm), 1) + " rad/s"});

  // The same figures as the train table gives them at that speed, on a half-degree grid.
  const std::vector<tool::TrainRow> rows =
      tool::trainTable({kExampleSetting}, 0.5, {mech::kDefaultMillimetresPerPixel, kExampleRpm}, inputs);
  // Starting extremes that any row will replace, so the loop keeps the table's highest cam stress
  // and torque and its lowest margin.
  double camStress = 0.0, peakTorque = -1e300, lowestMargin = 1e300;
  for (const tool::TrainRow& row : rows) {
    camStress = std::max(camStress, row.camStressMPa);
    peakTorque = std::max(peakTorque, row.driveTorqueNm);
    lowestMargin = std::min(lowestMargin, row.springMargin);
  }
  // Each tolerance fits the printed precision and the half-degree grid's sampling error: 0.5 MPa
  // for whole MPa, 0.005 N m for two decimals, 0.002 for the three-decimal margin.
  EXPECT_NEAR(numberAfter(kWorkedPage, "cam on roller"), camStress, 0.5);
  EXPECT_NEAR(numberAfter(kWorkedPage, "supplies up to"), peakTorque, 0.005);
  EXPECT_NEAR(numberAfter(kWorkedPage, "The margin is " + printed(worst.valveLoad.at(kExampleRpm), 1) + " / " +
                                  printed(worst.springForceN, 1) + " ="),
              lowestMargin, 0.002);
  // Float speed is the same on every row, so the first row is enough.
  const double tableFloat = rows.front().floatSpeedRpm;
  EXPECT_TRUE(page(kWorkedPage).contains(printed(tableFloat, 0) + " rpm")) << tableFloat;
}

TEST_F(HandoutText, AnswersAreWorkedFromTheQuestionsFigures) {
  const mech::PhysicalScale scale{mech::kDefaultMillimetresPerPixel, kHandoutRpm};
  const mech::TimingChange change = mech::timingChange(scale);
  const double seat = change.highest.seatDuration;
  // The loss is the highest setting's time above the working lift minus the lowest's; both
  // durations must be present.
  const double lost = *change.highest.aboveWorkingLift - *change.lowest.aboveWorkingLift;
  const mech::TrainDynamics train(mech::controlPieceAngleForSetting(kExampleSetting));
  const mech::Lowest margin = train.smallestSpringMargin(kExampleRpm);
  const mech::TrainDynamics::Torque torque = train.torque(kExampleRpm);
  expectOn(kPages,
           {printed(seat, 1) + "° cam", printed(mech::crankDegrees(seat), 1) + "° crank",
            "loses " + printed(lost, 1) + "° cam, " + printed(mech::crankDegrees(lost), 1) + "° crank",
            "smallest margin is " + printed(margin.value, 3),
            printed(mech::vanishingSpeed(train.at(margin.camAngle).valveLoad), 0) + " rpm",
            printed(torque.powerW, 1) + " W"});
  // Worked on the printed figures, each answer comes out as printed.
  const double shownMargin = numberAfter(kPages, "smallest margin is");
  // The answer's speed must equal 6000 / √(1 − margin) worked from the printed margin, within 10
  // rpm. For example, a margin of 0.250 gives 6000 / √0.75 ≈ 6928 rpm.
  EXPECT_NEAR(numberAfter(kPages, "√" + printed(1.0 - shownMargin, 3) + " ="),
              kExampleRpm / std::sqrt(1.0 - shownMargin), 10.0);
  const double shownTorque = numberAfter(kPages, "torque averages");
  const double shownSpeed = numberAfter(kPages, "half the engine speed:");
  // The camshaft speed in rad/s is the engine rpm divided by crank turns per cam turn, then × 2π /
  // 60.
  EXPECT_NEAR(shownSpeed, kExampleRpm / mech::kCrankTurnsPerCamTurn * 2 * std::numbers::pi / 60, 0.05);
  // The printed power must equal the printed mean torque times the printed camshaft speed, within
  // 0.5 W.
  EXPECT_NEAR(numberAfter(kPages, "rad/s ="), shownTorque * shownSpeed, 0.5);
}

}  // namespace
