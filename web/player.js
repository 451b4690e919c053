// The page's player: shows slot 0, loads the other pictures with a pump after each, then
// runs passes without end. Handlers only write the run state through the engine; each pass
// reads it. The pause after a pass waits for its count steps times the player's cost of one
// count step, on timers, never a busy loop.
(function () {
  "use strict";
  var E = VelmirunEngine;
  var P = VELMIRUN_PAGE;
  var canvas = document.getElementById("picture");
  var status = document.getElementById("status");
  var context = canvas.getContext("2d", { alpha: false });
  var s = E.newRunState();
  var bitmaps = [];        // decoded pictures by slot
  var wantedSlot = -1;     // slot the last pass put on show
  var drawnSlot = -1;      // slot painted into the canvas
  var ended = false;       // Esc, a double-click or an error stopped the animation
  var timer = 0;           // pending pass timer
  var STOPPED = "Stopped. Reload the page to start again.";
  // Passes run back to back in one task at most: the screen shows one picture per frame
  // anyway, and the page stays light when pauses are shorter than a timer tick.
  var MOST_PASSES_PER_TASK = 1000;

  // What tests and the benchmark read: the run state and the figures of this run. (The
  // benchmark alone writes a pause count below 0 into it, which no pointer position over
  // the picture gives.)
  var player = window.velmirunPlayer = {
    state: s,
    passes: 0,             // passes run so far
    slot0At: null,         // performance.now() when slot 0 went on show
    firstPassAt: null,     // performance.now() when the first pass showed its slot
    ended: false
  };

  canvas.width = 512 * P.scale;
  canvas.height = 384 * P.scale;
  // The box's own face until slot 0 is there.
  context.fillStyle = "#f0f0f0";
  context.fillRect(0, 0, canvas.width, canvas.height);

  function decode(slot) {
    var text = atob(P.pictures[slot]);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return createImageBitmap(new Blob([bytes], { type: "image/webp" }));
  }

  // A pass only names the slot; the canvas is painted once at the end of the task, which is
  // all the screen can show of it.
  function showFrame(slot) { wantedSlot = slot; }
  function paint() {
    if (wantedSlot === drawnSlot || wantedSlot < 0) return;
    context.drawImage(bitmaps[wantedSlot], 0, 0, canvas.width, canvas.height);
    drawnSlot = wantedSlot;
  }

  function stop(message) {
    if (ended) return;
    ended = true;
    player.ended = true;
    clearTimeout(timer);
    status.textContent = message;
  }

  // Lets the browser deliver pending input, without the minimum delay of nested timers.
  function pump() {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () { resolve(); };
      channel.port2.postMessage(null);
    });
  }

  var program = E.program(s, { showFrame: showFrame });
  var due = 0;             // when the pause of the last pass ends, in performance.now() time

  function runPasses() {
    timer = 0;
    if (ended) return;
    var now = performance.now();
    if (now - due > 250) due = now;  // far behind (a hidden tab): go on from now
    var ran = 0;
    try {
      do {
        program.next();  // one pass: reads the state, shows its slot, stops at its pump
        if (player.firstPassAt === null) player.firstPassAt = performance.now();
        player.passes++;
        // The pause takes the pause count once, at its start.
        due += E.countStepsFor(s) * P.countStepMilliseconds;
        ++ran;
        // Pauses shorter than a timer tick run back to back; their pumps find no input
        // that has not waited for the next one anyway. A pause without count steps
        // (a pause count below 0) waits for nothing, as in the player.
      } while (due <= now && ran < MOST_PASSES_PER_TASK);
    } catch (error) {
      stop("The animation stopped: " + error.message + ".");
      return;
    }
    paint();
    timer = setTimeout(runPasses, Math.max(0, due - performance.now()));
  }

  async function start() {
    canvas.focus();
    try {
      bitmaps[0] = await decode(0);
      // Slot 0 goes on show before anything else; the program takes slot 1 and stops at
      // the pump that follows.
      program.next();
      paint();
      player.slot0At = performance.now();
      var pending = [];
      for (var slot = 1; slot < E.FRAME_SLOTS; ++slot) pending[slot] = decode(slot);
      for (slot = 1; slot < E.FRAME_SLOTS; ++slot) {
        bitmaps[slot] = await pending[slot];  // the picture of the slot just taken
        await pump();                         // input is handled after each taken slot
        if (ended) return;
        if (slot < E.FRAME_SLOTS - 1) program.next();  // takes the next slot, up to its pump
      }
    } catch (error) {
      stop("The pictures could not be loaded: " + error.message + ".");
      return;
    }
    due = performance.now();
    runPasses();  // the first pass follows the loading at once
  }

  // Keys, keypad included, wherever the focus is on the page. Chords stay the browser's.
  document.addEventListener("keydown", function (event) {
    if (ended || event.ctrlKey || event.metaKey || event.altKey) return;
    var code = event.key === "Escape" ? E.ESCAPE_CODE
             : event.key.length === 1 ? event.key.charCodeAt(0) : -1;
    if (code < 0) return;
    if (E.applyKeyPress(s, code) === "quit") stop(STOPPED);
    // The player's keys must not scroll the page or open the browser's find bar.
    if ("-+,/*. ".indexOf(event.key) >= 0 || code === E.ESCAPE_CODE) event.preventDefault();
  });

  // Pixel column and row of the picture under the pointer (0 = left, top).
  function pictureCoordinates(event) {
    var rect = canvas.getBoundingClientRect();
    var cssPerPixel = canvas.clientWidth / 512;
    return {
      column: Math.floor((event.clientX - rect.left - canvas.clientLeft) / cssPerPixel),
      row: Math.floor((event.clientY - rect.top - canvas.clientTop) / cssPerPixel)
    };
  }

  // Mouse, pen and finger alike.
  canvas.addEventListener("pointermove", function (event) {
    if (ended) return;
    var at = pictureCoordinates(event);
    if (E.applyPointerMove(s, E.scaleX(at.column), E.scaleY(at.row)) === "floatingPointError")
      stop("The animation stopped: Overflow.");
  });
  canvas.addEventListener("click", function () {
    if (!ended) E.applyClick(s);
  });
  canvas.addEventListener("dblclick", function (event) {
    event.preventDefault();
    if (!ended && E.applyDoubleClick(s) === "quit") stop(STOPPED);
  });

  start();
})();
