/*
 * Assembles the handout and writes it as a PDF. handoutPages lists each page as a Diagram (name,
 * title, size, paint function and caption): the schematic, the assumptions page, the contact sheet
 * of frames, the chart diagrams, the fixed cam, and two prose pages built from one worked example.
 * writeHandout creates the PDF writer and a painter on the heap; writePages sets the layout,
 * begins the painter and paints each page through paintHandoutPage, which fits the drawing above
 * its caption. handoutPageTitles must list the titles in the same order as handoutPages.
 */
#include "handout/handout.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "charts/diagrams.h"
#include "charts/plot_axes.h"
#include "frames/frame_renderer.h"
#include "handout/assumptions_page.h"
#include "handout/dynamics_page.h"
#include "handout/exercises_page.h"
#include "handout/fixed_cam_chart.h"
#include "handout/prose_page.h"
#include "handout/schematic.h"
#include "handout/worked_example.h"
#include "model/frame_slots.h"
#include "model/mechanism.h"
#include "model/page_size.h"
#include "model/version.h"

namespace velmirun::tool {

namespace {

// The contact sheet's own area: A4 landscape proportions.
constexpr QSize kSheetSize{kLandscapePageWidth, kLandscapePageHeight};
// A slot's row is level × 2 + phase / 9, so phases 0–8 fill a level's first row and phases from 9
// on fill its second.
constexpr int kSheetColumns = 9;  // two rows per lift level

void paintContactSheet(QPainter& p, const QString& assumptions) {
  p.save();
  p.fillRect(QRectF(0, 0, kSheetSize.width(), kSheetSize.height()), Qt::white);
  drawTitle(
      p, kSheetSize.width(), "The 54 frame pictures",
      "one revolution of the cam in 18 phase steps of 20 cam degrees (40 crank degrees), at lift levels 0, 1 "
      "and 2");
  const double left = 70, top = 70, gapX = 8, gapY = 24;
  // Nine cells and eight gaps share the width left after the left margin of 70 and the right
  // margin of 20; the height keeps the frame's aspect ratio.
  const double cellW = (kSheetSize.width() - left - 20 - gapX * (kSheetColumns - 1)) / kSheetColumns;
  const double cellH = cellW * kFrameHeight / kFrameWidth;
  p.setFont(plotFont(11));
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const int level = liftLevelOf(slot), phase = phaseOf(slot);
    // For example, level 1 at phase 12 goes to row 3, column 3.
    const int row = level * 2 + phase / kSheetColumns, column = phase % kSheetColumns;
    // Each level is moved down a further 10 units, separating the level groups.
    const QRectF cell(left + column * (cellW + gapX), top + row * (cellH + gapY) + level * 10, cellW, cellH);
    p.save();
    p.translate(cell.topLeft());
    // The painter is scaled so that a pose drawn in frame pixels fills the cell; the clip hides
    // anything drawn outside the frame.
    p.scale(cellW / kFrameWidth, cellH / kFrameHeight);
    p.setClipRect(QRectF(0, 0, kFrameWidth, kFrameHeight));
    paintPoseAsShapes(p, mechanism::poseFor(level, phase));
    p.restore();
    p.setPen(Qt::black);
    p.drawText(QRectF(cell.left(), cell.bottom() + 2, cellW, 14), Qt::AlignLeft,
               QString("level %1, phase %2").arg(level).arg(phase));
    // This is true once per level, at its first cell. The rotated label is centred on the gap
    // between that level's two rows.
    if (column == 0 && phase == 0) {
      p.save();
      p.translate(left - 14, cell.top() + cellH + gapY / 2);
      p.rotate(-90);
      p.setFont(plotFont(13, true));
      p.setPen(levelColour(level));
      p.drawText(QRectF(-100, -10, 200, 20), Qt::AlignCenter, QString("lift level %1").arg(level));
      p.restore();
    }
  }
  p.setPen(Qt::black);
  p.setFont(plotFont(12));
  // The assumptions line runs along the sheet's foot.
  p.drawText(QRectF(left, kSheetSize.height() - 22, kSheetSize.width() - left - 20, 18), Qt::AlignLeft,
             assumptions);
  p.restore();
}

// Room under each diagram for its caption, in the page's own units (1/600 inch): at least
// this much, more when the caption needs it.
constexpr double kResolution = 600.0;
// At 600 units per inch, the caption gets at least 0.75 in, is inset 0.4 in on each side and sits
// 0.08 in below the drawing.
constexpr double kCaptionHeight = kResolution * 0.75;
constexpr double kCaptionInset = kResolution * 0.4;  // either side
constexpr double kCaptionGap = kResolution * 0.08;   // above

// A page of text as the handout's page; it carries no caption.
Diagram prosePage(const QString& name, const ProsePage& page) {
  // With an empty caption, paintHandoutPage gives the drawing the whole area.
  return {name, page.title, kProsePageSize, [page](QPainter& p) { paintProsePage(p, page); }, {}};
}

// A4 is given as short side by long side and then turned landscape, with 10 mm margins.
QPageLayout pageLayout() {
  return QPageLayout(QPageSize(QSizeF(kA4ShortSideMm, kA4LongSideMm), QPageSize::Millimeter),
                     QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

}  // namespace

// Must follow handoutPages page for page.
QStringList handoutPageTitles() {
  QStringList titles{"How the valve train works", assumptionsPageTitle(), "The 54 frame pictures"};
  for (const Diagram& diagram : diagrams()) titles << diagram.title;
  titles << fixedCamTitle() << dynamicsPageTitle() << exercisesPageTitle();
  return titles;
}

std::vector<Diagram> handoutPages(const mechanism::PhysicalScale& scale, const DynamicsInputs& dynamics) {
  const QString assumptions = assumptionsText(scale);
  std::vector<Diagram> pages{
      {"principle",
       "How the valve train works",
       kSchematicPageSize,
       [scale](QPainter& p) { paintSchematicPage(p, scale); },
       {}},
      prosePage("assumptions", assumptionsPage(scale, dynamics.train)),
      {"frames", "The 54 frame pictures", kSheetSize,
       [assumptions](QPainter& p) { paintContactSheet(p, assumptions); },
       "The 54 pictures the player shows, each labelled with its lift level and phase: read a row from left to "
       "right to follow one revolution of the cam."}};
  // The chart diagrams are moved in after the first three pages.
  for (Diagram& diagram : diagrams(scale, dynamics)) pages.push_back(std::move(diagram));
  pages.push_back(fixedCamComparison(scale));
  // Both prose pages are built from one worked example, so their figures agree.
  const WorkedExample example = workedExample(scale, dynamics.train);
  pages.push_back(prosePage("train-in-motion", dynamicsPage(example)));
  pages.push_back(prosePage("exercises", exercisesPage(example)));
  return pages;
}

QRectF handoutPrintArea() {
  // The paint rectangle at 600 dpi, moved to the origin, because the painter's coordinates start
  // at that rectangle's top left.
  return QRectF(QPointF(0, 0), QSizeF(pageLayout().paintRectPixels(int(kResolution)).size()));
}

void paintHandoutPage(QPainter& painter, const Diagram& page, const QRectF& area) {
  // The caption in print points: 10.5 pt at the writer's resolution.
  QFont font = plotFont(1);
  // 10.5 pt at 600 per inch is 10.5 × 600 / 72 = 87.5, truncated to 87 units.
  font.setPixelSize(int(10.5 * kResolution / 72));
  // The very tall box serves only to measure how the caption wraps at this width.
  const QRectF captionWidth(area.left() + kCaptionInset, 0, area.width() - 2 * kCaptionInset, 1e9);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  // The caption gets its wrapped height plus the gap and 0.1 in, but never less than 0.75 in; an
  // empty caption gets nothing.
  const double captionHeight =
      page.caption.isEmpty()
          ? 0.0
          : std::max(kCaptionHeight, QFontMetricsF(font, painter.device())
                                             .boundingRect(captionWidth, flags, page.caption)
                                             .height() +
                                         kCaptionGap + kResolution * 0.1);
  const QRectF drawing = area.adjusted(0, 0, 0, -captionHeight);
  painter.save();
  // The save/restore around the fit undoes the drawing's scaling before the caption is drawn in
  // page units.
  fitInto(painter, page.size, drawing);
  page.paint(painter);
  painter.restore();
  if (page.caption.isEmpty()) return;
  painter.save();
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The caption box starts one gap below the drawing and takes the rest of the reserved height.
  painter.drawText(QRectF(captionWidth.left(), drawing.bottom() + kCaptionGap, captionWidth.width(),
                          captionHeight - kCaptionGap),
                   flags, page.caption);
  painter.restore();
}

namespace {

// The pages through `painter`, inactive until here, into `pdf`.
bool writePages(QPdfWriter& pdf, QPainter& painter, QString& error, const mechanism::PhysicalScale& scale,
                const DynamicsInputs& dynamics, const std::function<void()>& pageDone) {
  // Metadata, resolution and layout are set before the painter begins on the writer.
  pdf.setTitle("velmirun: variable valve lift, constant timing at the seat");
  pdf.setCreator(QString("velmirun-frames %1").arg(kVersionText));
  pdf.setResolution(int(kResolution));
  pdf.setPageLayout(pageLayout());
  // The pages are built before painting begins, so a failed begin leaves nothing half drawn.
  const std::vector<Diagram> pages = handoutPages(scale, dynamics);
  if (!painter.begin(&pdf)) {
    error = "cannot start the PDF";
    return false;
  }
  const QRectF area(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
  for (size_t i = 0; i < pages.size(); ++i) {
    // begin opens the first page, so a new page is requested only for the pages after it.
    if (i > 0 && !pdf.newPage()) {
      error = "cannot add a page to the PDF";
      return false;
    }
    paintHandoutPage(painter, pages[i], area);
    if (pageDone) pageDone();
  }
  // end finishes the document, and its result is the function's result.
  return painter.end();
}

}  // namespace

bool writeHandout(QIODevice& device, QString& error, const mechanism::PhysicalScale& scale,
                  const DynamicsInputs& dynamics, const std::function<void()>& pageDone) {
  // Both objects are on the heap, so that on bad_alloc they can be released instead of destroyed.
  auto pdf = std::make_unique<QPdfWriter>(&device);
  auto painter = std::make_unique<QPainter>();
  try {
    return writePages(*pdf, *painter, error, scale, dynamics, pageDone);
  } catch (const std::bad_alloc&) {
    // Ending the painter finishes the page, which writes and allocates again: from a
    // destructor that would end the program. Out of memory, both are let go unfinished.
    if (painter->isActive()) {
      [[maybe_unused]] QPainter* unfinished = painter.release();
      [[maybe_unused]] QPdfWriter* unwritten = pdf.release();
    }
    // The exception goes on to the caller, as the header states.
    throw;
  }
}

}  // namespace velmirun::tool
