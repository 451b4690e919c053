// The page writer: everything the page needs is inside it, in slot order, and nothing
// points outside.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <stdexcept>
#include <vector>

#include "engine/frame_delay.h"
#include "frames/frame_renderer.h"
#include "web/web_page.h"

namespace velmirun {
namespace {

std::vector<QByteArray> fakePictures(int count) {
  std::vector<QByteArray> pictures;
  for (int slot = 0; slot < count; ++slot)
    pictures.push_back("RIFF-picture-of-slot-" + QByteArray::number(slot) + "-WEBP");
  return pictures;
}

QByteArray source(const char* name) {
  QFile file(QString(VELMIRUN_WEB_SOURCES) + "/" + name);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(name);
  return file.readAll();
}

TEST(WebPage, CarriesThePicturesInSlotOrderAndTheScriptsAsTheyStand) {
  const QByteArray page = webPage(fakePictures(54), 1);
  qsizetype last = -1;
  for (const QByteArray& picture : fakePictures(54)) {
    const QByteArray quoted = "\n" + picture.toBase64() + "\n";
    const qsizetype at = page.indexOf(quoted);
    ASSERT_GT(at, last) << picture.constData();
    EXPECT_EQ(page.count(quoted), 1);
    last = at;
  }
  EXPECT_TRUE(page.contains(source("velmirun_engine.js")));
  EXPECT_TRUE(page.contains(source("player.js")));
  EXPECT_FALSE(page.contains('@')) << "a placeholder was left in the page";
}

TEST(WebPage, WaitsThePlayersCostPerCountStepAndNamesTheScale) {
  const QByteArray one = webPage(fakePictures(54), 1);
  const QByteArray two = webPage(fakePictures(54), 2);
  const QRegularExpression cost("countStepMilliseconds: ([0-9.e-]+),");
  const auto match = cost.match(QString::fromUtf8(one));
  ASSERT_TRUE(match.hasMatch());
  EXPECT_DOUBLE_EQ(match.captured(1).toDouble() * 1e6, kCountStepNanoseconds);
  EXPECT_TRUE(one.contains("scale: 1,"));
  EXPECT_TRUE(two.contains("scale: 2,"));
  // The player holds the pointer to the picture by the size the renderer draws.
  EXPECT_TRUE(one.contains("width: " + QByteArray::number(kFrameWidth) + ","));
  EXPECT_TRUE(one.contains("height: " + QByteArray::number(kFrameHeight) + ","));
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
  EXPECT_THROW(webPage(fakePictures(53), 1), std::invalid_argument);
  EXPECT_THROW(webPage(fakePictures(55), 1), std::invalid_argument);
  EXPECT_THROW(webPage(fakePictures(54), 0), std::invalid_argument);
  EXPECT_THROW(webPage(fakePictures(54), 3), std::invalid_argument);
}

}  // namespace
}  // namespace velmirun
