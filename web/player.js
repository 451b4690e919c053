// The page's player: shows slot 0, takes the other pictures with a pump after each, then
// runs passes without end. Pictures are decoded in the background, in the order the run
// will want them, so the loop starts without waiting for all of them. Handlers only write the
// run state through the engine; each pass reads it. The pause after a pass waits for its
// count steps times the player's cost of one count step, on timers, never a busy loop.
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
  var LOADING = "Loading the pictures\u2026";
  var MOTION_WORDS = { forward: "running forward", backward: "running backward", still: "standing still" };
  // Passes run back to back in one task at most: the screen shows one picture per frame
  // anyway, and the page stays light when pauses are shorter than a timer tick.
  var MOST_PASSES_PER_TASK = 1000;

  // What tests and the benchmark read: the run state and the figures of this run. (The
  // benchmark alone writes a pause count below 0 into it, which no pointer position gives:
  // positions are held to the picture.)
  // Enough for the loading and a few turns; a list that grew for as long as the page runs
  // would be a leak.
  var FIRST_PAINTED_KEPT = 64;
  var player = window.velmirunPlayer = {
    state: s,
    passes: 0,             // passes run so far
    slot0At: null,         // performance.now() when slot 0 went on show
    firstPassAt: null,     // performance.now() when the first pass's picture went on show
    firstPainted: [],      // the first slots painted, in order (at most FIRST_PAINTED_KEPT)
    ended: false
  };

  canvas.width = P.width * P.scale;
  canvas.height = P.height * P.scale;
  // Slot 0 shows while the others load; the status line says so until the run starts.
  status.textContent = LOADING;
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
  // all the screen can show of it. A picture still being decoded is painted when it is
  // there, if no later pass has named another slot by then.
  var firstPassSlot = -1;  // the slot the first pass named
  function showFrame(slot) { wantedSlot = slot; }
  function paint() {
    if (wantedSlot === drawnSlot || wantedSlot < 0) return;
    if (!bitmaps[wantedSlot]) {
      need(wantedSlot, true);
      return;
    }
    context.drawImage(bitmaps[wantedSlot], 0, 0, canvas.width, canvas.height);
    drawnSlot = wantedSlot;
    if (player.firstPainted.length < FIRST_PAINTED_KEPT) player.firstPainted.push(drawnSlot);
    if (player.firstPassAt === null && drawnSlot === firstPassSlot) player.firstPassAt = performance.now();
  }

  // Decoding runs a few pictures at a time, the most wanted first, so the picture a pass
  // waits for is never queued behind the whole set.
  var DECODES_AT_ONCE = 2;
  var decodesRunning = 0;
  var decodeQueue = [];    // slots waiting for a decoder, most wanted first
  var decodes = [];        // by slot: { promise, resolve, started }

  // The promise of a slot's picture, decoded once; `urgent` puts it at the head of the queue.
  function need(slot, urgent) {
    var entry = decodes[slot];
    if (!entry) {
      entry = decodes[slot] = { started: false };
      entry.promise = new Promise(function (resolve) { entry.resolve = resolve; });
      decodeQueue.push(slot);
    }
    if (urgent && !entry.started) {
      decodeQueue.splice(decodeQueue.indexOf(slot), 1);
      decodeQueue.unshift(slot);
    }
    startDecodes();
    return entry.promise;
  }

  function startDecodes() {
    while (decodesRunning < DECODES_AT_ONCE && decodeQueue.length > 0) decodeNow(decodeQueue.shift());
  }

  function decodeNow(slot) {
    var entry = decodes[slot];
    entry.started = true;
    ++decodesRunning;
    decode(slot).then(function (bitmap) {
      bitmaps[slot] = bitmap;
    }, function (error) {
      stop("The pictures could not be loaded: " + error.message + ".");
    }).then(function () {
      --decodesRunning;
      entry.resolve();
      if (slot === wantedSlot) paint();
      startDecodes();
    });
  }

  function stop(message) {
    if (ended) return;
    ended = true;
    player.ended = true;
    clearTimeout(timer);
    status.textContent = message;
  }

  // The status line: the lift level and where the motion goes, as the last pass left them.
  // It changes only when they do, so a screen reader hears each change once.
  function showMotion() {
    if (ended) return;
    var text = "Lift level " + s.liftLevel + ", " + MOTION_WORDS[E.motionOf(s)] +
               (s.mouseMode === 1 ? "; the pointer turns it by hand" : "") + ".";
    if (status.textContent !== text) status.textContent = text;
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
        if (firstPassSlot < 0) firstPassSlot = wantedSlot;
        player.passes++;
        // The pause takes the pause count once, at its start.
        due += E.countStepsFor(s) * P.countStepMilliseconds;
        ++ran;
        // Pauses shorter than a timer tick run back to back; their pumps find no input
        // that has not waited for the next one anyway. A pause without count steps
        // (a pause count below 0) waits for nothing, as in the player. A pass whose
        // picture is still being decoded ends the task: the loop goes on once it is on show.
      } while (bitmaps[wantedSlot] && due <= now && ran < MOST_PASSES_PER_TASK);
    } catch (error) {
      stop("The animation stopped: " + error.message + ".");
      return;
    }
    showMotion();
    need(wantedSlot, true).then(function () {
      if (ended) return;
      paint();
      timer = setTimeout(runPasses, Math.max(0, due - performance.now()));
    });
  }

  async function start() {
    canvas.focus();
    try {
      await need(0);
      if (ended) return;
      // Slot 0 goes on show before anything else; the program takes slot 1 and stops at
      // the pump that follows.
      program.next();
      paint();
      player.slot0At = performance.now();
      // Slot 0 reaches the screen before the loading goes on: the next frame is drawn with it.
      await new Promise(function (resolve) { requestAnimationFrame(function () { setTimeout(resolve, 0); }); });
      if (ended) return;
      // The run starts at the starting level's phase 1 and goes forward: those pictures
      // first, then the other levels.
      var first = E.STARTUP_LIFT_LEVEL * E.PHASE_STEPS;
      for (var step = 1; step <= E.PHASE_STEPS; ++step) need(first + step % E.PHASE_STEPS);
      for (var slot = 1; slot < E.FRAME_SLOTS; ++slot) need(slot);
      for (slot = 1; slot < E.FRAME_SLOTS; ++slot) {
        await pump();  // input is handled after each taken slot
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

  // Pixel column and row of the picture under the pointer (0 = left, top), held to the
  // picture: the canvas's own edge and a finger dragged out of it (a touch stays with the
  // element it began on) count as the nearest pixel of the picture, so the speed product
  // never goes below 0 or past the bottom-right pixel's.
  function pictureCoordinates(event) {
    var rect = canvas.getBoundingClientRect();
    var cssPerPixel = canvas.clientWidth / P.width;
    var column = Math.floor((event.clientX - rect.left - canvas.clientLeft) / cssPerPixel);
    var row = Math.floor((event.clientY - rect.top - canvas.clientTop) / cssPerPixel);
    return {
      column: Math.min(Math.max(column, 0), P.width - 1),
      row: Math.min(Math.max(row, 0), P.height - 1)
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
  // A double-click with a mouse stops the animation; a finger's or a pen's double tap
  // does not, since on a touch screen two quick taps are how one scrubs.
  var lastPointerType = "mouse";
  canvas.addEventListener("pointerdown", function (event) { lastPointerType = event.pointerType; });
  canvas.addEventListener("dblclick", function (event) {
    event.preventDefault();
    if (ended || lastPointerType !== "mouse") return;
    if (E.applyDoubleClick(s) === "quit") stop(STOPPED);
  });

  // The buttons under the picture write exactly what their keys write.
  var buttons = document.querySelectorAll("#touch button[data-key]");
  Array.prototype.forEach.call(buttons, function (button) {
    button.addEventListener("click", function () {
      if (!ended) E.applyKeyPress(s, button.dataset.key.charCodeAt(0));
    });
    // The space bar on a focused button is the player's key, handled above; the button
    // must not take it as a press too.
    button.addEventListener("keyup", function (event) {
      if (event.key === " ") event.preventDefault();
    });
  });

  start();
})();
