// The page writer: everything the page needs is inside it, in slot order, and nothing
// points outside.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/frame_delay.h"
#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/mouse_control.h"
#include "engine/pointer_scale.h"
#include "engine/run_state.h"
#include "frames/frame_renderer.h"
#include "model/frame_slots.h"
#include "model/version.h"
#include "web/web_page.h"

namespace velmirun {
namespace {

// Each picture's bytes differ only by slot number, so a picture found in the page names its slot;
// slot 7 gives "RIFF-picture-of-slot-7-WEBP".
std::vector<QByteArray> fakePictures(int count) {
  std::vector<QByteArray> pictures;
  for (int slot = 0; slot < count; ++slot)
    pictures.push_back("RIFF-picture-of-slot-" + QByteArray::number(slot) + "-WEBP");
  return pictures;
}

// Reads a script from the folder VELMIRUN_WEB_SOURCES names; a file that cannot be opened throws
// with its name, which fails the calling test.
QByteArray source(const char* name) {
  QFile file(QString(VELMIRUN_WEB_SOURCES) + "/" + name);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(name);
  return file.readAll();
}

TEST(WebPage, CarriesThePicturesInSlotOrderAndTheScriptsAsTheyStand) {
  const QByteArray page = webPage(fakePictures(54), 1);
  qsizetype last = -1;
  for (const QByteArray& picture : fakePictures(54)) {
    // The newlines on both sides require each picture's base64 to stand on lines of its own in the
    // page.
    const QByteArray quoted = "\n" + picture.toBase64() + "\n";
    const qsizetype at = page.indexOf(quoted);
    // Each picture must lie after the one before, so the slots appear in order; ASSERT stops at
    // the first that does not and prints its text.
    ASSERT_GT(at, last) << picture.constData();
    // Exactly one copy per picture, so no slot is written twice.
    EXPECT_EQ(page.count(quoted), 1);
    last = at;
  }
  EXPECT_TRUE(page.contains(source("velmirun_engine.js")));
  EXPECT_TRUE(page.contains(source("player.js")));
  // Any '@' fails, wherever it stands; base64 has no '@', so the pictures cannot trip it.
  EXPECT_FALSE(page.contains('@')) << "a placeholder was left in the page";
}

TEST(WebPage, WaitsThePlayersCostPerCountStepAndNamesTheScale) {
  const QByteArray one = webPage(fakePictures(54), 1);
  // Written only to check that scale 2 reaches the page.
  const QByteArray two = webPage(fakePictures(54), 2);
  // The capture allows digits, a point, an exponent and a minus sign, so "0.5" or "5e-1" both
  // match.
  const QRegularExpression cost("countStepMilliseconds: ([0-9.e-]+),");
  const auto match = cost.match(QString::fromUtf8(one));
  ASSERT_TRUE(match.hasMatch());
  // The page writes milliseconds; times 1e6 gives nanoseconds, so 0.5 there must equal a
  // kCountStepNanoseconds of 500000.
  EXPECT_DOUBLE_EQ(match.captured(1).toDouble() * 1e6, kCountStepNanoseconds);
  EXPECT_TRUE(one.contains("scale: 1,"));
  EXPECT_TRUE(two.contains("scale: 2,"));
  // The player holds the pointer to the picture by the size the renderer draws.
  EXPECT_TRUE(one.contains("width: " + QByteArray::number(kFrameWidth) + ","));
  EXPECT_TRUE(one.contains("height: " + QByteArray::number(kFrameHeight) + ","));
}

TEST(WebPage, NamesTheVersionTheProgramsShow) {
  const QByteArray page = webPage(fakePictures(kFrameSlots), 1);
  EXPECT_TRUE(page.contains("<meta name=\"generator\" content=\"velmirun-frames " + QByteArray(kVersionText) +
                            "\">"));
}

TEST(WebPage, CaptionLineKeepsTheCaptionsRunsOfBlanks) {
  const QString page = QString::fromUtf8(webPage(fakePictures(54), 1));
  const QString nbsp(QChar(0x00A0));
  const QString caption = "VelmirunVVA ConstantDurationVersion" + nbsp.repeated(3) + "SpaceBar:NextLift" +
                        nbsp.repeated(2) + "+-*/,.mouse" + nbsp.repeated(2) + "ESC:Quit";
  EXPECT_TRUE(page.contains("<p id=\"caption\">" + caption + "</p>"));
}

TEST(WebPage, LoadsNothingFromOutside) {
  const QString page = QString::fromUtf8(webPage(fakePictures(54), 1));
  EXPECT_TRUE(page.contains("default-src 'none'"));
  for (const char* outside : {"http:", "https:", "src=", "href=", "url(", "@import", "fetch("})
    EXPECT_FALSE(page.contains(outside, Qt::CaseInsensitive)) << outside;
}

TEST(WebPage, RefusesAnIncompleteSetOrAnUnknownScale) {
  // 54 pictures is the full set, so one fewer or one more throws, as do scales 0 and 3 just
  // outside 1 and 2.
  EXPECT_THROW(webPage(fakePictures(53), 1), std::invalid_argument);
  EXPECT_THROW(webPage(fakePictures(55), 1), std::invalid_argument);
  EXPECT_THROW(webPage(fakePictures(54), 0), std::invalid_argument);
  EXPECT_THROW(webPage(fakePictures(54), 3), std::invalid_argument);
}

// The page's engine runs on the values the C++ program holds, handed over in the rules
// object the writer fills; no script of the page writes one of them as a number of its own.
TEST(WebPage, HandsItsScriptsTheProgramsValuesWhichNoScriptRestates) {
  struct Value {
    const char* name;
    double value;
  };
  const Value values[] = {
      {"phaseSteps", kPhaseSteps},
      {"liftLevels", kLiftLevels},
      {"frameSlots", kFrameSlots},
      {"startupPauseCount", kStartupPauseCount},
      {"startupLiftLevel", kStartupLiftLevel},
      {"scrubPauseCount", kScrubPauseCount},
      {"speedFactor", kSpeedFactor},
      {"escapeCode", kEscapeCode},
      {"scaleWidth", kScaleWidth},
      {"scaleWidthPixels", kScaleWidthPixels},
      {"pixelsPerUnitY", kPixelsPerUnitY},
      {"hold", command::hold},
      {"run", command::run},
      {"reverseRunRequest", command::reverseRunRequest},
      {"forwardRunRequest", command::forwardRunRequest},
      {"stepBackRequest", command::stepBackRequest},
      {"stepForwardRequest", command::stepForwardRequest},
  };

  const QString page = QString::fromUtf8(webPage(fakePictures(kFrameSlots), 1));
  // "[^}]*" captures the text between the braces and fails if the object holds a nested brace.
  const auto object = QRegularExpression("var VELMIRUN_RULES = \\{([^}]*)\\};").match(page);
  ASSERT_TRUE(object.hasMatch());
  std::map<QString, QString> written;
  // Splitting on commas needs every value free of commas, and each entry must split on ": " into
  // exactly a name and a value.
  for (const QString& line : object.captured(1).split(',')) {
    const QStringList pair = line.trimmed().split(": ");
    // ASSERT stops the test here so pair[1] is never read from a short list.
    ASSERT_EQ(pair.size(), 2) << line.toStdString();
    written[pair[0]] = pair[1];
  }
  // With every name found below, an equal size means the object holds these 17 names and no
  // others.
  EXPECT_EQ(written.size(), std::size(values));
  for (const Value& v : values) {
    ASSERT_TRUE(written.count(v.name)) << v.name;
    // The script takes the single-precision values through Math.fround, as float does here.
    const double read = written[v.name].toDouble();
    // scaleWidth is compared after rounding to float; every other value must match the C++ value
    // exactly.
    EXPECT_EQ(v.name == QString("scaleWidth") ? double(float(read)) : read, v.value) << v.name;
  }

  // Small codes (0, 1, 2, -1 ...) are everyday numbers in any script; the rest, and the last
  // phase and slot the scripts count to, never appear as literals.
  std::vector<double> owned{kPhaseSteps - 1, kFrameSlots - 1, kFrameHeight};
  // Values of magnitude above 3 are searched for: a value of 4 counts, 2 does not.
  for (const Value& v : values)
    if (std::abs(v.value) > 3) owned.push_back(v.value);
  // Matches whole numbers and decimals that stand alone; digits touching a letter, digit,
  // underscore or point, as in "x10" or "a.10", are skipped.
  const QRegularExpression literal("(?<![\\w.])[0-9]+(?:\\.[0-9]+)?(?![\\w.])");
  for (const char* script : {"velmirun_engine.js", "player.js"}) {
    auto found = literal.globalMatch(QString::fromUtf8(source(script)));
    while (found.hasNext()) {
      const QString number = found.next().captured();
      // Compared both as double and as float, so a script that writes the float's shorter decimal
      // is still caught.
      for (double value : owned)
        EXPECT_FALSE(number.toDouble() == value || number.toFloat() == float(value))
            << script << " restates " << number.toStdString();
    }
  }
}

}  // namespace
}  // namespace velmirun
