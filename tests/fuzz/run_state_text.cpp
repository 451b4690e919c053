#include "tests/fuzz/run_state_text.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace velmirun::fuzz {

namespace {

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool samePause(const PauseCount& a, const PauseCount& b) {
  if (a.index() != b.index()) return false;
  if (const auto* whole = std::get_if<std::int32_t>(&a)) return *whole == std::get<std::int32_t>(b);
  return sameBits(std::get<float>(a), std::get<float>(b));
}

std::string pauseText(const PauseCount& k) {
  char text[48];
  if (const auto* whole = std::get_if<std::int32_t>(&k)) {
    std::snprintf(text, sizeof text, "%d (whole)", *whole);
  } else {
    std::snprintf(text, sizeof text, "%.9g (single)", static_cast<double>(std::get<float>(k)));
  }
  return text;
}

void noteInt(std::string& out, const char* name, int engine, int model) {
  if (engine == model) return;
  out += std::string(name) + " is " + std::to_string(engine) + ", expected " + std::to_string(model) + "; ";
}

}  // namespace

bool sameRunState(const RunState& a, const RunState& b) {
  return samePause(a.k, b.k) && a.l == b.l && a.m == b.m && a.mm == b.mm && a.n == b.n && a.nm == b.nm &&
         sameBits(a.yyy, b.yyy) && a.n1 == b.n1 && a.mm1 == b.mm1 && a.m1 == b.m1 && a.hl == b.hl;
}

std::string differencesFromModel(const RunState& state, const ReferenceModel& model) {
  std::string out;
  if (!samePause(state.k, model.pause))
    out += "k is " + pauseText(state.k) + ", expected " + pauseText(model.pause) + "; ";
  noteInt(out, "l", state.l, model.phase);
  noteInt(out, "m", state.m, model.reverseFlag);
  noteInt(out, "mm", state.mm, model.forwardFlag);
  noteInt(out, "n", state.n, model.command);
  noteInt(out, "nm", state.nm, model.scrubbing ? 1 : 0);
  if (!sameBits(state.yyy, model.lastScrubY)) {
    out += "yyy is " + std::to_string(state.yyy) + ", expected " + std::to_string(model.lastScrubY) + "; ";
  }
  noteInt(out, "n1", state.n1, model.savedCommand);
  noteInt(out, "mm1", state.mm1, model.savedForwardFlag);
  noteInt(out, "m1", state.m1, model.savedReverseFlag);
  noteInt(out, "hl", state.hl, model.liftLevel);
  return out;
}

std::string describe(const RunState& s) {
  char text[200];
  std::snprintf(text, sizeof text,
                "l %d, m %d, mm %d, n %d, hl %d, nm %d, yyy %.9g, n1 %d, mm1 %d, m1 %d, k ", s.l, s.m, s.mm,
                s.n, s.hl, s.nm, static_cast<double>(s.yyy), s.n1, s.mm1, s.m1);
  return text + pauseText(s.k);
}

}  // namespace velmirun::fuzz
