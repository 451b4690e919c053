#include "web/web_page.h"

#include <QString>

#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/caption.h"
#include "engine/frame_delay.h"
#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/mouse_control.h"
#include "engine/pointer_scale.h"
#include "engine/run_state.h"
#include "model/frame_slots.h"
#include "model/picture_size.h"
#include "model/version.h"
#include "web/page_resource.h"

namespace velmirun {

namespace {

// The picture's text alternative: what it shows and every control.
constexpr const char* kAlternative =
    "Animation of a valve train with variable lift and constant opening duration. "
    "Keys: + or comma runs forward, minus runs backward, * or full stop steps forward, "
    "slash steps back (a step stops a run), space bar shows the next lift level, "
    "Esc stops the animation. The pointer over the picture sets the speed; a click "
    "switches to turning by hand, where moving down steps forward and moving up steps "
    "back, and a second click resumes; a double-click stops the animation.";

QByteArray htmlText(const char* text) { return QString::fromUtf8(text).toHtmlEscaped().toUtf8(); }

// A page collapses runs of blanks in its text; no-break spaces keep them as they stand.
QByteArray captionText(const char* text) {
  const QString caption = QString::fromUtf8(text);
  QString kept = caption;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const bool blankBefore = i > 0 && caption[i - 1] == u' ';
    const bool blankAfter = i + 1 < caption.size() && caption[i + 1] == u' ';
    if (caption[i] == u' ' && (blankBefore || blankAfter)) kept[i] = QChar(0x00A0);
  }
  return kept.toHtmlEscaped().toUtf8();
}

// The shortest text a script reads back as `value` (a float as its float, so the script's
// Math.fround gives the C++ value exactly).
template <class Number>
QByteArray scriptNumber(Number value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return QByteArray(text, end - text);
}

// The page engine's values, taken from the model and the C++ engine, as a script object.
QByteArray rulesObject() {
  const std::pair<const char*, QByteArray> rules[] = {
      {"phaseSteps", scriptNumber(kPhaseSteps)},
      {"liftLevels", scriptNumber(kLiftLevels)},
      {"frameSlots", scriptNumber(kFrameSlots)},
      {"startupPauseCount", scriptNumber(kStartupPauseCount)},
      {"startupLiftLevel", scriptNumber(kStartupLiftLevel)},
      {"scrubPauseCount", scriptNumber(kScrubPauseCount)},
      {"speedFactor", scriptNumber(kSpeedFactor)},
      {"escapeCode", scriptNumber(kEscapeCode)},
      {"scaleWidth", scriptNumber(kScaleWidth)},
      {"scaleWidthPixels", scriptNumber(kScaleWidthPixels)},
      {"pixelsPerUnitY", scriptNumber(kPixelsPerUnitY)},
      {"hold", scriptNumber(command::hold)},
      {"run", scriptNumber(command::run)},
      {"reverseRunRequest", scriptNumber(command::reverseRunRequest)},
      {"forwardRunRequest", scriptNumber(command::forwardRunRequest)},
      {"stepBackRequest", scriptNumber(command::stepBackRequest)},
      {"stepForwardRequest", scriptNumber(command::stepForwardRequest)},
  };
  QByteArray object = "{";
  for (const auto& [name, value] : rules) object += "\n  " + QByteArray(name) + ": " + value + ",";
  object.chop(1);
  return object + "\n}";
}

}  // namespace

QByteArray webPage(const std::vector<QByteArray>& webpPictures, int scale) {
  if (webpPictures.size() != static_cast<std::size_t>(kFrameSlots))
    throw std::invalid_argument("the page needs exactly " + std::to_string(kFrameSlots) + " pictures");
  if (scale != 1 && scale != 2) throw std::invalid_argument("the picture scale must be 1 or 2");

  QByteArray pictures;
  for (const QByteArray& picture : webpPictures) pictures += picture.toBase64() + "\n";
  pictures.chop(1);

  QByteArray page = pageResource("page.html");
  // The small values first, then the scripts and the pictures, which the others never
  // search through.
  page.replace("@CAPTION@", captionText(kWindowCaption));
  page.replace("@ALT@", htmlText(kAlternative));
  page.replace("@VERSION@", kVersionText);
  page.replace("@COUNT_STEP_MS@", QByteArray::number(kCountStepNanoseconds / 1e6, 'g', 17));
  page.replace("@SCALE@", QByteArray::number(scale));
  page.replace("@WIDTH@", QByteArray::number(kFrameWidth));
  page.replace("@HEIGHT@", QByteArray::number(kFrameHeight));
  page.replace("@RULES@", rulesObject());
  fillMarker(page, "@ENGINE@", pageResource("velmirun_engine.js"));
  fillMarker(page, "@PLAYER@", pageResource("player.js"));
  fillMarker(page, "@PICTURES@", pictures);
  return page;
}

}  // namespace velmirun
