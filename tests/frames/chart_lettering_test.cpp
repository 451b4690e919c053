// Every label on the charts stands whole and apart: each chart is painted on a device that
// only records where its text falls, measured with the font's own metrics, at the engine
// speeds and the millimetres per pixel the exporter accepts at both ends.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/diagrams.h"
#include "charts/plot_axes.h"
#include "handout/handout.h"
#include "handout/schematic.h"
#include "model/dynamics.h"
#include "model/lift_setting.h"
#include "model/units.h"

namespace {

namespace mech = velmirun::mechanism;
namespace tool = velmirun::tool;

struct PlacedText {
  QString text;
  QRectF box;        // ink bounds on the device
  bool cut = false;  // the painter's clip took part of it away
};

// Draws nothing; writes down every piece of text with its ink bounds.
class TextRecorder : public QPaintEngine {
public:
  TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    if (item.text().trimmed().isEmpty()) return;
    const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at);
    const bool cut = painter()->hasClipping() &&
                     !painter()->clipBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink);
    texts.push_back({item.text(), painter()->combinedTransform().mapRect(ink), cut});
  }
  std::vector<PlacedText> texts;
};

class TextDevice : public QPaintDevice {
public:
  explicit TextDevice(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &recorder; }
  mutable TextRecorder recorder;

protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

private:
  QSize size_;
};

std::vector<PlacedText> lettering(QSize size, const tool::Drawing& paint) {
  TextDevice device(size);
  QPainter painter(&device);
  paint(painter);
  painter.end();
  return device.recorder.texts;
}

std::string describe(const PlacedText& t) {
  const QRectF& b = t.box;
  return QString("'%1' at %2,%3 %4×%5")
      .arg(t.text)
      .arg(b.x())
      .arg(b.y())
      .arg(b.width())
      .arg(b.height())
      .toStdString();
}

// Whole, inside the drawing, and clear of every other label.
void expectLegible(const std::vector<PlacedText>& texts, QSize size, const std::string& where) {
  ASSERT_FALSE(texts.empty()) << where;
  const QRectF drawing = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-0.5, -0.5, 0.5, 0.5);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_FALSE(texts[i].cut) << where << ": cut off: " << describe(texts[i]);
    EXPECT_TRUE(drawing.contains(texts[i].box)) << where << ": outside the drawing: " << describe(texts[i]);
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const QRectF overlap = texts[i].box.intersected(texts[j].box);
      EXPECT_FALSE(overlap.width() > 0.5 && overlap.height() > 0.5)
          << where << ": " << describe(texts[i]) << " runs into " << describe(texts[j]);
    }
  }
}

struct Speed {
  double millimetresPerPixel;
  double engineRpm;
};

class ChartLettering : public ::testing::TestWithParam<Speed> {};

TEST_P(ChartLettering, EveryLabelIsWholeInsideTheDrawingAndClearOfTheOthers) {
  const mech::PhysicalScale scale{GetParam().millimetresPerPixel, GetParam().engineRpm};
  // The train in motion at this speed too, as when the command line gives it.
  for (const tool::Diagram& diagram : tool::diagrams(scale, {mech::TrainInputs{}, scale.engineRpm})) {
    const std::string where = QString("%1 at %2 mm/px, %3 rpm")
                                  .arg(diagram.name)
                                  .arg(scale.millimetresPerPixel)
                                  .arg(scale.engineRpm)
                                  .toStdString();
    expectLegible(lettering(diagram.size, diagram.paint), diagram.size, where);
  }
  expectLegible(lettering(tool::kSchematicPageSize, [&](QPainter& p) { tool::paintSchematicPage(p, scale); }),
                tool::kSchematicPageSize, "the principle page");
  // The handout's pages of its own, whose figures grow with the scale: the words, the fixed
  // cam, the train in motion and the exercises.
  for (const tool::Diagram& page : tool::handoutPages(scale)) {
    if (!QStringList{"assumptions", "fixed-cam", "train-in-motion", "exercises"}.contains(page.name)) continue;
    const std::string where = QString("handout page %1 at %2 mm/px, %3 rpm")
                                  .arg(page.name)
                                  .arg(scale.millimetresPerPixel)
                                  .arg(scale.engineRpm)
                                  .toStdString();
    expectLegible(lettering(page.size, page.paint), page.size, where);
  }
}

// The train in motion drawn for the train and speed it is given, at the ends of what the
// command line accepts: every label legible, every input stated, the three speeds in the
// legend, and the float speed the model gives that train, in the chart and in its caption.
TEST(DynamicsChart, StatesTheModelsFloatSpeedForTheTrainItIsGiven) {
  const auto with = [](auto change) {
    mech::TrainInputs inputs;
    change(inputs);
    return inputs;
  };
  const struct {
    const char* name;
    mech::TrainInputs train;
    double engineRpm;
  } cases[] = {
      {"defaults", {}, mech::kBriskEngineRpm},
      {"stronger spring", with([](mech::TrainInputs& t) { t.springPreloadN = 300.0; }), mech::kBriskEngineRpm},
      {"heavier valve", with([](mech::TrainInputs& t) { t.valveMassG = 90.0; }), mech::kRatedEngineRpm},
      {"stiffest spring", with([](mech::TrainInputs& t) { t.springPreloadN = 5000.0, t.springRateNPerMm = 1000.0; }),
       mech::kHighestEngineRpm},
      {"no spring", with([](mech::TrainInputs& t) { t.springPreloadN = 0.0, t.springRateNPerMm = 0.0; }),
       mech::kIdleEngineRpm},
      {"heaviest parts", with([](mech::TrainInputs& t) {
         t.valveMassG = t.rollerMassG = 1000.0;
         t.frictionCoefficient = 0.2;
       }),
       3000.0},
  };
  const mech::PhysicalScale scale = mech::defaultPhysicalScale();
  const QRegularExpression floatPhrase("floats first at (\\d+) rpm");
  std::vector<double> stated;  // by case, the chart's float speed; NaN where it states none
  for (const auto& c : cases) {
    const tool::DynamicsInputs inputs{c.train, c.engineRpm};
    const std::vector<tool::Diagram> all = tool::diagrams(scale, inputs);
    const auto chart = std::find_if(all.begin(), all.end(), [](const tool::Diagram& d) { return d.name == "dynamics"; });
    ASSERT_NE(chart, all.end());
    const std::vector<PlacedText> texts = lettering(chart->size, chart->paint);
    expectLegible(texts, chart->size, c.name);
    QStringList words;
    for (const PlacedText& t : texts) words << t.text;
    const QString text = words.join(' ').simplified();

    mech::TrainInputs train = c.train;
    train.millimetresPerPixel = scale.millimetresPerPixel;
    const mech::TrainDynamics::Float first =
        mech::TrainDynamics(mech::controlPieceAngleForSetting(mech::kHighestLiftSetting), train).floatSpeed();
    const QRegularExpressionMatch match = floatPhrase.match(text);
    if (std::isfinite(first.engineRpm) && first.engineRpm > 0.0) {
      ASSERT_TRUE(match.hasMatch()) << c.name << ": " << text.toStdString();
      EXPECT_EQ(match.captured(1).toDouble(), std::round(first.engineRpm)) << c.name;
      EXPECT_TRUE(text.contains(tool::contactText(first.contact))) << c.name;
      EXPECT_TRUE(chart->caption.contains(match.captured(0))) << c.name << ": " << chart->caption.toStdString();
      stated.push_back(match.captured(1).toDouble());
    } else {
      EXPECT_FALSE(match.hasMatch()) << c.name;
      EXPECT_TRUE(text.contains(std::isfinite(first.engineRpm) ? "not held even at standstill" : "no contact ever opens"))
          << c.name << ": " << text.toStdString();
      stated.push_back(std::nan(""));
    }
    for (const QString& input :
         {QString("valve %1 g").arg(tool::tickText(train.valveMassG)),
          QString("intermediate roller %1 g").arg(tool::tickText(train.rollerMassG)),
          QString("Valve spring %1 N closed, %2 N/mm").arg(tool::tickText(train.springPreloadN), tool::tickText(train.springRateNPerMm)),
          QString("%1 N at rest, %2 N/mm").arg(tool::tickText(train.rollerSpringPreloadN), tool::tickText(train.rollerSpringRateNPerMm)),
          QString("Rollers %1 mm wide").arg(tool::tickText(train.rollerWidthMm)),
          QString("rolling loss %1 of the cam load").arg(tool::tickText(train.frictionCoefficient)),
          QString("Scale %1 mm per picture pixel").arg(tool::tickText(scale.millimetresPerPixel))})
      EXPECT_TRUE(text.contains(input)) << c.name << " lacks '" << input.toStdString() << "'";
    const std::vector<double> speeds = tool::dynamicsChartSpeeds(c.engineRpm);
    ASSERT_EQ(speeds.size(), 3u) << c.name;
    EXPECT_TRUE(std::is_sorted(speeds.begin(), speeds.end()) && speeds[0] < speeds[1] && speeds[1] < speeds[2]);
    EXPECT_NE(std::find(speeds.begin(), speeds.end(), c.engineRpm), speeds.end()) << c.name;
    for (const double rpm : speeds)
      EXPECT_TRUE(text.contains(QString("%1 rpm").arg(rpm))) << c.name << " does not name " << rpm << " rpm";
  }
  // A stronger valve spring holds the train to a higher speed, a heavier valve to a lower one.
  EXPECT_GT(stated[1], stated[0]);
  EXPECT_LT(stated[2], stated[0]);
}

// The handout's pages as the PDF lays them out: every chart shrunk onto A4, and each caption
// in the room it needs under its drawing.
TEST(HandoutLettering, EveryPageIsLegibleWithItsWholeCaption) {
  const QRectF area = tool::handoutPrintArea();
  const QSize size = area.size().toSize();
  for (const double rpm : {1000.0, 12000.0})
    for (const tool::Diagram& page : tool::handoutPages({mech::kDefaultMillimetresPerPixel, rpm})) {
      const std::string where = QString("handout page '%1' at %2 rpm").arg(page.title).arg(rpm).toStdString();
      expectLegible(lettering(size, [&](QPainter& p) { tool::paintHandoutPage(p, page, area); }), size,
                    where);
    }
}

// The default scale across the speeds, every corner of the scales and speeds the exporter
// accepts, and scales far past them, which the charts' factored labels still letter whole.
INSTANTIATE_TEST_SUITE_P(SpeedsAndScales, ChartLettering,
                         ::testing::Values(Speed{mech::kDefaultMillimetresPerPixel, 1000},
                                           Speed{mech::kDefaultMillimetresPerPixel, 3000},
                                           Speed{mech::kDefaultMillimetresPerPixel, 6000},
                                           Speed{mech::kDefaultMillimetresPerPixel, 12000},
                                           Speed{mech::kSmallestMillimetresPerPixel, mech::kIdleEngineRpm},
                                           Speed{mech::kSmallestMillimetresPerPixel, mech::kHighestEngineRpm},
                                           Speed{mech::kLargestMillimetresPerPixel, mech::kIdleEngineRpm},
                                           Speed{mech::kLargestMillimetresPerPixel, mech::kHighestEngineRpm},
                                           Speed{0.001, 1000}, Speed{0.001, 12000}, Speed{10.0, 1000},
                                           Speed{10.0, 12000}),
                         [](const ::testing::TestParamInfo<Speed>& speed) {
                           return QString("%1_mm_per_px_%2_rpm")
                               .arg(speed.param.millimetresPerPixel)
                               .arg(speed.param.engineRpm)
                               .replace('.', '_')
                               .toStdString();
                         });

// The rule itself: short labels, and the factor named once in the title.
TEST(TickLabels, LargeAndSmallValuesAreShownDividedByAPowerOfTenTheTitleNames) {
  const struct {
    std::vector<double> values;
    int exponent;
    QStringList texts;
  } cases[] = {
      {{-0.2, 0.0, 0.2, 0.4}, 0, {"−0.2", "0", "0.2", "0.4"}},
      {{0.0, 2500.0, 5000.0}, 0, {"0", "2500", "5000"}},
      {{-1e7, -5e6, 0.0, 5e6, 1e7}, 6, {"−10", "−5", "0", "5", "10"}},
      {{-1e6, 0.0, 1e6}, 6, {"−1", "0", "1"}},
      {{0.0, 10000.0, 20000.0}, 3, {"0", "10", "20"}},
      {{-0.002, 0.0, 0.002}, -3, {"−2", "0", "2"}},
      {{0.0, 2.5e-6, 5e-6}, -6, {"0", "2.5", "5"}},
  };
  for (const auto& c : cases) {
    const tool::TickLabels labels = tool::tickLabels(c.values);
    EXPECT_EQ(labels.exponent, c.exponent) << c.texts.join(' ').toStdString();
    EXPECT_EQ(labels.texts, c.texts);
  }
  EXPECT_EQ(tool::titleWithFactor("jerk, m/s³", 6), "jerk, 10⁶ m/s³");
  EXPECT_EQ(tool::titleWithFactor("jerk, mm/°³", -3), "jerk, 10⁻³ mm/°³");
  EXPECT_EQ(tool::titleWithFactor("load ÷ valve force", 3), "load ÷ valve force (×10³)");
  EXPECT_EQ(tool::titleWithFactor("lift, mm", 0), "lift, mm");
}

}  // namespace
