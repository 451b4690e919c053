#pragma once

// The printable handout: A4 landscape PDF, vector throughout. Page 1 names the parts of the
// train at rest and says why the timing at the seat stays constant and what shrinks with the
// lift; then the 54 frame pictures and each diagram, every one with a caption and the scale
// and speed it assumes.

#include <QIODevice>
#include <QString>

#include <QPainter>
#include <QRectF>

#include <functional>
#include <vector>

#include "charts/diagrams.h"

#include "model/units.h"

namespace velmirun::tool {

// Page titles, in order, as the PDF shows them.
QStringList handoutPageTitles();

// The pages in order: the principle, the contact sheet, then every diagram with its caption.
std::vector<Diagram> handoutPages(const mechanism::PhysicalScale& scale);

// The printable area of a page in the PDF's own units (600 per inch), from its top left.
QRectF handoutPrintArea();

// One page over `area`: its drawing as large as fits above its caption, which gets the room
// its lines take.
void paintHandoutPage(QPainter& painter, const Diagram& page, const QRectF& area);

// Writes the PDF to `device`; `pageDone` (if given) is called after each page.
bool writeHandout(QIODevice& device, QString& error,
                  const mechanism::PhysicalScale& scale = mechanism::defaultPhysicalScale(),
                  const std::function<void()>& pageDone = {});

}  // namespace velmirun::tool
