#pragma once

// The printable handout: A4 landscape PDF, vector throughout. Page 1 names the parts of the
// train at rest and says why the timing at the seat stays constant and what shrinks with the
// lift; page 2 states what the model assumes and the words it uses; then the 54 frame
// pictures and each diagram, every one with a caption and the scale and speed it assumes; a
// fixed cam beside the variable train; the train in motion worked through; and three
// exercises with their answers.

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

// The pages in order: the principle, the assumptions and words, the contact sheet, every
// diagram with its caption, the fixed cam, the train in motion and the exercises; the train
// in motion, on every page that shows it, made of `dynamics.train`.
std::vector<Diagram> handoutPages(const mechanism::PhysicalScale& scale, const DynamicsInputs& dynamics = {});

// The printable area of a page in the PDF's own units (600 per inch), from its top left.
QRectF handoutPrintArea();

// One page over `area`: its drawing as large as fits above its caption, which gets the room
// its lines take.
void paintHandoutPage(QPainter& painter, const Diagram& page, const QRectF& area);

// Writes the PDF to `device`; `pageDone` (if given) is called after each page. Throws
// std::bad_alloc when memory runs out, with part of a document written.
bool writeHandout(QIODevice& device, QString& error,
                  const mechanism::PhysicalScale& scale = mechanism::defaultPhysicalScale(),
                  const DynamicsInputs& dynamics = {}, const std::function<void()>& pageDone = {});

}  // namespace velmirun::tool
