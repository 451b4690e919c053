#pragma once

// The printable handout: A4 landscape PDF, vector throughout, one titled page each for the
// 54 frame pictures, the lift curves, the motion diagrams and the duration chart.

#include <QIODevice>
#include <QString>

#include <functional>

namespace velmirun::tool {

// Page titles, in order, as the PDF shows them.
QStringList handoutPageTitles();

// Writes the PDF to `device`; `pageDone` (if given) is called after each page.
bool writeHandout(QIODevice& device, QString& error, const std::function<void()>& pageDone = {});

}  // namespace velmirun::tool
