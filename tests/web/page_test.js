// The animation's web page in headless Chromium, driven as a user would: keys, pointer
// moves and clicks. The slot on screen is named by comparing the picture with the PNGs
// that velmirun-frames exports.
//   node page_test.js PAGE.html FRAMES_DIR CASES.txt
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const { launch, watchedPage, SlotMatcher, pictureRect, PNG } = require("./browser.js");
const runEngineCases = require("./engine_cases_runner.js");

const [pagePath, framesDir, casesPath] = process.argv.slice(2);
if (!pagePath || !framesDir || !casesPath) {
  console.error("usage: node page_test.js PAGE.html FRAMES_DIR CASES.txt");
  process.exit(2);
}
const fileUrl = pathToFileURL(path.resolve(pagePath)).href;
const CAPTION = "VelmirunVVA ConstantDurationVersion   SpaceBar:NextLift  +-*/,.mouse  ESC:Quit";
const TITLE = "Velmirun: a valve train with variable lift and constant opening duration";
const STOPPED = "Stopped. Reload the page to start again.";
const LOADING = "Loading the pictures\u2026";
// A screenshot this far from every exported picture shows none of them (the empty box).
const NO_PICTURE = 20;

let browser;
let matcher;
before(async () => {
  matcher = new SlotMatcher(framesDir);
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
});

const level = (slot) => Math.floor(slot / 18);
const phase = (slot) => slot % 18;
const phaseAfter = (slot, steps) => ((phase(slot) + steps) % 18 + 18) % 18;

async function open() {
  const watched = await watchedPage(browser, fileUrl);
  await watched.page.goto(fileUrl, { waitUntil: "load" });
  watched.rect = await pictureRect(watched.page);
  return watched;
}

async function passes(page) {
  return page.evaluate(() => window.velmirunPlayer.passes);
}

// Waits until `count` more passes have run.
async function waitPasses(page, count) {
  const from = await passes(page);
  await page.waitForFunction((n) => window.velmirunPlayer.passes >= n, { timeout: 10000 }, from + count);
}

// The slot on screen now.
async function shownSlot(watched) {
  const shot = await watched.page.screenshot({ clip: watched.rect, type: "png" });
  const found = matcher.match(PNG.sync.read(Buffer.from(shot)));
  assert.ok(found.distance < NO_PICTURE, `the picture matches no slot (${found.distance})`);
  return found.slot;
}

function assertClean(watched) {
  assert.deepEqual(watched.outside, [], "requests that left the page");
  assert.deepEqual(watched.complaints, [], "console errors or warnings");
}

test("the page opens from file:// with its title and focus, shows slot 0 while it says it loads, then runs from 37 at level 2", async () => {
  const watched = await watchedPage(browser, fileUrl);
  const { page } = watched;
  // Every frame the page paints, from before the page is there.
  const cdp = await page.createCDPSession();
  const frames = [];
  cdp.on("Page.screencastFrame", (frame) => {
    frames.push(frame);
    cdp.send("Page.screencastFrameAck", { sessionId: frame.sessionId }).catch(() => {});
  });
  await cdp.send("Page.startScreencast", { format: "png", everyNthFrame: 1 });
  // Every text of the status line, with the passes run when it appeared.
  await page.evaluateOnNewDocument(() => {
    window.statusTexts = [];
    new MutationObserver(() => {
      const status = document.getElementById("status");
      const texts = window.statusTexts;
      if (status && status.textContent && (texts.length === 0 || texts[texts.length - 1].text !== status.textContent))
        texts.push({ text: status.textContent, passes: window.velmirunPlayer ? window.velmirunPlayer.passes : 0 });
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  await page.goto(fileUrl, { waitUntil: "load" });
  watched.rect = await pictureRect(page);
  await page.waitForFunction(() => window.velmirunPlayer.passes >= 6, { timeout: 10000 });
  await cdp.send("Page.stopScreencast");

  const seen = [];
  frames.sort((a, b) => a.metadata.timestamp - b.metadata.timestamp);
  for (const frame of frames) {
    const found = matcher.match(PNG.sync.read(Buffer.from(frame.data, "base64")),
                                Math.round(watched.rect.x), Math.round(watched.rect.y));
    if (found.distance >= NO_PICTURE) continue;  // the box before its first picture
    if (seen[seen.length - 1] !== found.slot) seen.push(found.slot);
  }
  // What the page painted, in order: slot 0 while loading, then the run forward at level 2
  // from 37. The screen must show those pictures in that order; a busy machine may drop a
  // screencast frame, so the screen's list may skip some.
  const painted = await page.evaluate(() => window.velmirunPlayer.firstPainted);
  console.log(`slots painted: ${painted.join(" ")}; on screen: ${seen.join(" ")}`);
  assert.deepEqual(painted.slice(0, 2), [0, 37], `slots painted: ${painted.join(" ")}`);
  assert.ok(painted.length >= 3, `slots painted: ${painted.join(" ")}`);
  // A picture still decoding when the next pass names another is never painted: a step of two.
  for (let i = 2; i < painted.length; ++i) {
    const step = (painted[i] - painted[i - 1] + 18) % 18;
    assert.ok(level(painted[i]) === 2 && step >= 1 && step <= 2, `slots painted: ${painted.join(" ")}`);
  }
  assert.equal(seen[0], 0, `slots on screen: ${seen.join(" ")}`);
  assert.ok(seen.length >= 2, `slots on screen: ${seen.join(" ")}`);
  let next = 0;
  for (const slot of seen) {
    next = painted.indexOf(slot, next);
    assert.ok(next >= 0, `slot ${slot} on screen out of the painted order: ${seen.join(" ")} / ${painted.join(" ")}`);
    ++next;
  }

  // Loading is said from before slot 0 shows until the first pass of the run.
  const texts = await page.evaluate(() => window.statusTexts);
  assert.deepEqual(texts.slice(0, 2).map((t) => t.text), [LOADING, "Lift level 2, running forward."],
                   JSON.stringify(texts));
  assert.equal(texts[0].passes, 0);
  assert.ok(texts[1].passes >= 1, "the status said it loads until the run began");

  // A readable title and heading; the window's caption stands over the picture, its runs of
  // blanks as no-break spaces.
  assert.equal(await page.title(), TITLE);
  assert.ok((await page.$eval("h1", (e) => e.textContent)).length > 10, "a heading");
  const caption = await page.$eval("#caption", (e) => {
    const box = e.getBoundingClientRect();
    return { text: e.textContent, bottom: box.bottom, top: document.getElementById("picture").getBoundingClientRect().top };
  });
  assert.equal(caption.text.replace(/\u00a0/g, " "), CAPTION);
  assert.ok(caption.bottom <= caption.top, "the caption line stands over the picture");
  assert.equal(await page.evaluate(() => document.activeElement.id), "picture");
  const label = await page.evaluate(() => document.getElementById("picture").getAttribute("aria-label"));
  for (const control of ["Esc", "space bar", "click", "double-click", "pointer"])
    assert.ok(label.includes(control), `the text alternative names ${control}`);
  assertClean(watched);
  await page.close();
});

test("keys: * holds and steps, - runs back, space changes the level (keypad and main keys)", async () => {
  const watched = await open();
  const { page } = watched;
  await waitPasses(page, 2);

  await page.keyboard.press("NumpadMultiply");
  await waitPasses(page, 2);
  const held = await shownSlot(watched);
  await waitPasses(page, 4);
  assert.equal(await shownSlot(watched), held, "* holds the motion");
  await page.keyboard.press("*");
  await waitPasses(page, 2);
  const stepped = await shownSlot(watched);
  assert.equal(level(stepped), level(held));
  assert.equal(phase(stepped), phaseAfter(held, 1), "* steps one phase forward");

  await page.keyboard.press("NumpadSubtract");
  await waitPasses(page, 1);
  const before = await shownSlot(watched);
  await waitPasses(page, 3);
  const later = await shownSlot(watched);
  const back = (phase(before) - phase(later) + 18) % 18;
  assert.ok(back >= 1 && back <= 8, `- runs back: ${before} then ${later}`);

  await page.keyboard.press("Space");
  await waitPasses(page, 2);
  const lifted = await shownSlot(watched);
  assert.equal(level(lifted), 0, "space goes from level 2 to level 0");
  await page.keyboard.press("-");  // the main key too: two steps back, then one per pass
  await page.keyboard.press("/");  // the last key of a pump wins: a step back that holds
  await waitPasses(page, 2);
  const stopped = await shownSlot(watched);
  await waitPasses(page, 3);
  assert.equal(await shownSlot(watched), stopped, "/ after - stops the reverse run");
  assertClean(watched);
  await page.close();
});

test("pointer: a click, then moves down and up step +1 and -1", async () => {
  const watched = await open();
  const { page, rect } = watched;
  await waitPasses(page, 2);
  await page.keyboard.press("*");
  await waitPasses(page, 2);
  const held = await shownSlot(watched);

  const x = rect.x + 256, y = rect.y + 192;
  await page.mouse.click(x, y);  // into scrub mode; the motion stays held
  await waitPasses(page, 2);
  assert.equal(await shownSlot(watched), held);
  await page.mouse.move(x, y + 30);
  await waitPasses(page, 2);
  assert.equal(await shownSlot(watched), 36 + phaseAfter(held, 1), "a move down steps forward");
  await page.mouse.move(x + 10, y - 30);
  await waitPasses(page, 2);
  assert.equal(await shownSlot(watched), held, "a move up steps back");
  await page.mouse.move(x, y - 60);
  await waitPasses(page, 2);
  assert.equal(await shownSlot(watched), 36 + phaseAfter(held, -1), "another move up steps back");
  await waitPasses(page, 3);
  assert.equal(await shownSlot(watched), 36 + phaseAfter(held, -1), "a resting pointer holds");

  // Back to speed mode where the pointer rests (a click that moved first would step the
  // motion in scrub mode): the held motion stays held.
  await page.mouse.down();
  await page.mouse.up();
  await waitPasses(page, 3);
  assert.equal(await shownSlot(watched), 36 + phaseAfter(held, -1));
  assertClean(watched);
  await page.close();
});

// The pause count that a move over pixel (column, row) of the picture gives in speed mode.
async function countOverPixel(page, column, row) {
  return page.evaluate((c, r) => {
    const E = window.VelmirunEngine;
    const s = E.newRunState();
    E.applyPointerMove(s, E.scaleX(c), E.scaleY(r));
    return s.pauseCount;
  }, column, row);
}

test("pointer: leaving the picture through any edge leaves the count of the nearest pixel, never below 0", async () => {
  const watched = await open();
  const { page, rect } = watched;
  await waitPasses(page, 1);  // the loading is over: moves now set the count for good
  const cx = rect.x + 256.5, cy = rect.y + 192.5;
  // Over the canvas's own 1-pixel edge, then out past the box; the nearest pixel of each edge.
  const edges = [
    { name: "left", over: [rect.x - 0.5, cy], out: [rect.x - 20, cy], pixel: [0, 192] },
    { name: "top", over: [cx, rect.y - 0.5], out: [cx, rect.y - 20], pixel: [256, 0] },
    { name: "right", over: [rect.x + 512.5, cy], out: [rect.x + 532, cy], pixel: [511, 192] },
    { name: "bottom", over: [cx, rect.y + 384.5], out: [cx, rect.y + 404], pixel: [256, 383] },
  ];
  for (const edge of edges) {
    await page.mouse.move(cx, cy);
    await page.mouse.move(...edge.over);
    await page.mouse.move(...edge.out);
    const count = await page.evaluate(() => window.velmirunPlayer.state.pauseCount);
    assert.ok(count >= 0, `out through the ${edge.name} edge: pause count ${count}`);
    assert.equal(count, await countOverPixel(page, ...edge.pixel), `out through the ${edge.name} edge`);
  }
  assert.equal(await page.evaluate(() => window.velmirunPlayer.state.mouseMode), 0, "no move was a click");
  assertClean(watched);
  await page.close();
});

test("the status line follows the lift level and the motion: forward, backward, standing, by hand", async () => {
  const watched = await open();
  const { page, rect } = watched;
  const says = (text) => page.waitForFunction((t) => document.getElementById("status").textContent === t,
                                              { timeout: 5000 }, text);
  await says("Lift level 2, running forward.");
  const steps = [
    [() => page.keyboard.press("*"), "Lift level 2, standing still."],
    [() => page.keyboard.press("-"), "Lift level 2, running backward."],
    [() => page.keyboard.press("Space"), "Lift level 0, running backward."],
    [() => page.keyboard.press("+"), "Lift level 0, running forward."],
    [() => page.mouse.click(rect.x + 200, rect.y + 100), "Lift level 0, running forward; the pointer turns it by hand."],
    [() => page.mouse.move(rect.x + 200, rect.y + 140), "Lift level 0, standing still; the pointer turns it by hand."],
    [() => page.mouse.click(rect.x + 200, rect.y + 140), "Lift level 0, running forward."],
  ];
  for (const [act, text] of steps) {
    await act();
    await says(text);
  }
  assert.equal(await page.$eval("#status", (e) => e.getAttribute("role")), "status");
  assertClean(watched);
  await page.close();
});

test("pace: the start-up count against the scrub count, in one run, as 1,000,001 to 80,001 count steps", async () => {
  const watched = await open();
  const { page, rect } = watched;
  await waitPasses(page, 1);
  const rate = async (ms) => {
    const from = await page.evaluate(() => [window.velmirunPlayer.passes, performance.now()]);
    await new Promise((resolve) => setTimeout(resolve, ms));
    const to = await page.evaluate(() => [window.velmirunPlayer.passes, performance.now()]);
    return (to[0] - from[0]) / (to[1] - from[1]);
  };
  const startUp = await rate(1500);
  // A click into scrub mode, then one move: k = 80,000 from then on, the motion held.
  await page.mouse.click(rect.x + 200, rect.y + 100);
  await page.mouse.move(rect.x + 200, rect.y + 120);
  await waitPasses(page, 2);
  const scrub = await rate(1500);
  const ratio = scrub / startUp;
  console.log(`passes per second: start-up ${(startUp * 1000).toFixed(1)}, scrub ${(scrub * 1000).toFixed(1)}, ` +
              `ratio ${ratio.toFixed(2)} (count steps: ${(1000001 / 80001).toFixed(2)})`);
  assert.ok(ratio > 8 && ratio < 18, `the pauses keep the ratio of their count steps: ${ratio}`);
  assertClean(watched);
  await page.close();
});

test("Esc and a double-click stop the animation on its last picture; a reload starts it again", async () => {
  for (const end of ["Escape", "double-click"]) {
    const watched = await open();
    const { page, rect } = watched;
    await waitPasses(page, 2);
    // press() sends the keydown and the keyup, so no Esc is left held for the next page.
    if (end === "Escape") await page.keyboard.press("Escape");
    else await page.mouse.click(rect.x + 100, rect.y + 100, { clickCount: 2 });
    await page.waitForFunction(() => window.velmirunPlayer.ended, { timeout: 5000 });
    const last = await shownSlot(watched);
    const count = await passes(page);
    await new Promise((resolve) => setTimeout(resolve, 400));
    assert.equal(await passes(page), count, `no pass after ${end}`);
    assert.equal(await shownSlot(watched), last, `the last picture stays after ${end}`);
    assert.equal(await page.$eval("#status", (e) => e.textContent), STOPPED);

    await page.reload({ waitUntil: "load" });
    await waitPasses(page, 2);
    assert.equal(await page.$eval("#status", (e) => e.textContent), "Lift level 2, running forward.");
    assertClean(watched);
    await page.close();
  }
});

test("the page with 2x pictures shows the same slots, on a screen of either density", async () => {
  const url2x = fileUrl.replace(/-1x\.html$/, "-2x.html");
  assert.notEqual(url2x, fileUrl);
  for (const deviceScaleFactor of [1, 2]) {
    const watched = await watchedPage(browser, url2x);
    const { page } = watched;
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor });
    await page.goto(url2x, { waitUntil: "load" });
    watched.rect = await pictureRect(page);
    await waitPasses(page, 1);
    await page.keyboard.press("*");
    await waitPasses(page, 2);
    // Screenshots come at the screen's density; the matcher takes 512 x 384.
    const shot = await page.screenshot({ clip: { ...watched.rect, scale: 1 / deviceScaleFactor }, type: "png" });
    const found = matcher.match(PNG.sync.read(Buffer.from(shot)));
    assert.ok(found.distance < NO_PICTURE, `the picture matches no slot (${found.distance})`);
    assert.equal(level(found.slot), 2);
    assertClean(watched);
    await page.close();
  }
});

test("one line of instructions and a labelled button for every command that needs a key", async () => {
  const watched = await open();
  const { page } = watched;
  const instructions = await page.$eval("#instructions", (e) => {
    const box = e.getBoundingClientRect();
    const picture = document.getElementById("picture").getBoundingClientRect();
    return { text: e.textContent.replace(/\s+/g, " "), below: box.top >= picture.bottom, shown: box.height > 0 };
  });
  assert.ok(instructions.shown && instructions.below, "the instructions stand under the picture");
  assert.equal(await page.$eval("#touch-instructions", (e) => e.getClientRects().length), 0,
               "with a mouse the instructions name the keys only");
  for (const word of ["+", "-", "*", "/", "Space", "pointer", "click", "Esc", "double-click"])
    assert.ok(instructions.text.includes(word), `the instructions name ${word}: ${instructions.text}`);
  const buttons = await page.$$eval("#touch button", (all) =>
    all.map((b) => ({ command: b.dataset.command, key: b.dataset.key, label: b.getAttribute("aria-label") })));
  assert.deepEqual(buttons.map((b) => b.command).sort(),
                   ["next-lift", "run-backward", "run-forward", "step-back", "step-forward"]);
  for (const b of buttons) assert.ok(b.label && b.label.length > 3, `${b.command} has a label`);
  assertClean(watched);
  await page.close();
});

test("without JavaScript one sentence says the animation needs it, and nothing else stands over it", async () => {
  const watched = await watchedPage(browser, fileUrl);
  const { page } = watched;
  await page.setJavaScriptEnabled(false);
  await page.goto(fileUrl, { waitUntil: "load" });
  const shown = await page.evaluate(() => Array.from(document.body.querySelectorAll("*"))
    .filter((e) => e.getClientRects().length > 0 && e.children.length === 0 && e.textContent.trim())
    .map((e) => { const r = e.getBoundingClientRect(); return { text: e.textContent, top: r.top, bottom: r.bottom }; }));
  assert.equal(shown.length, 2, JSON.stringify(shown));
  assert.match(shown[1].text, /needs JavaScript/);
  assert.ok(shown[0].bottom <= shown[1].top, "the heading and the sentence do not overlap");
  assert.equal(await page.$eval("#picture", (e) => e.getClientRects().length), 0, "the picture box is hidden");
  assertClean(watched);
  await page.close();
});

// A phone in portrait: taps only.
async function openOnPhone(width, height) {
  const watched = await watchedPage(browser, fileUrl);
  const { page } = watched;
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.goto(fileUrl, { waitUntil: "load" });
  watched.rect = await pictureRect(page);
  return watched;
}

test("touch: the buttons hold, step, run back and change the level as their keys do", async () => {
  const watched = await openOnPhone(390, 844);
  const { page } = watched;
  await waitPasses(page, 2);
  const tap = async (command) => {
    await page.tap(`#touch button[data-command="${command}"]`);
    await waitPasses(page, 2);
  };
  // Screenshots of the picture are matched at 512 x 384; it is drawn smaller on a phone.
  const slotNow = async () => {
    const state = await page.evaluate(() => [window.velmirunPlayer.state.liftLevel, window.velmirunPlayer.state.phase]);
    return 18 * state[0] + state[1];
  };
  await tap("step-forward");
  const held = await slotNow();
  await waitPasses(page, 3);
  assert.equal(await slotNow(), held, "step forward holds the motion");
  await tap("step-forward");
  assert.equal(await slotNow(), 36 + phaseAfter(held, 1), "and steps one phase forward");
  await tap("step-back");
  assert.equal(await slotNow(), held, "step back steps one phase back");
  await tap("run-backward");
  const before = await slotNow();
  await waitPasses(page, 3);
  const back = (phase(before) - phase(await slotNow()) + 18) % 18;
  assert.ok(back >= 1 && back <= 8, `run back runs backward: ${before} then ${await slotNow()}`);
  await tap("run-forward");
  const from = await slotNow();
  await waitPasses(page, 3);
  const ahead = (phase(await slotNow()) - phase(from) + 18) % 18;
  assert.ok(ahead >= 1 && ahead <= 8, `run forward runs forward: ${from} then ${await slotNow()}`);
  await tap("next-lift");
  assert.equal(level(await slotNow()), 0, "next lift goes from level 2 to level 0");
  assert.equal(await page.evaluate(() => window.velmirunPlayer.ended), false);
  assertClean(watched);
  await page.close();
});

test("touch: a finger dragged out past the picture's corner counts as over its last pixel", async () => {
  const watched = await openOnPhone(390, 844);
  const { page } = watched;
  await waitPasses(page, 1);
  const box = await page.$eval("#picture", (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
  // The touch stays with the picture it began on, wherever the finger goes.
  const finger = await page.touchscreen.touchStart((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  await finger.move(Math.min(box.right + 40, 389), box.bottom + 120);
  await page.waitForFunction(() => window.velmirunPlayer.state.pauseCount !== 1000000, { timeout: 5000 });
  const count = await page.evaluate(() => window.velmirunPlayer.state.pauseCount);
  await finger.end();
  assert.equal(count, await countOverPixel(page, 511, 383));
  assertClean(watched);
  await page.close();
});

test("touch: the instructions name the buttons, not the keys", async () => {
  const watched = await openOnPhone(390, 844);
  const { page } = watched;
  await waitPasses(page, 1);
  assert.equal(await page.$eval("#instructions", (e) => e.getClientRects().length), 0, "the keys are not named");
  const text = await page.$eval("#touch-instructions", (e) =>
    e.getClientRects().length > 0 ? e.textContent.replace(/\s+/g, " ") : "");
  const buttons = await page.$$eval("#touch button", (all) => all.map((b) => b.textContent));
  for (const name of ["Run", "Run back", "Step", "Next lift"]) {
    assert.ok(text.includes(name), `the instructions name ${name}: ${text}`);
    assert.ok(buttons.some((b) => b.includes(name)), `a button reads ${name}`);
  }
  assert.ok(text.includes("tap"), text);
  assertClean(watched);
  await page.close();
});

test("touch: a double tap on the picture never stops the animation; a mouse double-click does", async () => {
  const watched = await openOnPhone(390, 844);
  const { page, rect } = watched;
  await waitPasses(page, 2);
  await page.evaluate(() => {
    window.doubleClicks = 0;
    document.getElementById("picture").addEventListener("dblclick", () => window.doubleClicks++);
  });
  const x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
  await page.touchscreen.tap(x, y);
  await page.touchscreen.tap(x, y);
  await waitPasses(page, 3);
  // Whether or not the browser turned the taps into a double-click, the page goes on; and a
  // double-click that follows a finger's touch is never taken as the mouse's.
  await page.evaluate(() => {
    const canvas = document.getElementById("picture");
    canvas.dispatchEvent(new PointerEvent("pointerdown", { pointerType: "touch", bubbles: true }));
    canvas.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true }));
  });
  await waitPasses(page, 3);
  assert.equal(await page.evaluate(() => window.velmirunPlayer.ended), false, "a double tap stopped it");
  assert.ok(await page.evaluate(() => window.doubleClicks) >= 1);
  await page.evaluate(() => {
    const canvas = document.getElementById("picture");
    canvas.dispatchEvent(new PointerEvent("pointerdown", { pointerType: "mouse", bubbles: true }));
    canvas.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => window.velmirunPlayer.ended, { timeout: 5000 });
  assertClean(watched);
  await page.close();
});

test("layout: nothing scrolls sideways on a laptop or a phone in either orientation", async () => {
  for (const [width, height] of [[1280, 800], [390, 844], [844, 390]]) {
    const watched = await openOnPhone(width, height);
    const { page } = watched;
    await waitPasses(page, 1);
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(widths[0] <= widths[1], `${width} x ${height}: the page is ${widths[0]} px wide in ${widths[1]}`);
    assertClean(watched);
    await page.close();
  }
});

test("the shared table of cases passes against the page's engine", async () => {
  const watched = await open();
  const { page } = watched;
  const table = fs.readFileSync(casesPath, "utf8");
  const engine = await page.evaluateHandle(() => window.VelmirunEngine);
  const results = await page.evaluate(runEngineCases, engine, table);
  assert.ok(results.length >= 20, `only ${results.length} cases`);
  for (const r of results) assert.deepEqual(r.got, r.expected, r.name);
  assertClean(watched);
  await page.close();
});
