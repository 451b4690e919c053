// The lesson page's controls and frame loop: the lift and engine speed sliders, play and
// pause, turning by hand (drag and keys), the switches, the readouts, the float warning and
// the calm summary for screen readers. The readouts follow each change at once; the picture
// and the diagrams at the next frame; the address soon after. Uses the tables, the picture,
// the charts and the address.

// It opens part way through the valve's opening, so the first picture already shows lift.
const state = { setting: 2, angle: 100, rpm: units.engineRpm, direction: 0, speed: 6, lastTime: null };
const $ = (id) => document.getElementById(id);
const picture = $("mechanism");
const liftInput = $("lift");
const rpmInput = $("engine-rpm");
const speedInput = $("speed");
const toggles = { ghosts: $("show-ghosts"), path: $("show-path"), labels: $("show-labels") };
state.speed = Number(speedInput.value);
// The engine speed slider's range and steps are the model's, and it starts where the page
// was written for.
rpmInput.min = String(speed.lowest);
rpmInput.max = String(speed.highest);
rpmInput.step = String(speed.step);
rpmInput.value = rpmInput.defaultValue = String(units.engineRpm);
$("engine-rpm-low").textContent = `${speed.lowest} rpm`;
$("engine-rpm-high").textContent = `${speed.highest} rpm`;
// The readouts of the loads, one per contact the data has.
const floatRow = $("r-float").parentElement;
for (const load of loads) {
  const row = document.createElement("div");
  const name = document.createElement("dt");
  const value = document.createElement("dd");
  name.textContent = `Load, ${load.name}`;
  value.id = `r-load-${load.key}`;
  row.append(name, value);
  floatRow.before(row);
}

// The moment an address names, each part it leaves out or gets wrong at the page's own value.
const defaultMoment = {
  setting: Number(liftInput.defaultValue),
  angle: state.angle,
  rpm: Number(rpmInput.defaultValue),
  ghosts: toggles.ghosts.defaultChecked,
  path: toggles.path.defaultChecked,
  labels: toggles.labels.defaultChecked,
};
function showMoment(fragment) {
  const moment = { ...defaultMoment, ...readMoment(fragment) };
  liftInput.value = String(moment.setting);
  state.setting = Number(liftInput.value);  // as the slider's steps hold it
  rpmInput.value = String(moment.rpm);
  state.rpm = Number(rpmInput.value);
  state.angle = moment.angle;
  for (const name of overlayNames) toggles[name].checked = moment[name];
}
showMoment(location.hash);

// The address follows the moment a little later, replacing itself, so neither playing nor
// turning fills the history and the browser never sees more than a few changes a second.
const ADDRESS_DELAY_MS = 250;
let addressTimer = 0;
function followInAddress() {
  if (addressTimer) return;
  addressTimer = setTimeout(() => {
    addressTimer = 0;
    const moment = { setting: state.setting, angle: state.angle, rpm: state.rpm };
    for (const name of overlayNames) moment[name] = toggles[name].checked;
    history.replaceState(history.state, "", momentAddress(moment));
  }, ADDRESS_DELAY_MS);
}

let pictureDirty = true;
let chartsDirty = true;
let frameRequested = false;
const drawTimes = [];

function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(frame);
}
// The readouts follow at once; the pictures at the next frame.
function changed(what) {
  pictureDirty = true;
  if (what === "setting" || what === "rpm") chartsDirty = true;
  updateReadouts();
  requestFrame();
  followInAddress();
}
function setAngle(angle) {
  state.angle = wrap(angle);
  changed("angle");
}
let lastDirection = 1;  // the way Space plays again after a pause
function play(direction) {
  // Play stops on a moment an address holds exactly, so a link to it shows the same numbers.
  if (direction === 0 && state.direction !== 0) setAngle(addressAngle(state.angle));
  if (direction !== 0) lastDirection = direction;
  state.direction = direction;
  state.lastTime = null;
  $("backward").setAttribute("aria-pressed", String(direction < 0));
  $("pause").setAttribute("aria-pressed", String(direction === 0));
  $("forward").setAttribute("aria-pressed", String(direction > 0));
  requestFrame();
}
function turnBy(degrees) {
  play(0);
  // Whole steps land on whole degrees, where the readouts are the table's own values.
  setAngle(Math.round((state.angle + degrees) * 1e6) / 1e6);
}

$("backward").addEventListener("click", () => play(-1));
$("pause").addEventListener("click", () => play(0));
$("forward").addEventListener("click", () => play(1));
$("step-back").addEventListener("click", () => turnBy(-1));
$("step-forward").addEventListener("click", () => turnBy(1));
for (const mark of document.querySelectorAll(".marks [data-level]")) {
  mark.addEventListener("click", () => {
    liftInput.value = mark.dataset.level;
    state.setting = Number(liftInput.value);
    changed("setting");
  });
}
liftInput.addEventListener("input", () => {
  state.setting = Number(liftInput.value);
  changed("setting");
});
// Said where the speed is set: the picture turns slowly, the numbers are for a running engine.
function showSpeed() {
  $("speed-value").textContent = `${state.speed} cam rpm`;
  const camshaftRpm = state.rpm / units.crankPerCam;
  $("speed-note").textContent =
    `The picture turns at ${state.speed} cam rpm so the eye can follow it; velocity, acceleration and loads are ` +
    `for ${state.rpm} engine rpm, a camshaft at ${camshaftRpm} rpm, ${fixed(camshaftRpm / state.speed, 0)} times as fast.`;
}
speedInput.addEventListener("input", () => {
  state.speed = Number(speedInput.value);
  showSpeed();
});
rpmInput.addEventListener("input", () => {
  state.rpm = Number(rpmInput.value);
  changed("rpm");
});
for (const toggle of Object.values(toggles)) toggle.addEventListener("change", () => changed("picture"));
// An address typed in or a link followed on the page itself: that moment, held still.
window.addEventListener("hashchange", () => {
  play(0);
  showMoment(location.hash);
  changed("rpm");
});

picture.addEventListener("keydown", (event) => {
  const big = event.shiftKey ? 20 : 1;
  const steps = { ArrowRight: big, ArrowUp: big, ArrowLeft: -big, ArrowDown: -big, PageUp: 20, PageDown: -20 };
  if (event.key in steps) {
    turnBy(steps[event.key]);
  } else if (event.key === "Home" || event.key === "End") {
    play(0);
    setAngle(event.key === "Home" ? 0 : 359);  // the first or the last whole degree of the turn
  } else if (event.key === " ") {
    // Plays the way it last went, or pauses, once per press however long it is held; the
    // page must not scroll.
    if (!event.repeat) play(state.direction === 0 ? lastDirection : 0);
  } else {
    return;
  }
  event.preventDefault();
});

// Turning by hand: the cam follows the pointer round its axis.
let grab = null;
function pointerAngle(event) {
  const box = picture.getBoundingClientRect();
  const x = ((event.clientX - box.left) * data.frame.width) / box.width - anchors.camAxis[0];
  const y = ((event.clientY - box.top) * data.frame.height) / box.height - anchors.camAxis[1];
  // Too near the axis the direction means nothing.
  return Math.hypot(x, y) < 6 ? null : (Math.atan2(y, x) * 180) / Math.PI;
}
// A finger takes hold of the cam only within the circle its nose sweeps, with a finger's
// width to spare; elsewhere on the picture a swipe scrolls the page.
const FINGER_SPARE = 12;  // picture pixels
function onCam(event) {
  const box = picture.getBoundingClientRect();
  const x = ((event.clientX - box.left) * data.frame.width) / box.width - anchors.camAxis[0];
  const y = ((event.clientY - box.top) * data.frame.height) / box.height - anchors.camAxis[1];
  return Math.hypot(x, y) <= anchors.camReach + FINGER_SPARE;
}
// Keeping a touch on the cam from scrolling must be decided as it starts.
picture.addEventListener("touchstart", (event) => {
  if (event.touches.length === 1 && onCam(event.touches[0])) event.preventDefault();
}, { passive: false });
picture.addEventListener("pointerdown", (event) => {
  if (event.button !== 0) return;
  if (event.pointerType === "touch" && !onCam(event)) return;
  picture.setPointerCapture(event.pointerId);
  picture.classList.add("turning");
  play(0);
  grab = { id: event.pointerId, angle: pointerAngle(event) };
  picture.focus({ preventScroll: true });
  event.preventDefault();
});
picture.addEventListener("pointermove", (event) => {
  if (!grab || event.pointerId !== grab.id) return;
  const angle = pointerAngle(event);
  if (angle === null) return;
  if (grab.angle !== null) {
    const turn = ((angle - grab.angle + 540) % 360) - 180;
    setAngle(state.angle + turn);
  }
  grab.angle = angle;
});
const release = (event) => {
  if (!grab || event.pointerId !== grab.id) return;
  grab = null;
  picture.classList.remove("turning");
};
picture.addEventListener("pointerup", release);
picture.addEventListener("pointercancel", release);

const pictureLayout = { ratio: 1, scale: 1 };
function layoutPicture() {
  const ratio = window.devicePixelRatio || 1;
  const cssWidth = picture.getBoundingClientRect().width;
  const w = Math.max(1, Math.round(cssWidth * ratio));
  const h = Math.round((w * data.frame.height) / data.frame.width);
  if (picture.width !== w || picture.height !== h) { picture.width = w; picture.height = h; }
  pictureLayout.ratio = ratio;
  pictureLayout.scale = w / data.frame.width;
  pictureDirty = true;
}

// Overlays keep a steady size on screen, growing with the page's lettering (a projector's is
// larger): picture pixels per screen pixel at the usual 16 px lettering, at most 2.
const overlayUnit = () => {
  const lettering = parseFloat(getComputedStyle(document.documentElement).fontSize) / 16;
  return Math.min(2, lettering / Math.max(0.5, pictureLayout.scale / pictureLayout.ratio));
};

// The float speed at this setting, and plainly when the engine speed reaches it: beside the
// speed's slider and in the readouts (the loads diagram marks it too).
function showFloat(s, rpm) {
  const f = floatingAt(s, rpm);
  const note = $("float-note");
  note.dataset.floats = String(f.floats);
  floatRow.dataset.floats = String(f.floats);
  $("engine-rpm-float").hidden = !f.floats;
  if (!Number.isFinite(f.rpm)) {
    $("r-float").textContent = "never";
    note.textContent = "At this setting no contact of the train ever opens.";
    return f;
  }
  $("r-float").textContent = `${f.floats ? "\u26a0 " : ""}${fixed(f.rpm, 0)} rpm, ${f.load.name}`;
  note.textContent = f.floats
    ? `\u26a0 The valve floats: at ${rpm} rpm, at or above this setting's float speed of ${fixed(f.rpm, 0)} rpm, ` +
      `the load ${f.load.where} reaches zero at ${fixed(f.angle, 1)}° cam, and there the train loses contact.`
    : `At this setting the train floats from ${fixed(f.rpm, 0)} rpm: first the load ${f.load.where} ` +
      `reaches zero, at ${fixed(f.angle, 1)}° cam.`;
  return f;
}

let lastAnnounced = 0;
function updateReadouts() {
  const s = state.setting, a = state.angle, rpm = state.rpm;
  const shown = (q) => shownQuantity(q, s, a, rpm);
  // Rounded before wrapping, so 359.96° shows as 0.0°, not 360.0°.
  const camShown = wrap(Math.round(a * 10) / 10);
  $("r-cam").textContent = `${fixed(camShown, 1)}°`;
  $("r-crank").textContent = `${fixed(data.units.crankPerCam * camShown, 1)}°`;
  $("r-setting").textContent = fixed(s, 2);
  $("r-lift").textContent = `${shown(motion.lift)} mm`;
  $("r-velocity").textContent = `${shown(motion.velocity)} m/s`;
  $("r-acceleration").textContent = `${shown(motion.acceleration)} m/s²`;
  // Signed by the stroke; none while the valve is shut, where it means nothing.
  const pressure = shown(motion.pressureAngle);
  $("r-pressure").textContent = pressure === "\u2014" ? pressure : `${pressure}°`;
  for (const load of loads) $(`r-load-${load.key}`).textContent = `${shown(load)} N`;
  $("r-rpm").textContent = `${rpm} rpm`;
  $("engine-rpm-value").textContent = `${rpm} rpm`;
  const floating = showFloat(s, rpm);
  rpmInput.setAttribute("aria-valuetext", `${rpm} rpm${floating.floats ? ", the valve floats" : ""}`);
  $("r-peak").textContent = `${fixed(rowValue(data.rows.peakLiftMm, s), 2)} mm`;
  const opens = rowValue(data.rows.opens, s), closes = rowValue(data.rows.closes, s);
  $("r-opens").textContent = `${fixed(opens, 1)}° cam`;
  $("r-closes").textContent = `${fixed(closes, 1)}° cam`;
  const duration = wrap(closes - opens);
  $("r-duration").textContent = `${fixed(duration, 1)}° cam, ${fixed(data.units.crankPerCam * duration, 1)}° crank`;
  const above = rowValue(data.rows.aboveWorkingLift, s);
  $("r-working").textContent = above > 0
    ? `${fixed(above, 1)}° cam, ${fixed(data.units.crankPerCam * above, 1)}° crank`
    : `never above ${units.workingLiftMm} mm`;
  picture.setAttribute("aria-valuenow", fixed(camShown, 1));
  picture.setAttribute("aria-valuetext", `${fixed(camShown, 1)}° cam, valve lift ${shown(motion.lift)} mm`);
  $("lift-value").textContent = fixed(s, 2);
  $("live-cam").textContent = $("r-cam").textContent;
  $("live-setting").textContent = $("r-setting").textContent;
  $("live-lift").textContent = $("r-lift").textContent;
  $("live-velocity").textContent = $("r-velocity").textContent;
  // A calm summary for screen readers: at most every two seconds, only when it changed.
  const now = performance.now();
  if (now - lastAnnounced >= 2000) {
    const summary = `Cam ${fixed(wrap(Math.round(a)), 0)}°, lift setting ${fixed(s, 2)}, ${rpm} engine rpm, ` +
      `valve lift ${shown(motion.lift)} mm${floating.floats ? "; the valve floats" : ""}.`;
    const live = $("announce");
    if (live.textContent !== summary) {
      live.textContent = summary;
      lastAnnounced = now;
    }
  }
}

function frame(time) {
  frameRequested = false;
  draw(time);
  if (state.direction !== 0) requestFrame();
}

function draw(time) {
  if (state.direction !== 0) {
    if (state.lastTime !== null) {
      const seconds = Math.min(0.1, (time - state.lastTime) / 1000);
      state.angle = wrap(state.angle + state.direction * state.speed * 6 * seconds);
      pictureDirty = true;
      updateReadouts();
      followInAddress();
    }
    state.lastTime = time;
  }
  if (chartsDirty) {
    drawCharts(state.setting, state.rpm);
    chartsDirty = false;
  }
  if (pictureDirty) {
    const start = performance.now();
    const ctx = picture.getContext("2d");
    drawPicture(ctx, state.setting, state.angle, pictureLayout.scale, {
      ghosts: toggles.ghosts.checked,
      path: toggles.path.checked,
      labels: toggles.labels.checked,
      unit: overlayUnit(),
    });
    drawCursor(state.setting, state.angle, state.rpm);
    drawTimes.push(performance.now() - start);
    if (drawTimes.length > 2000) drawTimes.shift();
    pictureDirty = false;
    if (lesson.firstFrameAt === null) lesson.firstFrameAt = performance.now();
  }
}

// Drawn at once: a canvas is cleared when resized, and must not show blank until the next frame.
function relayout() {
  layoutPicture();
  layoutCharts();
  updateReadouts();
  draw(performance.now());
}
new ResizeObserver(relayout).observe(document.body);
// A change of the system's theme changes the diagrams' colours.
matchMedia("(prefers-color-scheme: dark)").addEventListener("change", relayout);
// A move to a screen of another density changes no size; watch the ratio itself.
(function watchRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
    relayout();
    watchRatio();
  }, { once: true });
})();

// Full screen for a lecture: the whole page, so the controls stay at hand.
const fullscreenButton = $("fullscreen");
if (document.fullscreenEnabled) {
  fullscreenButton.hidden = false;
  fullscreenButton.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen();
  });
  document.addEventListener("fullscreenchange", () => {
    const full = document.fullscreenElement !== null;
    fullscreenButton.setAttribute("aria-pressed", String(full));
    fullscreenButton.textContent = full ? "Leave full screen" : "Full screen";
  });
}

// Printing lays the page out anew, and a canvas sized for the screen would print blank or
// stretched: the moment is drawn afresh as pictures, in the light colours, just before.
const PRINT_RATIO = 3;  // device pixels per CSS pixel: crisp on paper
function preparePrint() {
  if (layout.width === 0) return;  // already laid out for print; the pictures are made
  const canvas = document.createElement("canvas");
  canvas.width = data.frame.width * PRINT_RATIO;
  canvas.height = data.frame.height * PRINT_RATIO;
  drawPicture(canvas.getContext("2d"), state.setting, state.angle, PRINT_RATIO, {
    ghosts: toggles.ghosts.checked,
    path: toggles.path.checked,
    labels: toggles.labels.checked,
    unit: 1,
  });
  $("print-picture").src = canvas.toDataURL("image/png");
  $("print-charts").src = chartsPicture(state.setting, state.angle, state.rpm, PRINT_RATIO, $("print-colours")).toDataURL("image/png");
  showLegend(chartColours($("print-colours")));
}
window.addEventListener("beforeprint", preparePrint);
window.addEventListener("afterprint", () => showLegend());
matchMedia("print").addEventListener("change", (event) => { if (event.matches) preparePrint(); });

$("r-working-name").textContent = `Open above ${units.workingLiftMm} mm`;

// The principle in the model's numbers: the timing at the seat stays, the span above a
// working lift shrinks with the lift, and the peak moves.
(function describeTiming() {
  const rows = data.rows, last = settingRows - 1;
  const lowest = fixed(0, 0), highest = fixed(lastSetting, 0);
  const spanAbove = (lift, values) => {
    const high = values[last], low = values[0];
    if (!(high > 0)) return `no setting lifts the valve above ${lift} mm at this scale`;
    return `above ${lift} mm it is open for ${fixed(high, 1)}° cam at setting ${highest}` +
      (low > 0 ? ` but only ${fixed(low, 1)}° at setting ${lowest}`
               : `, and at setting ${lowest} the valve never gets that high`);
  };
  const earlier = ((rows.peakAngle[0] - rows.peakAngle[last] + 540) % 360) - 180;
  $("timing").textContent =
    `The valve leaves its seat at ${fixed(rows.opens[last], 1)}° and meets it again at ` +
    `${fixed(rows.closes[last], 1)}° cam at every setting: the timing at the seat stays constant. ` +
    `The span above a working lift does not; it shrinks with the lift: ` +
    `${spanAbove(units.workingLiftMm, rows.aboveWorkingLift)}; ${spanAbove(units.nearSeatLiftMm, rows.aboveNearSeat)}. ` +
    `The peak comes ${fixed(earlier, 1)}° earlier at setting ${highest} than at setting ${lowest}.`;
})();

// What the numbers stand on: the grid, the scale and the train, in the data's own values.
(function describeAssumptions() {
  const train = data.train;
  $("assumptions").textContent =
    `Values from the model on a 1° grid at every ${data.grid.settingStep} of lift setting, interpolated between. ` +
    `1 picture pixel = ${units.mmPerPixel} mm. Velocity follows the engine speed on the slider, acceleration and ` +
    `the moving masses' share of the loads its square (the camshaft turns once for every ${units.crankPerCam} ` +
    `turns of the engine). ` +
    `The train: valve spring ${train.springPreloadN} N with the valve shut and ${train.springRateNPerMm} N/mm; ` +
    `valve ${train.valveMassG} g, which with its retainer, a third of its spring and the rocker makes ` +
    `${fixed(train.valveSideMassG, 1)} g moving at the valve; intermediate roller ${train.rollerMassG} g; rolling loss ` +
    `${train.frictionCoefficient} of the cam load (it costs torque, and changes no load shown). Every part rigid ` +
    `and every contact closed: past the float speed a load below zero shows where a contact would open.`;
})();

// For measuring and testing: the drawing itself, and what the page has drawn.
const lesson = {
  drawPicture,
  // The name boxes at a setting and angle, as the picture on screen draws them.
  labelBoxes: (setting, angle, unit = overlayUnit()) =>
    labelLayout(picture.getContext("2d"), poseAt(setting, angle), unit).map((l) => ({ text: l.text, ...l.box })),
  chartColours,
  floatingAt,
  preparePrint,
  drawTimes,
  firstFrameAt: null,
  state,
};
window.velmirunLesson = lesson;
relayout();
