/*
 * Paints a ProsePage in the units of kProsePageSize and formats numbers for the handout's prose.
 * paintProsePage draws the title through beginChart, then two equal columns laid from kTop
 * downward, then the foot at a fixed height near the bottom. proseNumber and roundedTo round
 * alike, so sums the prose works on printed figures match what it prints.
 */
#include "handout/prose_page.h"

#include <QFontMetricsF>

#include <cmath>

#include "charts/plot_axes.h"

namespace velmirun::tool {

namespace {

constexpr double kMargin = 50.0;
constexpr double kColumnGap = 40.0;
constexpr double kTop = 66.0;
constexpr double kHeadingHeight = 24.0;
constexpr double kParagraphGap = 6.0;
constexpr double kSectionGap = 12.0;
// Room for two lines of the 12-size foot font.
constexpr double kFootHeight = 36.0;  // two lines
constexpr double kFootGap = 12.0;
constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

double footTop() { return kProsePageSize.height() - kFootHeight - kFootGap; }

// Two equal columns in the width left after both margins and the gap between the columns.
double columnWidth() { return (kProsePageSize.width() - 2 * kMargin - kColumnGap) / 2; }

// One column from the top down, each paragraph in the height its wrapped lines take.
void paintColumn(QPainter& p, const std::vector<ProseSection>& sections, double left) {
  const double width = columnWidth();
  double y = kTop;
  for (const ProseSection& section : sections) {
    p.setFont(plotFont(17, true));
    p.drawText(QRectF(left, y, width, kHeadingHeight), Qt::AlignLeft | Qt::AlignVCenter, section.heading);
    // The next block starts 2 units below the heading.
    y += kHeadingHeight + 2;
    p.setFont(plotFont(14.5));
    const QFontMetricsF metrics(p.font(), p.device());
    for (const QString& paragraph : section.paragraphs) {
      // The wrapped height is measured in an unbounded box, then the paragraph is drawn in exactly
      // that height plus 2, and the next one starts below it.
      const double height = metrics.boundingRect(QRectF(left, y, width, 1e6), kFlags, paragraph).height();
      p.drawText(QRectF(left, y, width, height + 2), kFlags, paragraph);
      y += height + kParagraphGap;
    }
    y += kSectionGap;
  }
}

}  // namespace

void paintProsePage(QPainter& p, const ProsePage& page) {
  p.save();
  beginChart(p, kProsePageSize, page.title, page.subtitle);
  p.setPen(Qt::black);
  paintColumn(p, page.left, kMargin);
  paintColumn(p, page.right, kMargin + columnWidth() + kColumnGap);
  p.setFont(plotFont(12));
  p.drawText(QRectF(kMargin, footTop(), kProsePageSize.width() - 2 * kMargin, kFootHeight), kFlags,
             page.foot);
  p.restore();
}

double roundedTo(double value, int decimals) {
  // With 3 decimals the unit is 1000: 0.12345 becomes 123.45, rounds to 123 and returns 0.123.
  const double unit = std::pow(10.0, decimals);
  return std::round(value * unit) / unit;
}

QString proseNumber(double value, int decimals) {
  // A value that would print as zero is set to zero first: at one decimal, −0.04 is under 0.05 and
  // prints as 0.0. Hyphens then become U+2212.
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0.0;  // no "−0.0"
  return QString::number(value, 'f', decimals).replace('-', QChar(0x2212));
}

// Always one decimal, then the degree sign.
QString proseDegrees(double value) { return proseNumber(value, 1) + "°"; }

}  // namespace velmirun::tool
