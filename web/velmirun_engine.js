// The player's rules for the web page: run state, step rules, key table, pointer rule,
// click, the pass and the loading sequence. The page's handlers only write the run state
// through these functions; each pass reads it. The table of cases in tests/shared holds
// this port and the C++ engine to the same answers.
"use strict";

var VelmirunEngine = (function (rules) {
  // The C++ program's values, written into the page by its writer (VELMIRUN_RULES).
  var PHASE_STEPS = rules.phaseSteps;                  // phase steps in one cam revolution
  var LIFT_LEVELS = rules.liftLevels;                  // lift levels 0 .. LIFT_LEVELS - 1
  var FRAME_SLOTS = rules.frameSlots;                  // pictures in the set
  var STARTUP_PAUSE_COUNT = rules.startupPauseCount;   // pause count from the initialisation
  var STARTUP_LIFT_LEVEL = rules.startupLiftLevel;     // lift level from the initialisation
  var SCRUB_PAUSE_COUNT = rules.scrubPauseCount;       // pause count while scrubbing by hand
  var SPEED_FACTOR = Math.fround(rules.speedFactor);   // pause count = X × SPEED_FACTOR × Y
  var ESCAPE_CODE = rules.escapeCode;                  // character code of Esc
  // The picture box's scale: SCALE_WIDTH units across SCALE_WIDTH_PIXELS pixels,
  // PIXELS_PER_UNIT_Y pixels per unit downward.
  var SCALE_WIDTH = Math.fround(rules.scaleWidth);
  var SCALE_WIDTH_PIXELS = rules.scaleWidthPixels;
  var PIXELS_PER_UNIT_Y = rules.pixelsPerUnitY;
  // The smallest magnitude that rounds to infinity in single precision.
  var SINGLE_OVERFLOW_THRESHOLD = 3.4028235677973366e38;

  // Command codes held in `command`.
  var RUN = rules.run, HOLD = rules.hold, REVERSE_RUN_REQUEST = rules.reverseRunRequest,
      FORWARD_RUN_REQUEST = rules.forwardRunRequest, STEP_BACK_REQUEST = rules.stepBackRequest,
      STEP_FORWARD_REQUEST = rules.stepForwardRequest;

  // Everything the loop and the handlers share; every value starts at 0. Each comment gives
  // the field's historic short name first.
  function newRunState() {
    return {
      pauseCount: 0,       // `k`: the pause counts from 0 up to this
      phase: 0,            // `l`: phase shown, 0 .. PHASE_STEPS - 1
      reverseRun: 0,       // `m`: reverse-run flag
      forwardRun: 0,       // `mm`: forward-run flag
      command: HOLD,       // `n`: command code
      mouseMode: 0,        // `nm`: mouse mode, 0 speed, 1 scrub
      lastScrubY: 0,       // `yyy`: pointer Y of the latest move in scrub mode (single precision)
      savedCommand: 0,     // `n1`: the command set aside when scrub mode began
      savedForwardRun: 0,  // `mm1`: the forward-run flag set aside then
      savedReverseRun: 0,  // `m1`: the reverse-run flag set aside then
      liftLevel: 0         // `hl`: lift level 0..2
    };
  }

  function initialiseRunState(s) {
    s.command = RUN;
    s.pauseCount = STARTUP_PAUSE_COUNT;
    s.liftLevel = STARTUP_LIFT_LEVEL;
  }

  // Backward steps add PHASE_STEPS - 1 rather than subtract 1, so no remainder of a negative
  // number.
  var BACK = PHASE_STEPS - 1;
  function applyStepRules(s) {
    if (s.command === REVERSE_RUN_REQUEST) {
      s.phase = (s.phase + BACK) % PHASE_STEPS; s.forwardRun = 0; s.reverseRun = 1; s.command = RUN;
    }
    if (s.command === FORWARD_RUN_REQUEST) {
      s.phase = (s.phase + 1) % PHASE_STEPS; s.reverseRun = 0; s.forwardRun = 1; s.command = RUN;
    }
    if (s.command === STEP_BACK_REQUEST) {
      s.phase = (s.phase + BACK + s.reverseRun + s.forwardRun) % PHASE_STEPS;
      s.forwardRun = 0; s.reverseRun = 0; s.command = HOLD;
    }
    if (s.command === STEP_FORWARD_REQUEST) {
      s.phase = (s.phase + 1 - s.reverseRun - s.forwardRun) % PHASE_STEPS;
      s.forwardRun = 0; s.reverseRun = 0; s.command = HOLD;
    }
    if (s.command !== HOLD && s.reverseRun === 0) s.phase = (s.phase + s.command) % PHASE_STEPS;  // run rule
    if (s.reverseRun === 1) s.phase = (s.phase + BACK) % PHASE_STEPS;  // reverse rule
  }

  // The slot of the current lift level and phase; anything outside the set is an error.
  function checkedFrameSlot(s) {
    var slot = PHASE_STEPS * s.liftLevel + s.phase;
    if (!(slot >= 0 && slot < FRAME_SLOTS) || slot !== Math.floor(slot)) {
      throw new Error("Subscript out of range");
    }
    return slot;
  }

  // Count steps of the pause: the whole part of the pause count plus one from 0 up, none below.
  function countStepsFor(s) {
    var pauseCount = s.pauseCount;
    if (!(pauseCount >= 0)) return 0;
    return Math.floor(pauseCount) + 1;
  }

  // One typed character: "handled" or "quit".
  function applyKeyPress(s, charCode) {
    if (charCode === ESCAPE_CODE) return "quit";
    switch (String.fromCharCode(charCode)) {
      case "-": s.command = REVERSE_RUN_REQUEST; break;
      case "+": case ",": s.command = FORWARD_RUN_REQUEST; break;
      case "/": s.command = STEP_BACK_REQUEST; break;
      case "*": case ".": s.command = STEP_FORWARD_REQUEST; break;
      case " ": s.liftLevel = (s.liftLevel + 1) % LIFT_LEVELS; break;
      default: break;
    }
    return "handled";
  }

  // A pointer move at (x, y) in the picture box's scale, both single precision: "handled",
  // or "floatingPointError" when the speed product is not a finite single-precision value.
  function applyPointerMove(s, x, y) {
    x = Math.fround(x);
    y = Math.fround(y);
    if (s.mouseMode === 0) {
      // X × SPEED_FACTOR first, then × Y, in double; kept in single precision with its fraction.
      var product = x * SPEED_FACTOR * y;
      if (!(Math.abs(product) < SINGLE_OVERFLOW_THRESHOLD)) return "floatingPointError";
      s.pauseCount = Math.fround(product);
      return "handled";
    }
    s.pauseCount = SCRUB_PAUSE_COUNT;
    s.command = y >= s.lastScrubY ? STEP_FORWARD_REQUEST : STEP_BACK_REQUEST;
    s.lastScrubY = y;
    return "handled";
  }

  // A click enters scrub mode, setting the motion aside, or leaves it, putting it back.
  function applyClick(s) {
    if (s.mouseMode === 0) {
      s.savedCommand = s.command; s.savedForwardRun = s.forwardRun; s.savedReverseRun = s.reverseRun;
    }
    s.mouseMode = (s.mouseMode + 1) % 2;
    if (s.mouseMode === 0) {
      s.command = s.savedCommand; s.forwardRun = s.savedForwardRun; s.reverseRun = s.savedReverseRun;
    }
  }

  // Where the next pass moves the phase when no input comes first, by the run and reverse
  // rules: "forward", "backward" or "still".
  function motionOf(s) {
    if (s.reverseRun === 1) return "backward";
    return s.command !== HOLD ? "forward" : "still";
  }

  // A double-click: always the end.
  function applyDoubleClick() { return "quit"; }

  // The picture box's X and Y over pixel column and row of the picture (0 = left, top).
  function scaleX(column) { return Math.fround(column * SCALE_WIDTH / SCALE_WIDTH_PIXELS); }
  function scaleY(row) { return Math.fround(row / PIXELS_PER_UNIT_Y); }

  // The program from slot 0 on, paused at every event pump: it shows slot 0, takes slots
  // 1 .. FRAME_SLOTS - 1 with a pump after each, initialises the run state, then runs
  // passes without end, each showing its slot and ending in the pump after its pause. It yields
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
    motionOf: motionOf,
    scaleX: scaleX,
    scaleY: scaleY,
    program: program
  };
})(VELMIRUN_RULES);

if (typeof module !== "undefined") module.exports = VelmirunEngine;
