// Plays the shared table of engine cases (tests/shared/engine_cases.txt) against the web
// page's engine. Runs inside the page in Chromium (and under node for a quick look).
// runEngineCases(engine, tableText) returns [{name, expected, got}].
"use strict";

function runEngineCases(engine, tableText) {
  function parseCases(text) {
    var cases = [];
    text.split("\n").forEach(function (raw) {
      var line = raw.trim();
      if (line === "" || line.charAt(0) === "#") return;
      var space = line.indexOf(" ");
      var word = space < 0 ? line : line.slice(0, space);
      var rest = space < 0 ? "" : line.slice(space + 1).trim();
      if (word === "case") {
        cases.push({ name: rest, tokens: [], expected: [] });
        return;
      }
      var current = cases[cases.length - 1];
      if (!current) throw new Error("line before the first case: " + line);
      var items = rest.split(/\s+/).filter(function (t) { return t !== ""; });
      if (word === "do") current.tokens = current.tokens.concat(items);
      else if (word === "shows") current.expected = current.expected.concat(items);
      else throw new Error("unknown line: " + line);
    });
    return cases;
  }

  function keyCode(name) {
    if (name === "space") return 32;
    if (name === "esc") return engine.ESCAPE_CODE;
    if (name === "enter") return 13;
    if (name.charAt(0) === "#" && name.length > 1) return parseInt(name.slice(1), 10);
    if (name.length !== 1) throw new Error("unknown key: " + name);
    return name.charCodeAt(0);
  }

  // The key a button of the page types, read from the page's own button.
  function buttonKeyCode(name) {
    var button = document.querySelector('#touch button[data-command="' + name + '"]');
    if (!button) throw new Error("unknown button: " + name);
    return button.dataset.key.charCodeAt(0);
  }

  function pair(text) {
    var parts = text.split(",");
    if (parts.length !== 2) throw new Error("expected two numbers: " + text);
    return [Number(parts[0]), Number(parts[1])];
  }

  function play(c) {
    var s = engine.newRunState();
    var got = [];
    var ended = false;
    var program = engine.program(s, { showFrame: function (slot) { got.push(String(slot)); } });
    var at = program.next().value;  // slot 0 on show; the program stands at the first pump
    var runOn = false;              // the pump where it stands has had its input
    var queue = [];

    // The program runs on to its next pump only when the table goes on, so that what it
    // would show after the last token does not count.
    function advance() {
      if (runOn && !ended) at = program.next().value;
      runOn = false;
    }

    // Delivers the queued input in the pump where the program stands, the way the page's
    // handlers do: each only writes the state.
    function pump() {
      advance();
      var events = queue;
      queue = [];
      for (var i = 0; i < events.length && !ended; ++i) {
        var outcome = events[i](s);
        if (outcome === "quit") { got.push("end"); ended = true; }
        if (outcome === "floatingPointError") { got.push("overflow"); ended = true; }
      }
      runOn = true;
    }

    c.tokens.forEach(function (token) {
      if (ended) return;
      var colon = token.indexOf(":");
      var kind = colon < 0 ? token : token.slice(0, colon);
      var arg = colon < 0 ? "" : token.slice(colon + 1);
      var star = token.match(/^pump\*(\d+)$/);
      if (star) { for (var i = 0; i < Number(star[1]); ++i) pump(); return; }
      switch (kind) {
        case "pump": pump(); break;
        case "load":
          // Through the pump that follows the last picture taken.
          do { pump(); } while (!ended && at.loading !== undefined && at.loading < engine.FRAME_SLOTS - 1);
          break;
        case "count":
          advance();
          if (!ended) got.push("count=" + engine.countStepsFor(s));
          break;
        case "key": {
          var code = keyCode(arg);
          queue.push(function (st) { return engine.applyKeyPress(st, code); });
          break;
        }
        case "button": {
          var pressed = buttonKeyCode(arg);
          queue.push(function (st) { return engine.applyKeyPress(st, pressed); });
          break;
        }
        case "move": {
          var xy = pair(arg);
          queue.push(function (st) { return engine.applyPointerMove(st, xy[0], xy[1]); });
          break;
        }
        case "at": {
          var cr = pair(arg);
          queue.push(function (st) {
            return engine.applyPointerMove(st, engine.scaleX(cr[0]), engine.scaleY(cr[1]));
          });
          break;
        }
        case "click": queue.push(function (st) { engine.applyClick(st); return "handled"; }); break;
        case "dblclick": queue.push(function (st) { return engine.applyDoubleClick(st); }); break;
        default: throw new Error("unknown token: " + token);
      }
    });
    return got;
  }

  return parseCases(tableText).map(function (c) {
    return { name: c.name, expected: c.expected, got: play(c) };
  });
}

if (typeof module !== "undefined") module.exports = runEngineCases;
