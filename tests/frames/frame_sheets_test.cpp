// The contact sheet's layout and the lift plot's samples, as velmirun-frames writes them.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <locale>
#include <vector>

#include "charts/lift_plot.h"
#include "frames/frame_renderer.h"
#include "model/dynamics.h"
#include "model/forces.h"
#include "model/frame_slots.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "model/units.h"
#include "model/valve_motion.h"
#include "pictures/contact_sheet.h"
#include "tables/motion_table.h"
#include "tables/train_table.h"

namespace velmirun {
namespace {

// A flat picture whose colour names its slot.
QColor slotColour(int slot) { return QColor(slot * 4, 255 - slot * 4, (slot * 37) % 256); }

// Builds one flat picture per frame slot, lays them into a sheet, and checks that the cell at row
// `level`, column `phase` shows the picture of `frameSlot(level, phase)`. Each slot's picture has
// its own red value (slot × 4), so the colour alone tells which slot landed in a cell.
TEST(ContactSheet, EighteenPhasesAcrossAndOneRowPerLevel) {
  std::vector<QImage> pictures;
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    QImage picture(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    picture.fill(slotColour(slot));
    pictures.push_back(picture);
  }
  const QImage sheet = contactSheet(pictures);
  // The cell size comes from the sheet's size divided by its column and row counts. So the sampled
  // points only land right if the sheet has no margins that break that even split.
  const int cellWidth = sheet.width() / kSheetColumns;
  const int cellHeight = sheet.height() / kSheetRows;
  for (int level = 0; level < kSheetRows; ++level) {
    for (int phase = 0; phase < kSheetColumns; ++phase) {
      // Sampling each cell's centre keeps clear of any border or blur that scaling leaves at a
      // thumbnail's edges, where the flat colour might not hold exactly.
      const QPoint centre(phase * cellWidth + cellWidth / 2, level * cellHeight + cellHeight / 2);
      EXPECT_EQ(QColor(sheet.pixel(centre)), slotColour(frameSlot(level, phase)))
          << "level " << level << " phase " << phase;
    }
  }
  // Thumbnails keep the pictures' 4:3 shape.
  EXPECT_NEAR(double(cellWidth) / cellHeight, 4.0 / 3.0, 0.1);
}

// Expects one curve per lift level, each holding 360 samples indexed by whole cam degree. Four
// angles are spot-checked against the mechanism's own pose solution.
TEST(LiftPlot, OneCurvePerLevelSampledEveryDegree) {
  const std::vector<LiftCurve> curves = sampleLiftCurves();
  ASSERT_EQ(curves.size(), std::size_t(kLiftLevels));
  // Starting at zero means even the first curve must rise above zero. After that, each level's
  // highest lift must strictly exceed the one before, so the curves come in rising order.
  double previousTop = 0.0;
  for (const LiftCurve& curve : curves) {
    SCOPED_TRACE("level " + std::to_string(curve.level));
    ASSERT_EQ(curve.lift.size(), 360u);
    const double controlPiece = mechanism::controlPieceAngleForLevel(curve.level);
    // `curve.lift[angle]` relies on sample i being taken at i degrees; a sample taken at any other
    // angle would mismatch here.
    for (int angle : {0, 100, 138, 250})
      EXPECT_DOUBLE_EQ(curve.lift[angle], mechanism::solvePose(angle, controlPiece).screwDrop());
    const double top = *std::max_element(curve.lift.begin(), curve.lift.end());
    EXPECT_GT(top, previousTop);
    previousTop = top;
  }
}

// Checks that the valve opens between the cam angles of phases 0 and 1 and closes between those of
// phases 7 and 8, for every level.
TEST(LiftPlot, OpeningAndClosingAnglesLieBetweenTheRestAndOpenPhases) {
  for (int level = 0; level < kLiftLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const OpeningSpan span = openingSpan(level);
    EXPECT_GT(span.opens, mechanism::camAngleForPhase(0));
    EXPECT_LT(span.opens, mechanism::camAngleForPhase(1));
    EXPECT_GT(span.closes, mechanism::camAngleForPhase(7));
    EXPECT_LT(span.closes, mechanism::camAngleForPhase(8));
    const double controlPiece = mechanism::controlPieceAngleForLevel(level);
    // Probing 0.2° either side shows the span's ends are where the lift really changes. Just
    // outside, the screw drop must be exactly zero; just inside, it must be above zero.
    EXPECT_EQ(mechanism::solvePose(span.opens - 0.2, controlPiece).screwDrop(), 0.0);
    EXPECT_GT(mechanism::solvePose(span.opens + 0.2, controlPiece).screwDrop(), 0.0);
    EXPECT_GT(mechanism::solvePose(span.closes - 0.2, controlPiece).screwDrop(), 0.0);
    EXPECT_EQ(mechanism::solvePose(span.closes + 0.2, controlPiece).screwDrop(), 0.0);
  }
}

TEST(LiftPlot, DrawsOnAWhiteGroundWithTheThreeCurves) {
  const QImage plot = liftPlot(sampleLiftCurves());
  // The plot's size is fixed at 960 × 540, whatever the curves hold.
  EXPECT_EQ(plot.size(), QSize(960, 540));
  // The pixel at (2, 2) is taken as the background and must be pure white.
  EXPECT_EQ(QColor(plot.pixel(2, 2)), QColor(Qt::white));
  // Some pixels of each level's colour: the curves are there.
  const QColor colours[] = {QColor(80, 150, 230), QColor(235, 160, 40), QColor(200, 50, 60)};
  for (const QColor& colour : colours) {
    int count = 0;
    for (int y = 0; y < plot.height(); ++y)
      for (int x = 0; x < plot.width(); ++x) count += QColor(plot.pixel(x, y)) == colour;
    // More than 200 exact pixels per colour shows a drawn curve rather than a stray mark.
    EXPECT_GT(count, 200) << colour.name().toStdString();
  }
}

// The CSV's lines split into fields, header first.
std::vector<QList<QByteArray>> csvLines(const QByteArray& csv) {
  // There is no quoting: every comma starts a new field, and empty lines, such as the one after a
  // trailing newline, are dropped. This is what lets the locale test catch a decimal comma, which
  // would split a number into two fields.
  std::vector<QList<QByteArray>> lines;
  for (const QByteArray& line : csv.split('\n'))
    if (!line.isEmpty()) lines.push_back(line.split(','));
  return lines;
}

TEST(MotionTable, ReadBackItHoldsTheModelsValuesInTheUnitsItsHeaderNames) {
  // A scale and a speed away from the defaults, so a conversion left out shows.
  const mechanism::PhysicalScale scale{0.05, 4800.0};
  // The scale's 4800 engine rpm is halved for the camshaft and turned into degrees per second:
  // 4800 / 2 = 2400 cam rpm, and 2400 × 360 / 60 = 14400 cam degrees per second.
  const double camDegreesPerSecond = 4800.0 / 2.0 * 360.0 / 60.0;
  const std::vector<QList<QByteArray>> lines =
      csvLines(tool::motionTableCsv(tool::motionTable({0.0, 1.5, 2.0}, 7.5, scale)));
  // One header line plus 48 rows for each of the three settings; at a 7.5° step, 360 / 7.5 = 48.
  ASSERT_EQ(lines.size(), 1u + 3u * 48u);
  const QList<QByteArray>& header = lines.front();
  ASSERT_EQ(header.size(), 18);
  // Each unit is matched as a substring of its column's header. Column 10 is matched only on its
  // opening "(deg".
  for (const auto& [column, unit] : std::vector<std::pair<int, QByteArray>>{{1, "(cam deg)"},
                                                                            {2, "(crank deg)"},
                                                                            {3, "(mm)"},
                                                                            {4, "(mm/cam deg)"},
                                                                            {5, "(m/s)"},
                                                                            {7, "(m/s^2)"},
                                                                            {9, "(m/s^3)"},
                                                                            {10, "(deg"},
                                                                            {11, "per unit valve force"},
                                                                            {15, "(mm)"},
                                                                            {16, "(mm)"},
                                                                            {17, "(mm)"}})
    EXPECT_TRUE(header[column].contains(unit))
        << header[column].toStdString() << " lacks " << unit.toStdString();

  const auto near = [](double got, double want) {
    // A relative tolerance of 1e-10. Below a magnitude of 1 it becomes an absolute one, so values
    // near zero need not match to a vanishing relative error.
    return std::abs(got - want) <= 1e-10 * std::max(1.0, std::abs(want));
  };
  int shut = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const QList<QByteArray>& f = lines[i];
    ASSERT_EQ(f.size(), 18) << "line " << i;
    std::vector<double> v;
    for (const QByteArray& field : f) {
      bool ok = false;
      v.push_back(field.toDouble(&ok));
      ASSERT_TRUE(ok || (field.isEmpty() && v.size() == 11))
          << "line " << i << ": '" << field.toStdString() << "'";
    }
    const double setting = v[0], angle = v[1];
    // Rows run through all angles of one setting before the next. So row i (counting from 1) sits
    // at 7.5° × ((i − 1) mod 48); row 49, for example, starts the second setting again at 0°.
    EXPECT_DOUBLE_EQ(angle, 7.5 * double((i - 1) % 48));
    const mechanism::ValveMotion motion(mechanism::controlPieceAngleForSetting(setting));
    const mechanism::MotionPoint m = motion.at(angle);
    const mechanism::ForcePoint f2 = mechanism::forcesAt(motion, angle);
    // The pressure angle is left out exactly where the valve is shut.
    const bool open = angle > motion.opens() && angle < motion.closes();
    EXPECT_EQ(f[10].isEmpty(), !open) << "line " << i;
    // A shut row's empty field was read as 0. Putting in the model's pressure angle instead keeps
    // the column check below from failing on a value the table rightly left out.
    if (!open) {
      v[10] = f2.pressureAngle;
      ++shut;
    }
    // Every length is the model's value × 0.05 mm. Columns 5, 7 and 9 turn per-cam-degree rates
    // into per-second ones by the first, second and third power of cam degrees per second, then
    // divide by 1000 for millimetres to metres. For example, 1 unit per cam degree of velocity
    // gives 0.05 × 14400 / 1000 = 0.72 m/s.
    const double want[] = {setting,
                           angle,
                           2.0 * angle,
                           0.05 * m.lift,
                           0.05 * m.velocity,
                           0.05 * m.velocity * camDegreesPerSecond / 1000.0,
                           0.05 * m.acceleration,
                           0.05 * m.acceleration * std::pow(camDegreesPerSecond, 2) / 1000.0,
                           0.05 * m.jerk,
                           0.05 * m.jerk * std::pow(camDegreesPerSecond, 3) / 1000.0,
                           f2.pressureAngle,
                           f2.camLoad,
                           f2.guideLoad,
                           f2.rollerLoad,
                           0.05 * f2.camTorque,
                           0.05 * mechanism::smallestCamRadiusOfCurvature(),
                           0.05 * mechanism::kRollerRadius,
                           0.05 * mechanism::smallestConcaveCamRadius()};
    for (int c = 0; c < 18; ++c)
      EXPECT_PRED2(near, v[size_t(c)], want[c])
          << header[c].toStdString() << " at setting " << setting << ", " << angle << "°";
  }
  // More than 60 shut rows across the three settings, so the blank pressure-angle case is well
  // exercised and not met only at a few edge angles.
  EXPECT_GT(shut, 3 * 20);
}

// The train table's ten columns must follow the motion's 18 in the joined CSV. Their values must
// be the train model's loads at the scale's speed, 5200 rpm.
TEST(MotionTable, TrainColumnsHoldTheLoadsInMotionAtTheTablesSpeedAndScale) {
  // A scale, a speed and a spring away from the defaults, so an input left out shows.
  const mechanism::PhysicalScale scale{0.2, 5200.0};
  mechanism::TrainInputs inputs;
  inputs.springPreloadN = 260.0;
  inputs.rollerMassG = 50.0;
  const std::vector<double> settings{0.5, 2.0};
  const std::vector<QList<QByteArray>> lines = csvLines(tool::motionTableCsv(
      tool::motionTable(settings, 30.0, scale), tool::trainTable(settings, 30.0, scale, inputs)));
  // At a 30° step each setting has 360 / 30 = 12 rows, for two settings.
  ASSERT_EQ(lines.size(), 1u + 2u * 12u);
  const QList<QByteArray>& header = lines.front();
  ASSERT_EQ(header.size(), 28);
  EXPECT_EQ(header[17], "smallest concave radius of the cam (mm)") << "the motion's columns come first";
  for (const auto& [column, unit] : std::vector<std::pair<int, QByteArray>>{
           {18, "(N)"}, {21, "(N)"}, {23, "(MPa)"}, {25, "(MPa)"}, {26, "(N m)"}, {27, "(engine rpm)"}})
    EXPECT_TRUE(header[column].contains(unit))
        << header[column].toStdString() << " lacks " << unit.toStdString();

  // The expected trains get the table's millimetres per pixel copied into their inputs. The table
  // itself was handed the scale separately, so a table that ignored the scale would differ here.
  inputs.millimetresPerPixel = 0.2;
  const mechanism::TrainDynamics trains[] = {
      mechanism::TrainDynamics(mechanism::controlPieceAngleForSetting(settings[0]), inputs),
      mechanism::TrainDynamics(mechanism::controlPieceAngleForSetting(settings[1]), inputs)};
  // Float speed does not depend on the cam angle, so each setting's value is computed once and
  // compared on every row of its block.
  const double floatSpeeds[] = {trains[0].floatSpeed().engineRpm, trains[1].floatSpeed().engineRpm};
  for (size_t i = 1; i < lines.size(); ++i) {
    const QList<QByteArray>& f = lines[i];
    ASSERT_EQ(f.size(), 28) << "line " << i;
    const double setting = f[0].toDouble(), angle = f[1].toDouble();
    // Integer division picks the setting: rows 1 to 12 are block 0, rows 13 to 24 are block 1.
    const size_t block = (i - 1) / 12;
    ASSERT_EQ(setting, settings[block]);
    const mechanism::TrainDynamics& train = trains[block];
    const mechanism::DynamicPoint p = train.at(angle);
    const mechanism::ContactStresses stresses = train.stressesAt(p, 5200.0);
    // The ten expected train columns, in the order the CSV writes them from column 18 on.
    const double want[] = {p.valveLoad.at(5200.0),  p.camLoad.at(5200.0),   p.guideLoad.at(5200.0),
                           p.rollerLoad.at(5200.0), p.springMargin(5200.0), stresses.camMPa,
                           stresses.rollersMPa,     stresses.guideMPa,      p.torqueNm(5200.0),
                           floatSpeeds[block]};
    for (int c = 0; c < 10; ++c)
      EXPECT_NEAR(f[18 + c].toDouble(), want[c], 1e-9 * std::max(1.0, std::abs(want[c])))
          << header[18 + c].toStdString() << " at setting " << setting << ", " << angle << "°";
    // At rest the valve carries the spring's preload: the stronger spring shows.
    if (angle == 0.0) {
      // At 0° the valve is at rest, so its load must equal the 260 N preload exactly. This shows
      // the spring input was not replaced by a default.
      EXPECT_DOUBLE_EQ(f[18].toDouble(), 260.0);
    }
  }
}

TEST(MotionTable, SharedMotionsAndPosesGiveWhatEachSettingsOwnCallsGive) {
  // The table command and the lesson make each setting's motion once and read the motion,
  // the loads and the train from one set of poses per row; the rows must be the plain ones
  // to the bit, whatever the step.
  const mechanism::PhysicalScale scale{0.2, 5200.0};
  mechanism::TrainInputs inputs;
  inputs.springPreloadN = 180.0;
  const std::vector<double> settings{0.0, 0.95, 1.37, 2.0};
  // Compares the raw bits rather than the values. Unlike a floating-point equality, this tells +0
  // from −0 and accepts no rounding difference at all.
  const auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
  // 7.3 does not divide 360 evenly, so the rows' angles are irregular and the shared-pose path is
  // checked away from round grids.
  for (const double step : {1.0, 7.3}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const std::vector<mechanism::ValveMotion> motions = mechanism::motionsForSettings(settings);
    std::vector<mechanism::TrainMotion> trainMotions;
    // This overload takes the motions made once up front and fills `trainMotions` with one entry
    // per row. `trainTableOf` then reuses those entries rather than solving the poses again.
    const std::vector<tool::MotionRow> rows = tool::motionTable(settings, motions, step, scale, &trainMotions);
    const std::vector<tool::TrainRow> trainRows = tool::trainTableOf(motions, trainMotions, scale, inputs);
    // The shared path's CSV must be byte for byte the one the plain call writes.
    EXPECT_EQ(tool::motionTableCsv(rows), tool::motionTableCsv(tool::motionTable(settings, step, scale)));
    ASSERT_EQ(trainMotions.size(), rows.size());
    ASSERT_EQ(trainRows.size(), rows.size());

    // Each row against the plain calls: the setting's own motion and train, at the row's angle.
    mechanism::TrainInputs scaled = inputs;
    scaled.millimetresPerPixel = scale.millimetresPerPixel;
    // This assumes every setting gets the same number of rows, which the step alone decides.
    const size_t perSetting = rows.size() / settings.size();
    for (size_t s = 0; s < settings.size(); ++s) {
      const double controlPiece = mechanism::controlPieceAngleForSetting(settings[s]);
      const mechanism::ValveMotion own(controlPiece);
      const mechanism::TrainDynamics train(controlPiece, scaled);
      const double floatSpeed = train.floatSpeed().engineRpm;
      for (size_t i = 0; i < perSetting; ++i) {
        const size_t k = s * perSetting + i;
        // The angle is read from the row itself, so the check holds for a step that leaves uneven
        // angles.
        const double angle = rows[k].camAngle;
        // The setting's own motion, built fresh, is the reference the shared entries must match to
        // the bit.
        const mechanism::TrainMotion m = own.trainAt(angle);
        EXPECT_TRUE(same(trainMotions[k].pose.rockerAngle, m.pose.rockerAngle) &&
                    same(trainMotions[k].acceleration, m.acceleration) &&
                    same(trainMotions[k].rollerAcceleration.x, m.rollerAcceleration.x) &&
                    same(trainMotions[k].rollerAcceleration.y, m.rollerAcceleration.y))
            << "setting " << settings[s] << ", " << angle << "°";
        const mechanism::DynamicPoint p = train.at(angle);
        const mechanism::ContactStresses stresses = train.stressesAt(p, 5200.0);
        const tool::TrainRow& r = trainRows[k];
        const double got[] = {r.valveLoadN,      r.camLoadN,       r.guideLoadN,     r.rollerLoadN,
                              r.springMargin,    r.camStressMPa,   r.rollerStressMPa, r.guideStressMPa,
                              r.driveTorqueNm,   r.floatSpeedRpm};
        const double want[] = {p.valveLoad.at(5200.0),  p.camLoad.at(5200.0),   p.guideLoad.at(5200.0),
                               p.rollerLoad.at(5200.0), p.springMargin(5200.0), stresses.camMPa,
                               stresses.rollersMPa,     stresses.guideMPa,      p.torqueNm(5200.0),
                               floatSpeed};
        for (int c = 0; c < 10; ++c)
          EXPECT_TRUE(same(got[c], want[c]))
              << "column " << c << " at setting " << settings[s] << ", " << angle << "°: " << got[c] << " against "
              << want[c];
      }
    }
  }
}

// A decimal comma, as a German locale has, without needing that locale installed.
struct CommaDecimals : std::numpunct<char> {
  // Only the decimal point is overridden; grouping and every other numeric rule stay those of the
  // classic locale.
  char do_decimal_point() const override { return ','; }
};

TEST(MotionTable, DecimalPointsWhateverTheLocale) {
  const std::vector<tool::MotionRow> rows = tool::motionTable({2.0}, 12.5, mechanism::defaultPhysicalScale());
  const QByteArray plain = tool::motionTableCsv(rows);
  // `std::locale::global` returns the previous global locale, kept here to restore it. The new
  // locale takes ownership of the facet made with `new`.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  // A default-built QLocale holds the current default, so it can be set back afterwards.
  const QLocale qtBefore;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QByteArray german = tool::motionTableCsv(rows);
  // Both locales are restored before any expectation, so the tests that run after this one see the
  // usual locales whatever the result.
  QLocale::setDefault(qtBefore);
  std::locale::global(before);
  EXPECT_EQ(german, plain);
  // With a decimal comma, a number would split into two fields and a line would hold more than 18.
  for (const auto& fields : csvLines(german)) EXPECT_EQ(fields.size(), 18);
  // Without this check, a table holding only whole numbers would pass the two checks above without
  // ever writing a decimal separator.
  EXPECT_TRUE(german.contains('.')) << "the table has fractions, written with a point";
}

}  // namespace
}  // namespace velmirun
