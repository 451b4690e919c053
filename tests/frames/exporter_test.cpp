// What velmirun-frames makes from the model and the renderer, decoded back: frames at any
// lift setting, SVG frames, animated WebP and GIF.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "charts/diagrams.h"
#include "formats/format_conversion.h"
#include "formats/gif_encoding.h"
#include "formats/webp_encoding.h"
#include "files/atomic_file.h"
#include "frames/frame_renderer.h"
#include "frames/frame_store.h"
#include "model/frame_slots.h"
#include "model/lift_setting.h"
#include "model/mechanism.h"
#include "pictures/drawing_output.h"
#include "pictures/frame_export.h"
#include "pictures/svg_frame.h"

#include "picture_probes.h"

namespace velmirun {
namespace {

namespace mech = mechanism;

using probes::meanDifference;

TEST(LiftSettingPictures, WholeSettingsDrawTheFiftyFourPicturesPixelForPixel) {
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const QImage setting = renderPose(mech::poseForSetting(liftLevelOf(slot), phaseOf(slot), kPhaseSteps));
    EXPECT_EQ(setting, renderFrame(slot)) << "slot " << slot;
  }
}

// The exporter draws its frames on several threads at once; each must come out bit for bit
// as the player's frame store draws it (the window test compares them through the screen).
TEST(LiftSettingPictures, ExportedFramesEqualThePlayersPicturesBitForBit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<tool::FrameFile> files;
  for (int slot = 0; slot < kFrameSlots; ++slot)
    files.push_back({mech::poseFor(liftLevelOf(slot), phaseOf(slot)),
                     QFile::encodeName(dir.filePath(QString("slot-%1.png").arg(slot)))});
  std::vector<QImage> drawn(files.size());
  std::mutex mutex;
  tool::FileSet set;
  QString error;
  ASSERT_TRUE(tool::writeFrames(files, tool::FrameFormat::Png, 1.0, set, {}, error,
                                [&](int index, const QImage& picture) {
                                  std::lock_guard lock(mutex);
                                  drawn[size_t(index)] = picture;
                                }))
      << error.toStdString();
  FrameStore store(1.0, FrameStore::FirstPicture::drawnNow);
  for (int slot = 0; slot < kFrameSlots; ++slot)
    EXPECT_EQ(drawn[size_t(slot)], store.take(slot).toImage()) << "slot " << slot;
}

TEST(LiftSettingPictures, ScaledPicturesShowTheSameDrawing) {
  const mech::Pose pose = mech::poseForSetting(1.5, 4, 18);
  const QImage large = renderPose(pose, 2.0);
  EXPECT_EQ(large.size(), QSize(2 * kFrameWidth, 2 * kFrameHeight));
  QImage halved = large.scaled(kFrameWidth, kFrameHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_LT(meanDifference(halved, renderPose(pose)), 2.0);
}

// `image` shrunk by a whole factor, each pixel the mean of the block it covers.
QImage blockMeans(const QImage& image, int factor) {
  const QImage source = image.convertToFormat(QImage::Format_RGB32);
  QImage shrunk(source.width() / factor, source.height() / factor, QImage::Format_RGB32);
  for (int y = 0; y < shrunk.height(); ++y)
    for (int x = 0; x < shrunk.width(); ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const QRgb pixel = source.pixel(x * factor + dx, y * factor + dy);
          r += qRed(pixel), g += qGreen(pixel), b += qBlue(pixel);
        }
      const int n = factor * factor;
      shrunk.setPixel(x, y, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
    }
  return shrunk;
}

// Below scale 1 the whole picture is shrunk, not cut off: it matches the full-size one
// averaged down. Measured: frames 0.09 and 0.11, diagrams 1.2 to 3.1 (their lettering is
// laid out again at the small size); cut off, frames were off by 44 and more, diagrams by 12.4
// and more.
TEST(ShrunkOutput, EveryScaleBelowOneShowsTheWholeDrawing) {
  struct Case {
    QString what;
    double scale;
    double bound;
  };
  const mech::Pose pose = mech::poseForSetting(1.5, 4, 18);
  for (const Case& c : {Case{"frame", 0.5, 1.0}, Case{"frame", 0.25, 1.0}}) {
    const QImage shrunk = tool::framePicture(pose, c.scale);
    const QImage reference = blockMeans(tool::framePicture(pose, 1.0), int(std::lround(1.0 / c.scale)));
    ASSERT_EQ(shrunk.size(), reference.size()) << c.scale;
    const double difference = meanDifference(shrunk, reference);
    std::printf("frame at %.2f: mean difference %.2f\n", c.scale, difference);
    EXPECT_LT(difference, c.bound) << "frame at " << c.scale;
  }
  for (const tool::Diagram& diagram : tool::diagrams())
    for (const double scale : {0.5, 0.25}) {
      const QImage shrunk = QImage::fromData(tool::pngDrawing(diagram.size, scale, diagram.paint));
      const QImage reference =
          blockMeans(QImage::fromData(tool::pngDrawing(diagram.size, 1.0, diagram.paint)),
                     int(std::lround(1.0 / scale)));
      ASSERT_EQ(shrunk.size(), reference.size()) << diagram.name.toStdString() << " at " << scale;
      const double difference = meanDifference(shrunk, reference);
      std::printf("%s at %.2f: mean difference %.2f\n", qPrintable(diagram.name), scale, difference);
      EXPECT_LT(difference, 6.0) << diagram.name.toStdString() << " at " << scale;
    }
}

// Poses for the vector checks: levels, a fraction and a fine phase step.
struct PoseCase {
  double setting;
  int step;
  int steps;
};
const PoseCase kPoseCases[] = {{0.0, 0, 18}, {2.0, 4, 18}, {1.0, 6, 18}, {0.5, 3, 18}, {1.75, 97, 360}};

TEST(VectorFrames, ShapesAloneMatchThePictureWithItsCopiedParts) {
  for (const PoseCase& c : kPoseCases) {
    const mech::Pose pose = mech::poseForSetting(c.setting, c.step, c.steps);
    QImage shapes(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    QPainter painter(&shapes);
    paintPoseAsShapes(painter, pose);
    painter.end();
    // Copied parts sit on whole pixels, shapes where the model puts them.
    EXPECT_LT(meanDifference(shapes, renderPose(pose)), 1.0) << c.setting << " " << c.step;
  }
}

TEST(VectorFrames, SvgRendersLikeTheRasterFrame) {
  for (const PoseCase& c : kPoseCases) {
    const mech::Pose pose = mech::poseForSetting(c.setting, c.step, c.steps);
    QSvgRenderer svg(tool::svgFrame(pose, 2.0));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, kFrameWidth, kFrameHeight));
    EXPECT_EQ(svg.defaultSize(), QSize(2 * kFrameWidth, 2 * kFrameHeight)) << "shown at twice the size";
    QImage drawn(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    // Measured 0.06 to 0.45 of 255: copied parts on whole pixels in the raster frame, edges
    // antialiased on another path.
    EXPECT_LT(meanDifference(drawn, renderPose(pose)), 1.0) << c.setting << " " << c.step;
  }
}

// Decodes every frame of an animation with Qt's readers.
struct Decoded {
  std::vector<QImage> frames;
  std::vector<int> delays;
  int loopCount = 0;
  QSize size;
};

Decoded decode(const QByteArray& file, const QByteArray& format) {
  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  Decoded d;
  d.size = reader.size();
  d.loopCount = reader.loopCount();
  while (reader.canRead()) {
    const QImage frame = reader.read();
    if (frame.isNull()) break;
    d.frames.push_back(frame);
    d.delays.push_back(reader.nextImageDelay());
  }
  return d;
}

std::vector<QImage> cycle(double setting, double scale) {
  std::vector<QImage> frames;
  for (int phase = 0; phase < kPhaseSteps; ++phase)
    frames.push_back(renderPose(mech::poseForSetting(setting, phase, kPhaseSteps), scale));
  return frames;
}

// The encoders convert pictures on their own thread, a strip at a time; the pixels must be
// the ones Qt's conversion of the whole picture gives, whatever the shape and format.
TEST(Encoders, ConversionOnThisThreadGivesQtsOwnPixels) {
  QImage translucent(700, 500, QImage::Format_ARGB32);
  for (int y = 0; y < translucent.height(); ++y)
    for (int x = 0; x < translucent.width(); ++x)
      translucent.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, (x + y) % 256));
  QImage indexed(300, 900, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(0, 255, 128)});
  for (int y = 0; y < indexed.height(); ++y)
    for (int x = 0; x < indexed.width(); ++x) indexed.setPixel(x, y, uint((x + y) % 3));
  QImage column(1, 200000, QImage::Format_RGB32);  // more rows than one strip's pixels
  for (int y = 0; y < column.height(); ++y) column.setPixel(0, y, qRgb(y % 256, (y / 256) % 256, 7));
  const struct {
    const char* name;
    QImage picture;
  } sources[] = {{"frame at ratio 2", renderFrame(40, 2.0)},
                 {"translucent", translucent},
                 {"indexed", indexed},
                 {"one column", column},
                 {"empty", QImage()}};
  for (const auto& source : sources)
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_RGB32}) {
      const QImage here = tool::convertedOnThisThread(source.picture, format);
      const QImage qts = source.picture.convertToFormat(format);
      EXPECT_EQ(here, qts) << source.name << " to format " << int(format);
      EXPECT_EQ(here.devicePixelRatio(), qts.devicePixelRatio()) << source.name;
    }
}

TEST(Animations, WebPDecodesWithItsFramesDelaysAndEndlessLoop) {
  // At half size the cam's visible base circle hides the turn between two phases, and the
  // lossy encoder folds such a frame into the one before by showing that one twice as long:
  // the count may drop there, the timeline may not.
  struct Case {
    double scale;
    int delayMs;
    bool everyFrame;  // frames all differ clearly
  };
  for (const Case c : {Case{1.0, 100, true}, Case{0.5, 40, false}}) {
    const std::vector<QImage> frames = cycle(2.0, c.scale);
    tool::WebPAnimation animation(frames.front().size(), c.delayMs);
    for (const QImage& frame : frames) ASSERT_TRUE(animation.add(frame));
    const Decoded d = decode(animation.finish(), "webp");
    EXPECT_EQ(d.size, frames.front().size()) << c.scale;
    if (c.everyFrame) {
      ASSERT_EQ(d.frames.size(), frames.size()) << c.scale;
      for (int delay : d.delays) EXPECT_EQ(delay, c.delayMs) << c.scale;
    }
    int total = 0;
    for (int delay : d.delays) total += delay;
    EXPECT_EQ(total, c.delayMs * int(frames.size())) << c.scale;
    EXPECT_EQ(d.loopCount, -1) << "loops forever";
    EXPECT_LT(meanDifference(d.frames[4], frames[4]), 1.5) << c.scale;  // lossy: measured 0.66 at most
  }
}

TEST(Animations, FineStepWebPKeepsTheFirstFramesQuality) {
  // Between fine steps most pixels change a little or not at all; an encoder that keeps
  // "nearly unchanged" pixels from the frame before lets the error grow frame by frame.
  // The worst frame is compared with frame 0 of the same file.
  constexpr int kSteps = 360, kFrames = 150;  // the valve's whole event at 1° per frame
  std::vector<QImage> frames;
  for (int step = 0; step < kFrames; ++step)
    frames.push_back(renderPose(mech::poseForSetting(2.0, step, kSteps)));
  tool::WebPAnimation animation(frames.front().size(), 40);
  for (const QImage& frame : frames) ASSERT_TRUE(animation.add(frame));
  const QByteArray file = animation.finish();
  const Decoded d = decode(file, "webp");
  ASSERT_FALSE(d.frames.empty());
  // Folded frames (shown longer) stand for the run of frames they cover.
  size_t source = 0;
  double first = meanDifference(d.frames.front(), frames.front()), worst = 0.0;
  int worstFrame = 0;
  for (size_t i = 0; i < d.frames.size() && source < frames.size(); ++i) {
    const double error = meanDifference(d.frames[i], frames[source]);
    if (error > worst) worst = error, worstFrame = int(source);
    source += size_t(std::max(1, d.delays[i] / 40));
  }
  RecordProperty("firstFrameError", QString::number(first, 'f', 3).toStdString());
  RecordProperty("worstFrameError", QString::number(worst, 'f', 3).toStdString());
  RecordProperty("bytes", int(file.size()));
  std::printf("fine-step WebP: frame 0 error %.3f, worst %.3f at frame %d, %lld bytes\n", first, worst,
              worstFrame, static_cast<long long>(file.size()));
  EXPECT_LE(worst, 1.2 * first + 0.05) << "frame " << worstFrame << " against frame 0";
}

TEST(Animations, WebPRejectsAFrameOfTheWrongSize) {
  tool::WebPAnimation animation(QSize(64, 48), 100);
  EXPECT_FALSE(animation.add(QImage(32, 48, QImage::Format_RGB32)));
  EXPECT_TRUE(animation.finish().isEmpty());
}

TEST(Animations, StillWebPDecodesToThePicture) {
  const QImage picture = renderFrame(40);
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(tool::encodeWebP(picture, {true, 50.0f, 2}), "webp"));
  EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), picture) << "lossless";
}

TEST(Animations, GifDecodesWithItsFramesDelaysAndEndlessLoop) {
  const std::vector<QImage> frames = cycle(2.0, 1.0);
  tool::GifAnimation animation(frames.front().size(), 100);
  for (const QImage& frame : frames) ASSERT_TRUE(animation.add(frame));
  const QByteArray file = animation.finish();
  const Decoded d = decode(file, "gif");
  EXPECT_EQ(d.size, frames.front().size());
  ASSERT_EQ(d.frames.size(), frames.size());
  for (int delay : d.delays) EXPECT_EQ(delay, 100);
  EXPECT_EQ(d.loopCount, -1) << "loops forever";
  // Within the palette's error: 255 colours and ordered dithering on shaded parts (measured
  // 0.22 of 255).
  EXPECT_LT(meanDifference(d.frames.front(), frames.front()), 0.5);
  // Later frames are stored as the changed rectangle over the one before.
  EXPECT_LT(meanDifference(d.frames[4], frames[4]), 0.5);
}

TEST(Animations, GifStoresOnlyTheRectangleThatChanged) {
  // Two frames that differ in one small square: the second costs far less than the first.
  QImage first = renderFrame(0), second = first;
  QPainter(&second).fillRect(QRect(300, 200, 8, 8), Qt::red);
  tool::GifAnimation one(first.size(), 100), two(first.size(), 100);
  ASSERT_TRUE(one.add(first));
  ASSERT_TRUE(two.add(first));
  ASSERT_TRUE(two.add(second));
  const qsizetype firstOnly = one.finish().size(), both = two.finish().size();
  EXPECT_LT(both - firstOnly, 200) << "the second frame should hold little more than an 8 x 8 square";
  const Decoded d = decode(tool::GifAnimation(first.size(), 100).finish(), "gif");
  EXPECT_TRUE(d.frames.empty());
}

TEST(Animations, GifPaletteKeepsTheFlatFillsExactly) {
  const std::vector<QRgb> palette = tool::gifPalette(renderFrame(0));
  EXPECT_LE(palette.size(), 255u);
  for (const QRgb fill : {qRgb(0, 0, 0), qRgb(252, 252, 136)})
    EXPECT_NE(std::find(palette.begin(), palette.end(), fill), palette.end()) << std::hex << fill;
}

}  // namespace
}  // namespace velmirun
