/*
 * Compares and prints run states for the fuzz test. A pause count is either a whole int32 or a
 * single float, and two counts match only when they hold the same alternative with the same value.
 * Floats are compared bit for bit. differencesFromModel appends one semicolon-terminated entry per
 * differing field, so an empty result means the engine and the model agree. describe prints every
 * engine field in a fixed order.
 */
#include "tests/fuzz/run_state_text.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace velmirun::fuzz {

namespace {

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Checking the index first keeps std::get on b from throwing; whole 5 and single 5.0f count as
// different.
bool samePause(const PauseCount& a, const PauseCount& b) {
  if (a.index() != b.index()) return false;
  if (const auto* whole = std::get_if<std::int32_t>(&a)) return *whole == std::get<std::int32_t>(b);
  return sameBits(std::get<float>(a), std::get<float>(b));
}

// %.9g gives enough digits to tell any two floats apart, and 48 bytes holds the longest text
// either branch can produce.
std::string pauseText(const PauseCount& pauseCount) {
  char text[48];
  if (const auto* whole = std::get_if<std::int32_t>(&pauseCount)) {
    std::snprintf(text, sizeof text, "%d (whole)", *whole);
  } else {
    std::snprintf(text, sizeof text, "%.9g (single)", static_cast<double>(std::get<float>(pauseCount)));
  }
  return text;
}

void noteInt(std::string& out, const char* name, int engine, int model) {
  if (engine == model) return;
  out += std::string(name) + " is " + std::to_string(engine) + ", expected " + std::to_string(model) + "; ";
}

}  // namespace

bool sameRunState(const RunState& a, const RunState& b) {
  return samePause(a.pauseCount, b.pauseCount) && a.phase == b.phase && a.reverseRun == b.reverseRun &&
         a.forwardRun == b.forwardRun && a.command == b.command && a.mouseMode == b.mouseMode &&
         sameBits(a.lastScrubY, b.lastScrubY) && a.savedCommand == b.savedCommand &&
         a.savedForwardRun == b.savedForwardRun && a.savedReverseRun == b.savedReverseRun &&
         a.liftLevel == b.liftLevel;
}

std::string differencesFromModel(const RunState& state, const ReferenceModel& model) {
  std::string out;
  if (!samePause(state.pauseCount, model.pauseCount))
    out +=
        "pauseCount is " + pauseText(state.pauseCount) + ", expected " + pauseText(model.pauseCount) + "; ";
  noteInt(out, "phase", state.phase, model.phase);
  noteInt(out, "reverseRun", state.reverseRun, model.reverseRun);
  noteInt(out, "forwardRun", state.forwardRun, model.forwardRun);
  noteInt(out, "command", state.command, model.command);
  // The model's flag maps to 1 or 0, so any other engine value shows as a difference.
  noteInt(out, "mouseMode", state.mouseMode, model.scrubbing ? 1 : 0);
  // std::to_string prints six fixed decimals, so 1e-30 and 0 both appear as 0.000000 although
  // their bits differ.
  if (!sameBits(state.lastScrubY, model.lastScrubY)) {
    out += "lastScrubY is " + std::to_string(state.lastScrubY) + ", expected " +
           std::to_string(model.lastScrubY) + "; ";
  }
  noteInt(out, "savedCommand", state.savedCommand, model.savedCommand);
  noteInt(out, "savedForwardRun", state.savedForwardRun, model.savedForwardRun);
  noteInt(out, "savedReverseRun", state.savedReverseRun, model.savedReverseRun);
  noteInt(out, "liftLevel", state.liftLevel, model.liftLevel);
  return out;
}

std::string describe(const RunState& s) {
  // snprintf truncates rather than overruns if the fields need more than 320 bytes; the pause text
  // is appended after the trailing "pauseCount ".
  char text[320];
  std::snprintf(text, sizeof text,
                "phase %d, reverseRun %d, forwardRun %d, command %d, liftLevel %d, mouseMode %d, "
                "lastScrubY %.9g, savedCommand %d, savedForwardRun %d, savedReverseRun %d, pauseCount ",
                s.phase, s.reverseRun, s.forwardRun, s.command, s.liftLevel, s.mouseMode,
                static_cast<double>(s.lastScrubY), s.savedCommand, s.savedForwardRun, s.savedReverseRun);
  return text + pauseText(s.pauseCount);
}

}  // namespace velmirun::fuzz
