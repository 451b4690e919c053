// The player's rules for the web page: run state, step rules, key table, pointer rule,
// click, the pass and the loading sequence. The page's handlers only write the run state
// through these functions; each pass reads it. The table of cases in tests/shared holds
// this port and the C++ engine to the same answers.
"use strict";

var VelmirunEngine = (function () {
  var PHASE_STEPS = 18;           // phase steps in one cam revolution
  var LIFT_LEVELS = 3;            // lift levels 0..2
  var FRAME_SLOTS = 54;           // pictures in the set
  var STARTUP_PAUSE_COUNT = 1000000;  // k from the initialisation
  var STARTUP_LIFT_LEVEL = 2;     // hl from the initialisation
  var SCRUB_PAUSE_COUNT = 80000;  // k while scrubbing by hand
  var SPEED_FACTOR = 70;          // k = X × 70 × Y in speed mode
  var ESCAPE_CODE = 27;           // character code of Esc
  // Picture1's scale: 14.882798 units across 512 pixels, 25.6 pixels per unit downward.
  var SCALE_WIDTH = Math.fround(14.882798);
  var SCALE_WIDTH_PIXELS = 512;
  var PIXELS_PER_UNIT_Y = 25.6;
  // The smallest magnitude that rounds to infinity in single precision.
  var SINGLE_OVERFLOW_THRESHOLD = 3.4028235677973366e38;

  // Command codes held in n.
  var RUN = 1, HOLD = 0, REVERSE_RUN_REQUEST = -1, FORWARD_RUN_REQUEST = 3,
      STEP_BACK_REQUEST = -2, STEP_FORWARD_REQUEST = 2;

  // Everything the loop and the handlers share; every value starts at 0.
  function newRunState() {
    return {
      k: 0,          // pause count: the pause counts from 0 up to k
      l: 0,          // phase shown, 0..17
      m: 0,          // reverse-run flag
      mm: 0,         // forward-run flag
      n: HOLD,       // command code
      nm: 0,         // mouse mode: 0 speed, 1 scrub
      yyy: 0,        // pointer Y of the latest move in scrub mode (single precision)
      n1: 0,         // copy of n set aside when scrub mode began
      mm1: 0,        // copy of mm set aside when scrub mode began
      m1: 0,         // copy of m set aside when scrub mode began
      hl: 0          // lift level 0..2
    };
  }

  function initialiseRunState(s) {
    s.n = RUN;
    s.k = STARTUP_PAUSE_COUNT;
    s.hl = STARTUP_LIFT_LEVEL;
  }

  // Backward steps add 17 rather than subtract 1, so no remainder of a negative number.
  function applyStepRules(s) {
    if (s.n === REVERSE_RUN_REQUEST) { s.l = (s.l + 17) % PHASE_STEPS; s.mm = 0; s.m = 1; s.n = RUN; }
    if (s.n === FORWARD_RUN_REQUEST) { s.l = (s.l + 1) % PHASE_STEPS; s.m = 0; s.mm = 1; s.n = RUN; }
    if (s.n === STEP_BACK_REQUEST) {
      s.l = (s.l + 17 + s.m + s.mm) % PHASE_STEPS; s.mm = 0; s.m = 0; s.n = HOLD;
    }
    if (s.n === STEP_FORWARD_REQUEST) {
      s.l = (s.l + 1 - s.m - s.mm) % PHASE_STEPS; s.mm = 0; s.m = 0; s.n = HOLD;
    }
    if (s.n !== HOLD && s.m === 0) s.l = (s.l + s.n) % PHASE_STEPS;  // run rule
    if (s.m === 1) s.l = (s.l + 17) % PHASE_STEPS;                  // reverse rule
  }

  // The slot of the current lift level and phase; anything outside the set is an error.
  function checkedFrameSlot(s) {
    var slot = PHASE_STEPS * s.hl + s.l;
    if (!(slot >= 0 && slot < FRAME_SLOTS) || slot !== Math.floor(slot)) {
      throw new Error("Subscript out of range");
    }
    return slot;
  }

  // Count steps of the pause for k: the whole part of k plus one for k >= 0, none below.
  function countStepsFor(s) {
    var k = s.k;
    if (!(k >= 0)) return 0;
    return Math.floor(k) + 1;
  }

  // One typed character: "handled" or "quit".
  function applyKeyPress(s, charCode) {
    if (charCode === ESCAPE_CODE) return "quit";
    switch (String.fromCharCode(charCode)) {
      case "-": s.n = REVERSE_RUN_REQUEST; break;
      case "+": case ",": s.n = FORWARD_RUN_REQUEST; break;
      case "/": s.n = STEP_BACK_REQUEST; break;
      case "*": case ".": s.n = STEP_FORWARD_REQUEST; break;
      case " ": s.hl = (s.hl + 1) % LIFT_LEVELS; break;
      default: break;
    }
    return "handled";
  }

  // A pointer move at (x, y) in Picture1's scale, both single precision: "handled", or
  // "floatingPointError" when the speed product is not a finite single-precision value.
  function applyPointerMove(s, x, y) {
    x = Math.fround(x);
    y = Math.fround(y);
    if (s.nm === 0) {
      // X × 70 first, then × Y, in double; kept in single precision with its fraction.
      var product = x * SPEED_FACTOR * y;
      if (!(Math.abs(product) < SINGLE_OVERFLOW_THRESHOLD)) return "floatingPointError";
      s.k = Math.fround(product);
      return "handled";
    }
    s.k = SCRUB_PAUSE_COUNT;
    s.n = y >= s.yyy ? STEP_FORWARD_REQUEST : STEP_BACK_REQUEST;
    s.yyy = y;
    return "handled";
  }

  // A click enters scrub mode, setting the motion aside, or leaves it, putting it back.
  function applyClick(s) {
    if (s.nm === 0) { s.n1 = s.n; s.mm1 = s.mm; s.m1 = s.m; }
    s.nm = (s.nm + 1) % 2;
    if (s.nm === 0) { s.n = s.n1; s.mm = s.mm1; s.m = s.m1; }
  }

  // A double-click: always the end.
  function applyDoubleClick() { return "quit"; }

  // Picture1's X and Y over pixel column and row of the picture (0 = left, top).
  function scaleX(column) { return Math.fround(column * SCALE_WIDTH / SCALE_WIDTH_PIXELS); }
  function scaleY(row) { return Math.fround(row / PIXELS_PER_UNIT_Y); }

  // The program from slot 0 on, paused at every event pump: it shows slot 0, takes slots
  // 1..53 with a pump after each, initialises the run state, then runs passes without end,
  // each showing its slot and ending in the pump after its pause. It yields
  // {loading: slot} at a loading pump and {pass: slot} at the pump that ends a pass; the
  // caller delivers pending events there (they only write `s`) and resumes it.
  // `host.showFrame(slot)` puts a picture on show.
  function* program(s, host) {
    host.showFrame(0);
    for (var slot = 1; slot < FRAME_SLOTS; ++slot) yield { loading: slot };
    initialiseRunState(s);
    for (;;) {
      applyStepRules(s);
      var shown = checkedFrameSlot(s);
      host.showFrame(shown);
      yield { pass: shown };
    }
  }

  return {
    PHASE_STEPS: PHASE_STEPS,
    FRAME_SLOTS: FRAME_SLOTS,
    STARTUP_LIFT_LEVEL: STARTUP_LIFT_LEVEL,
    ESCAPE_CODE: ESCAPE_CODE,
    newRunState: newRunState,
    initialiseRunState: initialiseRunState,
    applyStepRules: applyStepRules,
    checkedFrameSlot: checkedFrameSlot,
    countStepsFor: countStepsFor,
    applyKeyPress: applyKeyPress,
    applyPointerMove: applyPointerMove,
    applyClick: applyClick,
    applyDoubleClick: applyDoubleClick,
    scaleX: scaleX,
    scaleY: scaleY,
    program: program
  };
})();

if (typeof module !== "undefined") module.exports = VelmirunEngine;
