// The lesson page in headless Chromium, driven as a learner would: the slider, the arrow
// keys, dragging with a mouse and a finger, the play buttons. Its picture is held to the
// exporter's raster pictures and its readouts to the exporter's table.
//   node lesson_test.js WORK_DIR
// WORK_DIR holds lesson.html, frames-1x/ and frames-2x/ (velmirun-frames frames) and
// table-*.csv (velmirun-frames table), as write_lesson_files.cmake leaves them.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const { launch, watchedPage, PNG } = require("./browser.js");

const work = process.argv[2];
if (!work) {
  console.error("usage: node lesson_test.js WORK_DIR");
  process.exit(2);
}
const lessonPath = path.join(work, "lesson.html");
const fileUrl = pathToFileURL(path.resolve(lessonPath)).href;

// The largest mean absolute difference per channel (0-255) allowed between the page's
// picture and the exporter's. Measured: at most 0.75 at 1x and 0.41 at 2x, from antialiasing
// along edges and the raster painter placing its sprites on whole device pixels. The whole
// picture drawn half a pixel to the side raises it to about 1.36.
const MAX_MEAN_DIFFERENCE = 1.0;

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
});

async function open(viewport = { width: 1280, height: 800, deviceScaleFactor: 1 }) {
  const watched = await watchedPage(browser, fileUrl);
  await watched.page.setViewport(viewport);
  await watched.page.goto(fileUrl, { waitUntil: "load" });
  await watched.page.waitForFunction(() => window.velmirunLesson && window.velmirunLesson.firstFrameAt !== null);
  return watched;
}

function assertClean(watched) {
  assert.deepEqual(watched.outside, [], "requests that left the page");
  assert.deepEqual(watched.complaints, [], "console errors or warnings");
}

const readout = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
// The number a readout shows, with the typographic minus read as a minus.
const shownNumber = (text) => text.replace("\u2212", "-").match(/-?\d+(\.\d+)?/)[0];
const camAngle = async (page) => Number(shownNumber(await readout(page, "r-cam")));

async function setLift(page, setting) {
  await page.$eval("#lift", (input, value) => {
    input.value = String(value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, setting);
}

// Turns the cam to a whole angle with the keys: Home, then 20° and 1° steps.
async function turnTo(page, angle) {
  await page.focus("#mechanism");
  await page.keyboard.press("Home");
  for (let i = 0; i < Math.floor(angle / 20); ++i) await page.keyboard.press("PageUp");
  for (let i = 0; i < angle % 20; ++i) await page.keyboard.press("ArrowRight");
}

function meanDifference(pixels, png) {
  assert.equal(pixels.length, png.data.length, "picture sizes differ");
  let sum = 0;
  for (let i = 0; i < pixels.length; i += 4)
    sum += Math.abs(pixels[i] - png.data[i]) + Math.abs(pixels[i + 1] - png.data[i + 1]) +
           Math.abs(pixels[i + 2] - png.data[i + 2]);
  return sum / ((pixels.length / 4) * 3);
}

test("one drawing: the picture at levels 0, 1, 2 and the 18 phase angles matches the exporter's at 1x and 2x", async () => {
  const watched = await open();
  const { page } = watched;
  const worst = { 1: { difference: 0 }, 2: { difference: 0 } };
  for (const scale of [1, 2]) {
    for (let level = 0; level <= 2; ++level) {
      for (let phase = 0; phase < 18; ++phase) {
        const angle = (58 + 20 * phase) % 360;
        // As a PNG: far quicker out of the page than an array of every channel.
        const png = await page.evaluate((level, angle, scale) => {
          const canvas = document.createElement("canvas");
          canvas.width = 512 * scale;
          canvas.height = 384 * scale;
          window.velmirunLesson.drawPicture(canvas.getContext("2d"), level, angle, scale);
          return canvas.toDataURL("image/png").split(",")[1];
        }, level, angle, scale);
        const pixels = PNG.sync.read(Buffer.from(png, "base64")).data;
        const file = path.join(work, `frames-${scale}x`, `lift-${level}-phase-${String(phase).padStart(2, "0")}.png`);
        const difference = meanDifference(pixels, PNG.sync.read(fs.readFileSync(file)));
        if (difference > worst[scale].difference) worst[scale] = { difference, level, phase };
      }
    }
  }
  for (const scale of [1, 2])
    console.log(`largest mean difference at ${scale}x: ${worst[scale].difference.toFixed(3)} ` +
                `(level ${worst[scale].level}, phase ${worst[scale].phase})`);
  for (const scale of [1, 2])
    assert.ok(worst[scale].difference < MAX_MEAN_DIFFERENCE,
              `at ${scale}x level ${worst[scale].level} phase ${worst[scale].phase} differs by ` +
              `${worst[scale].difference.toFixed(3)}`);
  assertClean(watched);
  await page.close();
});

test("a drawing that is off shows: a shift by half a pixel is caught by the bound", async () => {
  const watched = await open();
  const { page } = watched;
  const pixels = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 512;
    canvas.height = 384;
    const ctx = canvas.getContext("2d");
    const inner = canvas.getContext("2d");
    // Drawn into a shifted canvas: every part half a pixel to the right.
    const shifted = document.createElement("canvas");
    shifted.width = 512;
    shifted.height = 384;
    window.velmirunLesson.drawPicture(shifted.getContext("2d"), 2, 98, 1);
    inner.drawImage(shifted, 0.5, 0);
    return Array.from(ctx.getImageData(0, 0, 512, 384).data);
  });
  const file = path.join(work, "frames-1x", "lift-2-phase-02.png");
  const difference = meanDifference(pixels, PNG.sync.read(fs.readFileSync(file)));
  console.log(`mean difference with a half-pixel shift: ${difference.toFixed(3)}`);
  assert.ok(difference > MAX_MEAN_DIFFERENCE, `a half-pixel shift differs by only ${difference.toFixed(3)}`);
  await page.close();
});

test("crisp: the picture's canvas has one device pixel per screen pixel at scale factor 2", async () => {
  const watched = await open({ width: 1280, height: 800, deviceScaleFactor: 2 });
  const { page } = watched;
  const sizes = await page.$eval("#mechanism", (c) => ({
    backing: [c.width, c.height],
    css: [c.getBoundingClientRect().width, c.getBoundingClientRect().height],
  }));
  assert.equal(sizes.backing[0], Math.round(sizes.css[0] * 2), JSON.stringify(sizes));
  assert.ok(Math.abs(sizes.backing[1] - sizes.css[1] * 2) <= 1, JSON.stringify(sizes));
  const charts = await page.$eval("#diagrams", (c) => [c.width, c.getBoundingClientRect().width]);
  assert.equal(charts[0], Math.round(charts[1] * 2));
  assertClean(watched);
  await page.close();
});

// Rows of velmirun-frames table, by "setting angle".
function tableRows() {
  const rows = new Map();
  for (const name of fs.readdirSync(work).filter((f) => /^table-.*\.csv$/.test(f))) {
    const lines = fs.readFileSync(path.join(work, name), "utf8").trim().split("\n");
    const header = lines[0].split(",");
    const column = (title) => header.findIndex((h) => h.startsWith(title));
    const at = {
      setting: column("lift setting"), angle: column("cam angle"), crank: column("crank angle"),
      lift: column("lift (mm)"), velocity: column("velocity (m/s)"), acceleration: column("acceleration (m/s^2)"),
      pressure: column("pressure angle"),
    };
    for (const line of lines.slice(1)) {
      const f = line.split(",").map(Number);
      rows.set(`${f[at.setting]} ${f[at.angle]}`, {
        crank: f[at.crank], lift: f[at.lift], velocity: f[at.velocity], acceleration: f[at.acceleration],
        pressure: f[at.pressure],
      });
    }
  }
  return rows;
}
// A number as the page shows it: fixed places, and never a minus zero.
const asShown = (value, places) => {
  const text = value.toFixed(places);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
};

test("one model: the readouts equal the exporter's table to their last digit", async () => {
  const rows = tableRows();
  const watched = await open();
  const { page } = watched;
  let checked = 0;
  for (const setting of [0, 0.35, 1, 1.65, 2]) {
    await setLift(page, setting);
    for (const angle of [0, 37, 58, 59, 60, 75, 100, 118, 135, 170, 199, 211, 212, 300]) {
      await turnTo(page, angle);
      const row = rows.get(`${setting} ${angle}`);
      assert.ok(row, `the table has no row for setting ${setting} at ${angle}°`);
      const where = `setting ${setting}, ${angle}°`;
      assert.equal(shownNumber(await readout(page, "r-cam")), asShown(angle, 1), where);
      assert.equal(shownNumber(await readout(page, "r-crank")), asShown(row.crank, 1), where);
      assert.equal(shownNumber(await readout(page, "r-setting")), asShown(setting, 2), where);
      assert.equal(shownNumber(await readout(page, "r-lift")), asShown(row.lift, 2), `lift at ${where}`);
      assert.equal(shownNumber(await readout(page, "r-velocity")), asShown(row.velocity, 2), `velocity at ${where}`);
      assert.equal(shownNumber(await readout(page, "r-acceleration")), asShown(row.acceleration, 0),
                   `acceleration at ${where}`);
      assert.equal(shownNumber(await readout(page, "r-pressure")), asShown(row.pressure, 1),
                   `pressure angle at ${where}`);
      checked += 1;
    }
  }
  console.log(`readouts checked at ${checked} settings and angles`);
  assertClean(watched);
  await page.close();
});

test("constant duration: across the slider the opening and closing stay, the peak lift rises and the span above 1 mm grows with it", async () => {
  const watched = await open();
  const { page } = watched;
  let first = null;
  let lastPeak = -Infinity;
  const above = [];
  for (let step = 0; step <= 20; ++step) {
    const setting = step / 10;
    await setLift(page, setting);
    const now = {
      opens: await readout(page, "r-opens"),
      closes: await readout(page, "r-closes"),
      duration: await readout(page, "r-duration"),
    };
    first = first || now;
    assert.deepEqual(now, first, `at setting ${setting}`);
    const peak = Number(shownNumber(await readout(page, "r-peak")));
    assert.ok(peak > lastPeak, `peak lift ${peak} mm at ${setting} after ${lastPeak} mm`);
    lastPeak = peak;
    const span = shownNumber(await readout(page, "r-working"));
    assert.ok(Number(span) < Number(shownNumber(first.duration)), `above 1 mm ${span}° at ${setting}`);
    assert.ok(above.length === 0 || Number(span) > Number(above[above.length - 1]),
              `above 1 mm ${span}° at ${setting} after ${above[above.length - 1]}°`);
    above.push(span);
  }
  assert.equal(await readout(page, "r-working-name"), "Open above 1 mm");
  // The stated principle names the seat angles the readouts show and the spans at both ends.
  const timing = await readout(page, "timing");
  assert.ok(timing.includes(`leaves its seat at ${first.opens.replace(" cam", "")}`), timing);
  assert.ok(timing.includes(`above 1 mm it is open for ${above[20]}° cam at setting 2 but only ${above[0]}° at setting 0`),
            timing);
  assert.ok(timing.includes("above 0.1 mm it is open for"), timing);
  console.log(`opens ${first.opens}, closes ${first.closes}, open for ${first.duration}; peak at 2: ${lastPeak} mm`);
  console.log(`open above 1 mm from ${above[0]}° to ${above[20]}°; ${timing}`);
  assertClean(watched);
  await page.close();
});

test("keys turn the cam by 1° and 20° steps, both ways, round through 0°", async () => {
  const watched = await open();
  const { page } = watched;
  await page.focus("#mechanism");
  await page.keyboard.press("Home");
  const steps = [
    ["ArrowRight", 1], ["ArrowUp", 2], ["ArrowLeft", 1], ["PageUp", 21], ["PageDown", 1],
    ["ArrowDown", 0], ["ArrowLeft", 359], ["PageDown", 339],
  ];
  for (const [key, expected] of steps) {
    await page.keyboard.press(key);
    assert.equal(await camAngle(page), expected, `after ${key}`);
  }
  await page.keyboard.down("Shift");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.up("Shift");
  assert.equal(await camAngle(page), 359, "Shift+→ turns 20°");
  assert.equal(await page.$eval("#mechanism", (c) => c.getAttribute("aria-valuenow")), "359.0");
  assertClean(watched);
  await page.close();
});

// Points on a circle round the cam's axis, in page pixels, from `from` to `to` degrees.
async function arcAroundCam(page, from, to, radius) {
  const box = await page.$eval("#mechanism", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 512 };
  });
  const axis = [326, 72];  // the cam's axis in picture pixels
  const points = [];
  const steps = Math.ceil(Math.abs(to - from) / 3);
  for (let i = 0; i <= steps; ++i) {
    const a = ((from + ((to - from) * i) / steps) * Math.PI) / 180;
    points.push([box.left + (axis[0] + radius * Math.cos(a)) * box.scale,
                 box.top + (axis[1] + radius * Math.sin(a)) * box.scale]);
  }
  return points;
}

test("dragging round the camshaft turns the cam with the pointer, by mouse and by finger", async () => {
  for (const touch of [false, true]) {
    const viewport = touch ? { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true }
                           : { width: 1280, height: 800, deviceScaleFactor: 1 };
    const watched = await open(viewport);
    const { page } = watched;
    await page.$eval("#mechanism", (c) => c.scrollIntoView());
    const start = await camAngle(page);
    // A quarter turn clockwise, then a twelfth back.
    const path1 = await arcAroundCam(page, 20, 110, 90);
    const path2 = await arcAroundCam(page, 110, 80, 90);
    const points = path1.concat(path2.slice(1));
    if (touch) {
      await page.touchscreen.touchStart(...points[0]);
      for (const p of points.slice(1)) await page.touchscreen.touchMove(...p);
      await page.touchscreen.touchEnd();
    } else {
      await page.mouse.move(...points[0]);
      await page.mouse.down();
      for (const p of points.slice(1)) await page.mouse.move(...p);
      await page.mouse.up();
    }
    const turned = (((await camAngle(page)) - start) % 360 + 360) % 360;
    console.log(`${touch ? "finger" : "mouse"} drag of 60° round the axis turned the cam ${turned.toFixed(1)}°`);
    assert.ok(Math.abs(turned - 60) <= 1, `the cam turned ${turned}°, not 60°`);
    const scrolled = await page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
    assert.equal(scrolled, 0, "the drag scrolled the page sideways");
    assertClean(watched);
    await page.close();
  }
});

test("play: forward turns the cam onward, backward turns it back, pause holds it", async () => {
  const watched = await open();
  const { page } = watched;
  const pressed = (id) => page.$eval(`#${id}`, (b) => b.getAttribute("aria-pressed"));
  const advancedBy = async () => {
    const from = await page.evaluate(() => window.velmirunLesson.state.angle);
    const frames = await page.evaluate(() => window.velmirunLesson.drawTimes.length);
    await page.waitForFunction((n) => window.velmirunLesson.drawTimes.length >= n + 5, {}, frames);
    const to = await page.evaluate(() => window.velmirunLesson.state.angle);
    return ((to - from + 540) % 360) - 180;
  };
  await page.click("#forward");
  assert.equal(await pressed("forward"), "true");
  assert.ok((await advancedBy()) > 0, "forward turns the cam onward");
  await page.click("#backward");
  assert.equal(await pressed("forward"), "false");
  assert.ok((await advancedBy()) < 0, "backward turns it back");
  await page.click("#pause");
  const held = await page.evaluate(() => window.velmirunLesson.state.angle);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.velmirunLesson.state.angle), held, "pause holds the cam");
  await page.click("#step-forward");
  assert.equal(await camAngle(page), Number((Math.round(held * 1e6) / 1e6 + 1).toFixed(1)));
  assertClean(watched);
  await page.close();
});

test("layout: nothing scrolls sideways, every control has a name, on a laptop and a phone both ways", async () => {
  const viewports = [
    { width: 1280, height: 800, deviceScaleFactor: 1 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ];
  for (const viewport of viewports) {
    const watched = await open(viewport);
    const { page } = watched;
    for (const toggle of ["#show-ghosts", "#show-path", "#show-labels"]) await page.click(toggle);
    const layout = await page.evaluate(() => {
      const unnamed = [...document.querySelectorAll("input, button, [role=slider]")].filter((e) => {
        const labelled = e.labels && e.labels.length > 0;
        return !labelled && !e.getAttribute("aria-label") && !e.textContent.trim();
      }).map((e) => e.id);
      return { overflow: document.documentElement.scrollWidth - innerWidth, unnamed };
    });
    const where = `${viewport.width} × ${viewport.height}`;
    assert.equal(layout.overflow, 0, `${where} scrolls sideways`);
    assert.deepEqual(layout.unnamed, [], `${where}: controls without a name`);
    assertClean(watched);
    await page.close();
  }
});
