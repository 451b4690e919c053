#pragma once

// A page of plain text for the handout: a title, then headed sections in two columns, and
// along the foot the scale and speeds its figures assume.

#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

#include "model/page_size.h"

namespace velmirun::tool {

inline constexpr QSize kProsePageSize{kLandscapePageWidth, kLandscapePageHeight};

struct ProseSection {
  QString heading;
  QStringList paragraphs;
};

struct ProsePage {
  QString title;
  QString subtitle;
  std::vector<ProseSection> left;
  std::vector<ProseSection> right;
  QString foot;  // the scale and speeds the page's figures assume
};

void paintProsePage(QPainter& painter, const ProsePage& page);

// A number as the prose gives it, with `decimals` digits after the point and "−" for minus.
QString proseNumber(double value, int decimals);
// An angle as the prose gives it: tenths of a degree, then "°".
QString proseDegrees(double value);
// The value as proseNumber shows it, for arithmetic the prose works on shown figures.
double roundedTo(double value, int decimals);

}  // namespace velmirun::tool
