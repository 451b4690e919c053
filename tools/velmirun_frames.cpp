// velmirun-frames OUTDIR: writes the 54 frame pictures, a contact sheet and a plot of the
// valve lift, so the pictures and the mechanism's motion can be looked at outside the player.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <vector>

#include "frames/frame_renderer.h"
#include "frames/frame_slots.h"
#include "tools/contact_sheet.h"
#include "tools/lift_plot.h"

namespace {

constexpr const char* kUsage =
    "Usage: velmirun-frames OUTDIR\n"
    "\n"
    "Writes into the existing, writable directory OUTDIR:\n"
    "  slot-00.png .. slot-53.png  the 54 frame pictures, 512 x 384, slot = 18 x lift level + phase\n"
    "  contact-sheet.png           all 54 pictures, 18 phases across, one row per lift level\n"
    "  valve-lift.png              valve lift (screw drop) against cam angle for the three lift\n"
    "                              levels, sampled every degree, opening and closing angles marked\n";

int fail(const QString& message) {
  std::fprintf(stderr, "velmirun-frames: %s\n", qPrintable(message));
  return 1;
}

bool save(const QImage& image, const QDir& dir, const QString& name, QString& error) {
  const QString path = dir.filePath(name);
  if (image.save(path, "PNG")) return true;
  error = QString("cannot write %1").arg(path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs no screen; only the plot's lettering needs the font machinery.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  const std::vector<QString> args(argv + 1, argv + argc);
  for (const QString& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (args.size() != 1 || args[0].isEmpty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  const QFileInfo outInfo(args[0]);
  if (!outInfo.exists()) return fail(QString("output directory %1 does not exist").arg(args[0]));
  if (!outInfo.isDir()) return fail(QString("%1 is not a directory").arg(args[0]));
  if (!outInfo.isWritable()) return fail(QString("output directory %1 is not writable").arg(args[0]));
  const QDir outDir(outInfo.absoluteFilePath());

  QGuiApplication app(argc, argv);

  QString error;
  std::vector<QImage> pictures;
  for (int slot = 0; slot < velmirun::kFrameSlots; ++slot) {
    pictures.push_back(velmirun::renderFrame(slot));
    if (!save(pictures.back(), outDir, QString("slot-%1.png").arg(slot, 2, 10, QChar('0')), error))
      return fail(error);
  }
  if (!save(velmirun::contactSheet(pictures), outDir, "contact-sheet.png", error)) return fail(error);
  if (!save(velmirun::liftPlot(velmirun::sampleLiftCurves()), outDir, "valve-lift.png", error))
    return fail(error);
  return 0;
}
