// The lesson page in headless Chromium, driven as a learner would: the sliders, the arrow
// keys, dragging with a mouse and a finger, the play buttons. Its picture is held to the
// exporter's raster pictures and its readouts, at several engine speeds, to the exporter's
// table, which the test has velmirun-frames write at those speeds.
//   node lesson_test.js WORK_DIR TOOL
// WORK_DIR holds lesson.html, frames-1x/ and frames-2x/ (velmirun-frames frames), as
// write_lesson_files.cmake leaves them; TOOL is velmirun-frames.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { pathToFileURL } = require("url");
const { launch, watchedPage, PNG } = require("./browser.js");

const work = process.argv[2];
const tool = process.argv[3];
if (!work || !tool) {
  console.error("usage: node lesson_test.js WORK_DIR TOOL");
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
// The tables velmirun-frames writes for the test, at the speeds it asks for.
const tablesDir = fs.mkdtempSync(path.join(os.tmpdir(), "velmirun-lesson-tables-"));
before(async () => {
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  fs.rmSync(tablesDir, { recursive: true, force: true });
});

async function open(viewport = { width: 1280, height: 800, deviceScaleFactor: 1 }, fragment = "") {
  const watched = await watchedPage(browser, fileUrl + fragment);
  await watched.page.setViewport(viewport);
  await watched.page.goto(fileUrl + fragment, { waitUntil: "load" });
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

// velmirun-frames, with no display.
const runTool = (args) => execFileSync(tool, args, { encoding: "utf8", env: { ...process.env, QT_QPA_PLATFORM: "offscreen" } });

// The settings whose rows the tests read: the levels and two between the table's rows.
const TABLE_SETTINGS = [0, 0.35, 1, 1.65, 2];
// The train write_lesson_files.cmake wrote the page for.
const TRAIN = ["--valve-mass", "80", "--roller-mass", "80"];
// Rows of velmirun-frames table at an engine speed, by "setting angle", written once.
const tables = new Map();
function tableRows(rpm) {
  if (tables.has(rpm)) return tables.get(rpm);
  const rows = new Map();
  for (const lift of ["all", "0.35", "1.65"]) {
    const file = path.join(tablesDir, `table-${rpm}-${lift}.csv`);
    runTool(["table", "--lift", lift, "--engine-rpm", String(rpm), ...TRAIN, file]);
    const lines = fs.readFileSync(file, "utf8").trim().split("\n");
    const header = lines[0].split(",");
    const column = (title) => {
      const at = header.findIndex((h) => h.startsWith(title));
      assert.ok(at >= 0, `the table has no column "${title}"`);
      return at;
    };
    const at = {
      setting: column("lift setting"), angle: column("cam angle"), crank: column("crank angle"),
      lift: column("lift (mm)"), velocity: column("velocity (m/s)"), acceleration: column("acceleration (m/s^2)"),
      pressure: column("pressure angle"), float: column("float speed (engine rpm)"),
      valve: column("valve load (N)"), cam: column("cam load (N)"), guide: column("guide face load (N)"),
      rollers: column("roller load (N)"),
    };
    for (const line of lines.slice(1)) {
      const fields = line.split(",");
      const f = fields.map(Number);
      // The table leaves the pressure angle out while the valve is shut.
      rows.set(`${f[at.setting]} ${f[at.angle]}`, {
        crank: f[at.crank], lift: f[at.lift], velocity: f[at.velocity], acceleration: f[at.acceleration],
        pressure: fields[at.pressure] === "" ? null : f[at.pressure], float: f[at.float],
        loads: { valve: f[at.valve], cam: f[at.cam], guide: f[at.guide], rollers: f[at.rollers] },
      });
    }
  }
  tables.set(rpm, rows);
  return rows;
}
// A number as the page shows it: fixed places, and never a minus zero.
const asShown = (value, places) => {
  const text = value.toFixed(places);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
};

// What the page carries of the engine speed and the float speeds.
const speedData = (page) => page.evaluate(() => {
  const data = JSON.parse(document.getElementById("lesson-data").textContent);
  return { speed: data.speed, start: data.units.engineRpm, loads: data.loads.map((l) => l.key),
           floatAngle: data.rows.floatAngle, settingStep: data.grid.settingStep };
});
async function setEngineRpm(page, rpm) {
  await page.$eval("#engine-rpm", (input, value) => {
    input.value = String(value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, rpm);
}
// Every readout's text, by id.
const readouts = (page) => page.evaluate(() =>
  Object.fromEntries([...document.querySelectorAll("#readouts dd")].map((e) => [e.id, e.textContent])));
// The speeds the readouts are held to the table at: the slider's ends, where it starts, and
// one step two thirds of the way up.
function speedsToCheck({ speed, start }) {
  const between = speed.lowest + speed.step * Math.round(((speed.highest - speed.lowest) / speed.step) * 2 / 3);
  return [speed.lowest, start, between, speed.highest];
}

test("one model: at every engine speed the readouts equal the exporter's table to their last digit", async () => {
  const watched = await open();
  const { page } = watched;
  const known = await speedData(page);
  const speeds = speedsToCheck(known);
  const rowsAt = new Map(speeds.map((rpm) => [rpm, tableRows(rpm)]));
  let checked = 0, shut = 0, falling = 0;
  for (const setting of TABLE_SETTINGS) {
    await setLift(page, setting);
    for (const angle of [0, 37, 58, 59, 60, 75, 100, 118, 135, 170, 199, 211, 212, 300]) {
      await turnTo(page, angle);
      for (const rpm of speeds) {
        await setEngineRpm(page, rpm);
        const row = rowsAt.get(rpm).get(`${setting} ${angle}`);
        assert.ok(row, `the table at ${rpm} rpm has no row for setting ${setting} at ${angle}°`);
        const where = `setting ${setting}, ${angle}°, ${rpm} rpm`;
        const shown = await readouts(page);
        // [readout, the table's value, places]
        const cases = [
          ["r-cam", angle, 1], ["r-crank", row.crank, 1], ["r-setting", setting, 2], ["r-rpm", rpm, 0],
          ["r-lift", row.lift, 2], ["r-velocity", row.velocity, 2], ["r-acceleration", row.acceleration, 0],
          ["r-float", row.float, 0],
          ...known.loads.map((key) => [`r-load-${key}`, row.loads[key], 0]),
        ];
        for (const [id, value, places] of cases)
          assert.equal(shownNumber(shown[id]), asShown(value, places), `${id} at ${where}: ${shown[id]}`);
        // Signed like the table's, and a dash where the table leaves it out.
        if (row.pressure === null) {
          assert.equal(shown["r-pressure"], "\u2014", `pressure angle at ${where}`);
          shut += 1;
        } else {
          assert.equal(shown["r-pressure"], `${asShown(row.pressure, 1).replace("-", "\u2212")}°`, `pressure angle at ${where}`);
          if (row.pressure < 0) falling += 1;
        }
        checked += 1;
      }
    }
  }
  console.log(`readouts checked at ${checked} settings, angles and speeds (${speeds.join(", ")} rpm); ` +
              `${shut} with the valve shut, ${falling} while the cam lets the train down`);
  assert.ok(shut > 0 && falling > 0, "the cases met neither a shut valve nor a falling stroke");
  assertClean(watched);
  await page.close();
});

// The marks of a float: the note beside the engine speed, the badge by its readout, the
// readouts' row, the diagrams' description and the warning colour drawn in the loads panel.
const floatMarks = async (page) => {
  const marks = await page.evaluate(() => ({
    note: document.getElementById("float-note").dataset.floats === "true",
    noteText: document.getElementById("float-note").textContent,
    badge: !document.getElementById("engine-rpm-float").hidden,
    row: document.getElementById("r-float").parentElement.dataset.floats === "true",
    described: document.getElementById("diagrams").getAttribute("aria-label").includes("The valve floats"),
    said: document.getElementById("engine-rpm").getAttribute("aria-valuetext").includes("the valve floats"),
    warnColour: window.velmirunLesson.chartColours().warn,
  }));
  [marks.warned] = await pixelsOfColours(page, [marks.warnColour]);
  return marks;
};

test("the valve floats: marked exactly from the table's float speed at that setting, with the place in the cycle", async () => {
  const watched = await open();
  const { page } = watched;
  const { speed, floatAngle, settingStep } = await speedData(page);
  const rows = tableRows(speed.lowest);
  // The slider's steps on either side of each setting's float speed, or its top when the
  // setting floats only above it.
  let crossings = 0;
  for (const setting of TABLE_SETTINGS) {
    const floatRpm = rows.get(`${setting} 0`).float;
    const steps = (rpm) => speed.lowest + speed.step * rpm;
    const below = steps(Math.ceil((floatRpm - speed.lowest) / speed.step) - 1);
    const above = steps(Math.ceil((floatRpm - speed.lowest) / speed.step));
    const cases = floatRpm <= speed.highest ? [[below, false], [above, true]] : [[speed.highest, false]];
    if (floatRpm <= speed.highest) crossings += 1;
    await setLift(page, setting);
    for (const [rpm, floats] of cases) {
      await setEngineRpm(page, rpm);
      await page.waitForFunction((r) => document.getElementById("diagrams").getAttribute("aria-label").includes(`${r} engine rpm`),
                                 {}, rpm);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
      const marks = await floatMarks(page);
      const where = `setting ${setting} (float speed ${floatRpm.toFixed(1)} rpm) at ${rpm} rpm`;
      assert.deepEqual({ note: marks.note, badge: marks.badge, row: marks.row, described: marks.described, said: marks.said },
                       { note: floats, badge: floats, row: floats, described: floats, said: floats }, where);
      assert.ok(floats ? marks.warned > 100 : marks.warned === 0, `${where}: ${marks.warned} pixels in the warning colour`);
      // The place in the cycle is the model's, for the setting's row.
      const angle = asShown(floatAngle[Math.round(setting / settingStep)], 1);
      assert.ok(marks.noteText.includes(`at ${angle}° cam`), `${where}: ${marks.noteText}`);
      console.log(`${where}: ${floats ? "floats" : "holds"}, ${marks.warned} pixels in the warning colour`);
    }
  }
  assert.ok(crossings >= 2, `only ${crossings} settings float within the slider's range`);
  assertClean(watched);
  await page.close();
});

test("the engine speed slider: the model's range, steps and start, by keys too", async () => {
  const watched = await open();
  const { page } = watched;
  const { speed, start } = await speedData(page);
  // The range the command line states for --engine-rpm is the slider's.
  const help = runTool(["lesson", "--help"]);
  const stated = help.match(/--engine-rpm <RPM>\s+[^\n]*?(\d+) to (\d+)/);
  assert.ok(stated, help);
  const slider = () => page.$eval("#engine-rpm", (e) => ({ min: Number(e.min), max: Number(e.max), step: Number(e.step), value: Number(e.value) }));
  assert.deepEqual(await slider(), { min: Number(stated[1]), max: Number(stated[2]), step: speed.step, value: start });
  assert.deepEqual([speed.lowest, speed.highest], [Number(stated[1]), Number(stated[2])]);
  await page.focus("#engine-rpm");
  // [key, the speed after it]
  for (const [key, rpm] of [["End", speed.highest], ["ArrowLeft", speed.highest - speed.step], ["Home", speed.lowest],
                            ["ArrowRight", speed.lowest + speed.step]]) {
    await page.keyboard.press(key);
    assert.equal((await slider()).value, rpm, key);
    assert.equal(await readout(page, "r-rpm"), `${rpm} rpm`, key);
    assert.equal(await readout(page, "engine-rpm-value"), `${rpm} rpm`, key);
    assert.ok((await page.$eval("#engine-rpm", (e) => e.getAttribute("aria-valuetext"))).startsWith(`${rpm} rpm`), key);
  }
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

// What the page shows of a moment: every readout, the sliders and the overlay switches.
const momentShown = (page) => page.evaluate(() => ({
  readouts: [...document.querySelectorAll("#readouts dd")].map((e) => `${e.id} ${e.textContent}`),
  slider: document.getElementById("lift").value,
  rpm: document.getElementById("engine-rpm").value,
  overlays: ["ghosts", "path", "labels"].map((name) => document.getElementById(`show-${name}`).checked),
}));
const LAPTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };

test("a link to a moment: the address holds lift, angle, engine speed and overlays both ways, and never fills the history", async () => {
  const watched = await open(LAPTOP, "#lift=1.25&angle=120&rpm=6000&ghosts=1&path=0&labels=1");
  const { page } = watched;
  assert.equal(await readout(page, "r-setting"), "1.25");
  assert.equal(await readout(page, "r-cam"), "120.0°");
  assert.equal(await readout(page, "r-rpm"), "6000 rpm");
  assert.deepEqual((await momentShown(page)).overlays, [true, false, true]);

  const historyLength = await page.evaluate(() => history.length);
  await page.focus("#mechanism");
  for (let i = 0; i < 3; ++i) await page.keyboard.press("ArrowRight");
  await setLift(page, 0.5);
  await setEngineRpm(page, 4500);
  await page.click("#show-path");
  const expected = "#lift=0.5&angle=123&rpm=4500&ghosts=1&path=1&labels=1";
  await page.waitForFunction((h) => location.hash === h, { timeout: 5000 }, expected);
  // A played stretch too: the address follows while the history stays as it was.
  await page.click("#forward");
  await page.waitForFunction((h) => location.hash !== h, { timeout: 5000 }, expected);
  await page.click("#pause");
  await page.waitForFunction(() => {
    const angle = Number(new URLSearchParams(location.hash.slice(1)).get("angle"));
    return Math.abs(angle - Number(window.velmirunLesson.state.angle.toFixed(2))) < 1e-9;
  }, { timeout: 5000 });
  assert.equal(await page.evaluate(() => history.length), historyLength, "moving the cam added history entries");

  // The address, opened afresh, shows the same moment.
  const there = await momentShown(page);
  const again = await open(LAPTOP, new URL(page.url()).hash);
  // The pause lands on the angle its address gives, so the fresh page reads the same numbers
  // even where a readout's last digit turns within a hundredth of a degree.
  const angleOf = (p) => p.evaluate(() => window.velmirunLesson.state.angle);
  assert.equal(await angleOf(again.page), await angleOf(page), "the paused angle is not the one its address gives");
  assert.deepEqual(await momentShown(again.page), there);
  assertClean(watched);
  assertClean(again);
  await page.close();
  await again.page.close();
});

test("a bad or partial address keeps what it gets right and falls back to the defaults for the rest", async () => {
  // [fragment, lift setting shown, cam angle shown, overlays]; the page's own moment is 2.00 at 100.0°.
  const cases = [
    ["", "2.00", "100.0°", [false, false, false]],
    ["#lift=0.5", "0.50", "100.0°", [false, false, false]],
    ["#angle=-30&labels=1", "2.00", "330.0°", [false, false, true]],
    ["#angle=725.5", "2.00", "5.5°", [false, false, false]],
    ["#lift=abc&angle=120", "2.00", "120.0°", [false, false, false]],
    ["#lift=7&angle=xyz", "2.00", "100.0°", [false, false, false]],
    ["#lift=-0.5&angle=1e2", "2.00", "100.0°", [false, false, false]],
    ["#lift=0x1&angle=Infinity", "2.00", "100.0°", [false, false, false]],
    ["#lift=&angle=&ghosts=", "2.00", "100.0°", [false, false, false]],
    ["#ghosts=yes&path=1&labels=true", "2.00", "100.0°", [false, true, false]],
    ["#%E0%A4%A&lift=1", "1.00", "100.0°", [false, false, false]],
    ["#just%20some%20words", "2.00", "100.0°", [false, false, false]],
  ];
  for (const [fragment, setting, cam, overlays] of cases) {
    const watched = await open(LAPTOP, fragment);
    const { page } = watched;
    assert.equal(await readout(page, "r-setting"), setting, fragment);
    assert.equal(await readout(page, "r-cam"), cam, fragment);
    assert.deepEqual((await momentShown(page)).overlays, overlays, fragment);
    assertClean(watched);
    await page.close();
  }
  // [fragment, engine speed shown; null for where the page starts]: within the slider's range,
  // taken to its nearest step.
  const speeds = [
    ["#rpm=6000", "6000"], ["#rpm=6020&lift=1", "6000"], ["#rpm=799", null], ["#rpm=8001", null],
    ["#rpm=7e3", null], ["#rpm=", null], ["#rpm=-3000", null], ["#angle=90&rpm=1234.5", "1250"],
  ];
  for (const [fragment, rpm] of speeds) {
    const watched = await open(LAPTOP, fragment);
    const { page } = watched;
    const { start } = await speedData(page);
    assert.equal(await readout(page, "r-rpm"), `${rpm ?? start} rpm`, fragment);
    assertClean(watched);
    await page.close();
  }
});

test("an address changed on the open page moves it to that moment and holds it there", async () => {
  const watched = await open();
  const { page } = watched;
  await page.click("#forward");
  await page.evaluate(() => { location.hash = "#lift=1&angle=200&rpm=7000&ghosts=1"; });
  await page.waitForFunction(() => document.getElementById("r-cam").textContent === "200.0°", { timeout: 5000 });
  assert.equal(await readout(page, "r-setting"), "1.00");
  assert.equal(await readout(page, "r-rpm"), "7000 rpm");
  assert.equal(await page.$eval("#pause", (b) => b.getAttribute("aria-pressed")), "true");
  assert.deepEqual((await momentShown(page)).overlays, [true, false, false]);
  assertClean(watched);
  await page.close();
});

test("keys on the picture: Space plays and pauses without scrolling; End and Home go to the last and first degree", async () => {
  // Short enough that the page scrolls.
  const watched = await open({ width: 1280, height: 480, deviceScaleFactor: 1 });
  const { page } = watched;
  await page.evaluate(() => window.scrollTo(0, 40));
  const scrollable = await page.evaluate(() => document.documentElement.scrollHeight - innerHeight);
  assert.ok(scrollable > 200, `the page scrolls only ${scrollable} px`);
  await page.focus("#mechanism");
  const scrollY = () => page.evaluate(() => window.scrollY);
  const from = await scrollY();
  const direction = () => page.evaluate(() => window.velmirunLesson.state.direction);
  const pressed = (id) => page.$eval(`#${id}`, (b) => b.getAttribute("aria-pressed"));

  await page.keyboard.press("Space");
  assert.equal(await direction(), 1, "Space plays forward");
  assert.equal(await pressed("forward"), "true");
  const angle = await page.evaluate(() => window.velmirunLesson.state.angle);
  await page.waitForFunction((a) => window.velmirunLesson.state.angle !== a, { timeout: 5000 }, angle);
  await page.keyboard.press("Space");
  assert.equal(await direction(), 0, "Space pauses");
  assert.equal(await pressed("pause"), "true");
  assert.equal(await scrollY(), from, "Space scrolled the page");
  await page.click("#backward");
  await page.focus("#mechanism");
  const before = await scrollY();
  await page.keyboard.press("Space");
  await page.keyboard.press("Space");
  assert.equal(await direction(), -1, "after a pause Space plays the way it last went");
  assert.equal(await scrollY(), before, "Space scrolled the page");

  await page.keyboard.press("End");
  assert.equal(await readout(page, "r-cam"), "359.0°");
  assert.equal(await direction(), 0, "End holds the cam");
  await page.keyboard.press("Home");
  assert.equal(await readout(page, "r-cam"), "0.0°");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await readout(page, "r-cam"), "359.0°", "End is where one step back from 0° lands");
  assertClean(watched);
  await page.close();
});

test("a click on a level's name under the lift slider sets that level", async () => {
  const watched = await open();
  const { page } = watched;
  await setLift(page, 0.73);
  for (const level of ["1", "0", "2", "0"]) {
    await page.click(`.marks [data-level="${level}"]`);
    assert.equal(await page.$eval("#lift", (e) => e.value), level);
    assert.equal(await readout(page, "r-setting"), `${level}.00`);
    assert.equal(await page.$eval("#lift-value", (e) => e.textContent), `${level}.00`);
  }
  await page.waitForFunction(() => location.hash.startsWith("#lift=0&"), { timeout: 5000 });
  assertClean(watched);
  await page.close();
});

test("part names never overlap: every pair of name boxes is apart over the settings and angles, on each screen", async () => {
  const viewports = [
    { width: 1280, height: 800, deviceScaleFactor: 1 },
    { width: 1920, height: 1080, deviceScaleFactor: 1 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ];
  for (const viewport of viewports) {
    const watched = await open(viewport);
    const { page } = watched;
    // Lift settings 0 to 2 by 0.05 and cam angles by 2°, with the lettering the screen has.
    const found = await page.evaluate(() => {
      const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      const meetings = [];
      let positions = 0;
      for (let step = 0; step <= 40; ++step) {
        for (let angle = 0; angle < 360; angle += 2) {
          const boxes = window.velmirunLesson.labelBoxes(step / 20, angle);
          positions += 1;
          for (let i = 0; i < boxes.length; ++i)
            for (let j = i + 1; j < boxes.length; ++j)
              if (!apart(boxes[i], boxes[j])) meetings.push(`${boxes[i].text} / ${boxes[j].text} at ${step / 20}, ${angle}°`);
        }
      }
      return { positions, names: window.velmirunLesson.labelBoxes(0, 0).length, meetings };
    });
    const where = `${viewport.width} × ${viewport.height}`;
    assert.equal(found.names, 8, where);  // seven parts and the valve
    assert.deepEqual(found.meetings.slice(0, 5), [], `${where}: ${found.meetings.length} of ${found.positions} positions`);
    assertClean(watched);
    await page.close();
  }
});

// WCAG's contrast ratio of two "rgb(r, g, b)" colours.
function contrastRatio(a, b) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).map((v) => Number(v) / 255)
      .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [dark, light] = [luminance(a), luminance(b)].sort((x, y) => x - y);
  return (light + 0.05) / (dark + 0.05);
}

// How many of the diagrams' device pixels are within a few steps of each colour.
const pixelsOfColours = (page, cssColours) => page.evaluate((wanted) => {
  // Read from a copy: reading the page's own canvas twice makes Chromium warn.
  const diagrams = document.getElementById("diagrams");
  const canvas = document.createElement("canvas");
  canvas.width = diagrams.width;
  canvas.height = diagrams.height;
  canvas.getContext("2d").drawImage(diagrams, 0, 0);
  const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const targets = wanted.map((c) => c.match(/\d+/g).map(Number));
  const counts = targets.map(() => 0);
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i + 3] < 250) continue;
    targets.forEach((t, k) => {
      if (Math.abs(pixels[i] - t[0]) + Math.abs(pixels[i + 1] - t[1]) + Math.abs(pixels[i + 2] - t[2]) <= 12) counts[k] += 1;
    });
  }
  return counts;
}, cssColours);

test("the page explains itself: level colours in a legend that match the diagrams, curves at 3:1, the speed of the numbers", async () => {
  const watched = await open({ width: 1280, height: 800, deviceScaleFactor: 2 });
  const { page } = watched;
  const colours = await page.evaluate(() => window.velmirunLesson.chartColours());
  colours.levels.forEach((level, i) => {
    for (const [behind, name] of [[colours.page, "page"], [colours.bandOverPage, "band"]]) {
      const ratio = contrastRatio(level, behind);
      console.log(`level ${i} curve ${level} against the ${name}: ${ratio.toFixed(2)} : 1`);
      assert.ok(ratio >= 3, `level ${i} stands only ${ratio.toFixed(2)} : 1 from the ${name}`);
    }
  });
  // The diagrams draw each level in the colour the check measured (thin lines: dozens of
  // device pixels each, not a few stray ones), away from the setting's own curve.
  await setLift(page, 0.6);
  await page.waitForFunction(() => document.getElementById("diagrams").getAttribute("aria-label").includes("setting 0.60"));
  const counts = await pixelsOfColours(page, colours.levels);
  assert.ok(counts.every((n) => n > 100), `pixels of each level's colour: ${counts}`);
  // The legend shows each level as the diagrams draw it and as the picture outlines it.
  const legend = await page.$$eval("#legend [data-level]", (levels) => levels.map((l) => ({
    curve: getComputedStyle(l.querySelector(".curve")).borderTopColor,
    outline: getComputedStyle(l.querySelector(".outline")).borderTopColor,
    text: l.textContent.trim(),
  })));
  const pictureColours = await page.evaluate(() =>
    JSON.parse(document.getElementById("lesson-data").textContent).levelColours);
  const asRgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(", ")})`;
  assert.deepEqual(legend, colours.levels.map((curve, i) => ({ curve, outline: asRgb(pictureColours[i]), text: `level ${i}` })));

  // Where the speed is set, the page says how it stands to the speed of the numbers.
  const rpm = await page.evaluate(() => JSON.parse(document.getElementById("lesson-data").textContent).units.engineRpm);
  await page.$eval("#speed", (input) => {
    input.value = "10";
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  const note = await readout(page, "speed-note");
  for (const part of ["10 cam rpm", `${rpm} engine rpm`, `${rpm / 2} rpm`, `${rpm / 2 / 10} times`])
    assert.ok(note.includes(part), `"${part}" missing from: ${note}`);
  assertClean(watched);
  await page.close();
});

const PHONE_UPRIGHT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_ON_SIDE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const rectOf = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, height: r.height };
});

test("on a phone: the picture keeps its numbers in view while the page scrolls, side by side when the phone lies", async () => {
  {
    const watched = await open(PHONE_UPRIGHT);
    const { page } = watched;
    // Down at the play buttons and the speed, the picture and its numbers are still on screen.
    await page.$eval("#speed", (e) => e.scrollIntoView({ block: "center" }));
    assert.ok(await page.evaluate(() => window.scrollY > 300), "the page did not scroll");
    const picture = await rectOf(page, "#mechanism");
    const live = await rectOf(page, "#live");
    const height = await page.evaluate(() => innerHeight);
    assert.ok(picture.top >= 0 && picture.height > 200 && live.top >= picture.bottom - 1 && live.bottom <= height,
              `picture ${JSON.stringify(picture)}, numbers ${JSON.stringify(live)}`);
    await page.click("#step-forward");
    assert.equal(await readout(page, "live-cam"), "101.0°");
    for (const [live, full] of [["live-setting", "r-setting"], ["live-lift", "r-lift"], ["live-velocity", "r-velocity"]])
      assert.equal(await readout(page, live), await readout(page, full));
    assertClean(watched);
    await page.close();
  }
  {
    const watched = await open(PHONE_ON_SIDE);
    const { page } = watched;
    await page.$eval("#stage", (e) => e.scrollIntoView({ block: "start" }));
    const picture = await rectOf(page, "#mechanism");
    const live = await rectOf(page, "#live");
    const height = await page.evaluate(() => innerHeight);
    assert.ok(live.left >= picture.right, `numbers beside the picture: ${JSON.stringify({ picture, live })}`);
    assert.ok(picture.top >= -1 && picture.bottom <= height && live.bottom <= height && picture.height > 300,
              `cut at the bottom: ${JSON.stringify({ picture, live, height })}`);
    assertClean(watched);
    await page.close();
  }
});

// A finger's swipe straight up from a point in picture pixels, as Chromium's touch input,
// so the page scrolls as it would under a finger unless the page stops it.
async function swipeUp(page, at, distance) {
  const box = await rectOf(page, "#mechanism");
  const scale = (box.right - box.left) / 512;
  const x = box.left + at[0] * scale, y = box.top + at[1] * scale;
  await page.touchscreen.touchStart(x, y);
  for (let moved = 10; moved <= distance; moved += 10) await page.touchscreen.touchMove(x, y - moved);
  await page.touchscreen.touchEnd();
}

test("on a phone: a swipe that starts on the cam turns it; one that starts elsewhere scrolls the page", async () => {
  const watched = await open(PHONE_UPRIGHT);
  const { page } = watched;
  await page.evaluate(() => window.scrollTo(0, 120));
  const scrollY = () => page.evaluate(() => window.scrollY);
  // [where the finger starts, in picture pixels, what it is on, whether the cam turns]
  const cases = [
    [[150, 300], "the rocker's pivot", false],
    [[60, 200], "the empty left", false],
    [[360, 110], "the cam", true],
    [[300, 80], "beside the camshaft", true],
  ];
  // The page at rest: a fling from the swipe before has run out.
  const still = () => page.evaluate(() => new Promise((resolve) => {
    let last = -1, same = 0;
    const look = () => {
      same = window.scrollY === last ? same + 1 : 0;
      last = window.scrollY;
      if (same >= 10) resolve(); else requestAnimationFrame(look);
    };
    look();
  }));
  for (const [at, what, turns] of cases) {
    await still();
    await page.evaluate(() => window.scrollTo(0, 120));
    const fromAngle = await camAngle(page);
    const fromY = await scrollY();
    await swipeUp(page, at, 80);
    await still();
    const turned = (await camAngle(page)) !== fromAngle;
    const scrolled = (await scrollY()) !== fromY;
    assert.equal(turned, turns, `a swipe from ${what} ${turns ? "did not turn" : "turned"} the cam`);
    assert.equal(scrolled, !turns, `a swipe from ${what} ${turns ? "scrolled" : "did not scroll"} the page`);
  }
  assertClean(watched);
  await page.close();
});

test("on a touch screen every slider, button, switch and level mark is at least 44 px high", async () => {
  for (const viewport of [PHONE_UPRIGHT, PHONE_ON_SIDE]) {
    const watched = await open(viewport);
    const { page } = watched;
    const small = await page.$$eval("input[type=range], button, fieldset label, .marks [data-level]", (controls) => controls
      .map((c) => ({ what: c.id || c.textContent.trim(), height: c.getBoundingClientRect().height }))
      .filter((c) => c.height < 44));
    assert.deepEqual(small, [], `${viewport.width} × ${viewport.height}`);
    assertClean(watched);
    await page.close();
  }
});

// Every control can be reached and used: scrolled to, it is the thing under its own centre,
// nothing covers it and the page does not scroll sideways.
async function unreachableControls(page) {
  return page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const out = [];
    for (const control of document.querySelectorAll("input, button:not([hidden]), [tabindex='0']")) {
      control.scrollIntoView({ block: "center", inline: "center" });
      await frame();
      const r = control.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      const inView = r.width > 0 && r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
      if (!inView || !(hit === control || control.contains(hit) || (hit && hit.control === control)))
        out.push(`${control.id || control.textContent.trim()}: ${hit ? hit.id || hit.tagName : "nothing"} there`);
    }
    return { out, sideways: document.documentElement.scrollWidth - innerWidth };
  });
}

test("for a lecturer: a projector's full width with larger lettering, and every control in reach at 150 % zoom", async () => {
  {
    const watched = await open({ width: 1920, height: 1080, deviceScaleFactor: 1 });
    const { page } = watched;
    const used = await page.evaluate(() => ({
      main: document.querySelector("main").getBoundingClientRect().width,
      picture: document.getElementById("mechanism").getBoundingClientRect().height,
      chartFont: parseFloat(document.getElementById("diagrams").getContext("2d").font),
    }));
    assert.ok(used.main >= 1800, `the page uses ${used.main} px of 1920`);
    assert.ok(used.picture >= 600, `the picture is ${used.picture} px high`);
    assert.ok(used.chartFont >= 16, `the diagrams' lettering is ${used.chartFont} px`);
    assertClean(watched);
    await page.close();
  }
  // 150 % of a 1280 × 800 laptop and of a 1920 × 1080 projector.
  for (const viewport of [{ width: 853, height: 533, deviceScaleFactor: 1.5 }, { width: 1280, height: 720, deviceScaleFactor: 1.5 }]) {
    const watched = await open(viewport);
    const { page } = watched;
    const { out, sideways } = await unreachableControls(page);
    const where = `${viewport.width} × ${viewport.height}`;
    assert.deepEqual(out, [], where);
    assert.equal(sideways, 0, `${where} scrolls sideways`);
    assertClean(watched);
    await page.close();
  }
});

test("for a lecturer: the full-screen button puts the page on the whole screen and takes it back", async () => {
  const watched = await open();
  const { page } = watched;
  // The button follows the page's fullscreenchange event, which comes after the change itself.
  const button = () => {
    const b = document.getElementById("fullscreen");
    return { full: document.fullscreenElement === document.documentElement, pressed: b.getAttribute("aria-pressed"),
             text: b.textContent };
  };
  await page.click("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement &&
                                   document.getElementById("fullscreen").getAttribute("aria-pressed") === "true",
                             { timeout: 30000 });
  assert.deepEqual(await page.evaluate(button), { full: true, pressed: "true", text: "Leave full screen" });
  await page.click("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement === null &&
                                   document.getElementById("fullscreen").getAttribute("aria-pressed") === "false",
                             { timeout: 30000 });
  assert.deepEqual(await page.evaluate(button), { full: false, pressed: "false", text: "Full screen" });
  assertClean(watched);
  await page.close();
});

// A4 lying down, less the page's 10 mm margins, in CSS pixels.
const MM = 96 / 25.4;
const PRINTED = { width: Math.floor((297 - 20) * MM), height: Math.floor((210 - 20) * MM) };

// The page printed to PDF and that made into an image at 96 dpi, one image pixel per CSS
// pixel; with where the printed pictures lie on it.
async function printed(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmirun-print-"));
  try {
    const pdf = path.join(dir, "lesson.pdf");
    fs.writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true }));
    const pages = Number(execFileSync("pdfinfo", [pdf], { encoding: "utf8" }).match(/Pages:\s+(\d+)/)[1]);
    execFileSync("pdftoppm", ["-r", "96", "-png", "-f", "1", "-l", "1", pdf, path.join(dir, "page")]);
    const image = PNG.sync.read(fs.readFileSync(path.join(dir, fs.readdirSync(dir).find((f) => f.endsWith(".png")))));
    // Where the pictures lie, laid out as print lays them out.
    await page.setViewport({ ...PRINTED, deviceScaleFactor: 1 });
    await page.emulateMediaType("print");
    const rects = await page.evaluate(() => Object.fromEntries(["print-picture", "print-charts"].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [id, { x: r.left, y: r.top, width: r.width, height: r.height }];
    })));
    await page.emulateMediaType(null);
    return { pages, image, rects };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The share of pixels in a rectangle of the printed page that are not paper white.
function inked(image, rect, margin) {
  let count = 0, all = 0;
  for (let y = Math.ceil(rect.y + margin); y < Math.floor(rect.y + margin + rect.height); ++y) {
    for (let x = Math.ceil(rect.x + margin); x < Math.floor(rect.x + margin + rect.width); ++x) {
      const i = (y * image.width + x) * 4;
      all += 1;
      if (image.data[i] + image.data[i + 1] + image.data[i + 2] < 3 * 235) count += 1;
    }
  }
  return count / Math.max(1, all);
}

test("printing: the picture, the diagrams and the readouts of this moment on one A4 page, no diagram blank, light or dark", async () => {
  for (const theme of ["light", "dark"]) {
    const watched = await open(LAPTOP, "#lift=0.6&angle=120&ghosts=1");
    const { page } = watched;
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: theme }]);
    const { pages, image, rects } = await printed(page);
    assert.equal(pages, 1, `${theme}: the printout runs over one page`);
    const margin = 10 * MM;
    const picture = rects["print-picture"], charts = rects["print-charts"];
    assert.ok(picture.width > 300 && charts.width > 300 && charts.height > 300, JSON.stringify(rects));
    const pictureInk = inked(image, picture, margin);
    // The four diagrams, one above the other, each checked on its own.
    const panels = [0, 1, 2, 3].map((i) => inked(image, { ...charts, y: charts.y + (i * charts.height) / 4, height: charts.height / 4 }, margin));
    console.log(`printed ${theme}: picture ${(100 * pictureInk).toFixed(0)} % inked, diagrams ${panels.map((p) => (100 * p).toFixed(1)).join(", ")} %`);
    assert.ok(pictureInk > 0.6, `the printed picture is ${(100 * pictureInk).toFixed(0)} % inked`);
    for (const [i, share] of panels.entries()) assert.ok(share > 0.05, `diagram ${i + 1} prints blank (${(100 * share).toFixed(1)} %)`);
    // The readouts print too, at this moment.
    assert.equal(await page.$eval("#r-cam", (e) => e.textContent), "120.0°");
    assertClean(watched);
    await page.close();
  }
});

test("light and dark, as the system asks: text at 4.5:1, lines and marks at 3:1, and a change of theme redraws the diagrams", async () => {
  const watched = await open({ width: 1280, height: 800, deviceScaleFactor: 2 }, "#lift=0.6&angle=120");
  const { page } = watched;
  const drawnInks = [];
  for (const theme of ["light", "dark"]) {
    // Changed on the open page, as when the system's theme changes in the evening.
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: theme }]);
    await page.waitForFunction((dark) => {
      const page = window.velmirunLesson.chartColours().page.match(/\d+/g).map(Number);
      return (page[0] + page[1] + page[2] < 3 * 128) === dark;
    }, {}, theme === "dark");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const colours = await page.evaluate(() => window.velmirunLesson.chartColours());
    const styled = await page.evaluate(() => {
      const colour = (selector, property = "color") => getComputedStyle(document.querySelector(selector))[property];
      return { text: colour("body"), muted: colour(".note"), button: colour("#forward"), buttonFace: colour("#forward", "backgroundColor") };
    });
    const band = colours.bandOverPage;
    // [what, colour, behind it, least ratio]
    const pairs = [
      ["text", styled.text, colours.page, 4.5],
      ["notes", styled.muted, colours.page, 4.5],
      ["a button's name", styled.button, styled.buttonFace, 4.5],
      ["diagram lettering", colours.text, colours.page, 4.5],
      ["the open label", colours.open, colours.page, 4.5],
      ["the setting's curve", colours.curve, band, 3],
      ["the cam angle's line", colours.cursor, band, 3],
      ["the cam angle's line", colours.cursor, colours.page, 3],
      ["the panels' frame", colours.frame, colours.page, 3],
      ["the float warning", colours.warn, colours.page, 4.5],
      ["the float warning", colours.warn, colours.bandOverPage, 3],
      ...colours.loads.flatMap((load, i) => [[`load ${i}`, load, band, 3], [`load ${i}`, load, colours.page, 3]]),
      ...colours.levels.flatMap((level, i) => [[`level ${i}`, level, band, 3], [`level ${i}`, level, colours.page, 3]]),
    ];
    for (const [what, colour, behind, least] of pairs) {
      const ratio = contrastRatio(colour, behind);
      assert.ok(ratio >= least, `${theme}: ${what} ${colour} on ${behind} at ${ratio.toFixed(2)} : 1`);
    }
    const counts = await pixelsOfColours(page, colours.levels);
    assert.ok(counts.every((n) => n > 100), `${theme}: pixels of each level's colour: ${counts}`);
    drawnInks.push(colours.levels.join());
  }
  assert.notEqual(drawnInks[0], drawnInks[1], "the levels are drawn alike on a light and a dark page");
  assertClean(watched);
  await page.close();
});
