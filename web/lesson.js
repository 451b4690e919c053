// The lesson page: the mechanism at any lift setting and cam angle, with its diagrams and
// readouts. Everything it shows comes from the data velmirun-frames wrote into the page:
// the parts as the painters draw them, recorded as shapes, and the model's tables on a fine
// grid. This script only interpolates in the tables and puts the shapes where the pose says.
"use strict";

(function () {
  const data = JSON.parse(document.getElementById("lesson-data").textContent);

  // --- Tables -------------------------------------------------------------------------
  function decode(base64, bytesPerValue) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const view = new DataView(bytes.buffer);
    const count = bytes.length / bytesPerValue;
    const values = new Float64Array(count);
    for (let i = 0; i < count; ++i)
      values[i] = bytesPerValue === 2 ? view.getInt16(2 * i, true) : view.getInt32(4 * i, true);
    return values;
  }
  const units = data.units;
  const scaledBy = (values, unit) => values.map((v) => v / unit);
  const pose = {
    rollerX: scaledBy(decode(data.pose.rollerX, 2), units.positionUnit),
    rollerY: scaledBy(decode(data.pose.rollerY, 2), units.positionUnit),
    axleX: scaledBy(decode(data.pose.axleX, 2), units.positionUnit),
    axleY: scaledBy(decode(data.pose.axleY, 2), units.positionUnit),
    rockerAngle: scaledBy(decode(data.pose.rockerAngle, 2), units.swingUnit),
  };
  // Motion values stay in units of their last shown digit, so a readout at a grid point is
  // the table's value exactly.
  const motion = {
    lift: decode(data.motion.lift, 4),
    velocity: decode(data.motion.velocity, 4),
    acceleration: decode(data.motion.acceleration, 4),
    pressureAngle: decode(data.motion.pressureAngle, 4),
  };
  const digits = {
    lift: units.liftDigits,
    velocity: units.velocityDigits,
    acceleration: units.accelerationDigits,
    pressureAngle: units.pressureAngleDigits,
  };
  const spring = data.spring;
  const springWires = scaledBy(decode(spring.wires, 2), units.positionUnit);
  const closedWire = scaledBy(decode(spring.closed, 2), units.positionUnit);
  const settingRows = data.grid.settings;
  const angleCount = data.grid.angles;
  const lastSetting = (settingRows - 1) * data.grid.settingStep;

  const wrap = (angle) => ((angle % 360) + 360) % 360;
  const clampSetting = (s) => Math.min(lastSetting, Math.max(0, s));

  // Where a setting and an angle fall in a grid: the lower row and column and the weights.
  function cell(setting, angle, settingStep, rows, angleStep, columns) {
    const r = clampSetting(setting) / settingStep;
    const row = Math.min(rows - 2, Math.floor(r + 1e-9));
    const a = wrap(angle) / angleStep;
    const column = Math.floor(a + 1e-9) % columns;
    return { row, along: Math.max(0, r - row), column, next: (column + 1) % columns, round: wrap(a - column) };
  }
  function valueAt(table, setting, angle) {
    const c = cell(setting, angle, data.grid.settingStep, settingRows, 1, angleCount);
    const at = (row, column) => table[row * angleCount + column];
    const low = at(c.row, c.column) + (at(c.row, c.next) - at(c.row, c.column)) * c.round;
    const high = at(c.row + 1, c.column) + (at(c.row + 1, c.next) - at(c.row + 1, c.column)) * c.round;
    return low + (high - low) * c.along;
  }
  function rowValue(values, setting) {
    const r = clampSetting(setting) / data.grid.settingStep;
    const row = Math.min(settingRows - 2, Math.floor(r + 1e-9));
    return values[row] + (values[row + 1] - values[row]) * (r - row);
  }

  function poseAt(setting, angle) {
    return {
      camAngle: angle,
      controlPieceAngle: rowValue(data.rows.controlPieceAngle, setting),
      roller: [valueAt(pose.rollerX, setting, angle), valueAt(pose.rollerY, setting, angle)],
      axle: [valueAt(pose.axleX, setting, angle), valueAt(pose.axleY, setting, angle)],
      rockerAngle: valueAt(pose.rockerAngle, setting, angle),
      setting,
    };
  }

  // The spring's wire points: recorded while the valve is open, the closed wire otherwise.
  function wireAt(setting, angle) {
    const values = 2 * spring.points;
    const t = wrap(angle - spring.spanStart) / spring.angleStep;
    if (t > spring.spanWires - 1) return closedWire;
    const column = Math.min(spring.spanWires - 2, Math.floor(t));
    const round = t - column;
    const r = clampSetting(setting) / spring.settingStep;
    const row = Math.min(spring.settings - 2, Math.floor(r + 1e-9));
    const along = r - row;
    const base = (rw, cl) => (rw * spring.spanWires + cl) * values;
    const out = new Float64Array(values);
    for (let i = 0; i < values; ++i) {
      const low = springWires[base(row, column) + i] * (1 - round) + springWires[base(row, column + 1) + i] * round;
      const high = springWires[base(row + 1, column) + i] * (1 - round) + springWires[base(row + 1, column + 1) + i] * round;
      out[i] = low + (high - low) * along;
    }
    return out;
  }
  function wirePath(points, shift) {
    const path = new Path2D();
    let i = 0;
    const x = () => points[2 * i] + shift[0];
    const y = () => points[2 * i + 1] + shift[1];
    for (const command of spring.commands) {
      if (command === "M") { path.moveTo(x(), y()); i += 1; }
      else if (command === "L") { path.lineTo(x(), y()); i += 1; }
      else {
        const c1 = [x(), y()]; i += 1;
        const c2 = [x(), y()]; i += 1;
        path.bezierCurveTo(c1[0], c1[1], c2[0], c2[1], x(), y()); i += 1;
      }
    }
    return path;
  }

  // --- Parts --------------------------------------------------------------------------
  const parts = data.parts.map((part) => ({
    ...part,
    items: part.items.map((item) => ({ ...item, path: item.d ? new Path2D(item.d) : null })),
  }));
  const gradients = new WeakMap();  // per context: a gradient belongs to the canvas it was made on
  function fillStyle(ctx, fill) {
    if (fill.colour) return fill.colour;
    let cache = gradients.get(ctx);
    if (!cache) gradients.set(ctx, (cache = new Map()));
    let gradient = cache.get(fill);
    if (!gradient) {
      if (fill.linear) {
        const [from, to] = fill.linear;
        gradient = ctx.createLinearGradient(from[0], from[1], to[0], to[1]);
      } else {
        const [focal, centre, radius] = fill.radial;
        gradient = ctx.createRadialGradient(focal[0], focal[1], 0, centre[0], centre[1], radius);
      }
      for (const [at, colour] of fill.stops) gradient.addColorStop(at, colour);
      cache.set(fill, gradient);
    }
    return gradient;
  }
  function setPen(ctx, pen) {
    ctx.strokeStyle = pen.colour;
    ctx.lineWidth = pen.width;
    ctx.lineCap = pen.cap;
    ctx.lineJoin = pen.join;
    ctx.miterLimit = pen.miterLimit;
  }
  function paintItem(ctx, item, path) {
    if (item.fill) {
      ctx.fillStyle = fillStyle(ctx, item.fill);
      ctx.fill(path, item.rule);
    }
    if (item.stroke) {
      setPen(ctx, item.stroke);
      ctx.stroke(path);
    }
  }
  const anchors = data.anchors;
  const radians = (degrees) => (degrees * Math.PI) / 180;
  function turnAbout(ctx, centre, degrees) {
    ctx.translate(centre[0], centre[1]);
    ctx.rotate(radians(degrees));
    ctx.translate(-centre[0], -centre[1]);
  }
  // The same placements the painters use: see frames/part_layers.
  function place(ctx, placement, p) {
    switch (placement) {
      case "cam": turnAbout(ctx, anchors.camAxis, p.camAngle); break;
      case "rocker": turnAbout(ctx, anchors.rockerEye, p.rockerAngle); break;
      case "axle": ctx.translate(p.axle[0], p.axle[1]); break;
      case "roller": ctx.translate(p.roller[0], p.roller[1]); break;
      case "controlPiece": turnAbout(ctx, anchors.rollerRest, p.controlPieceAngle - anchors.controlPieceAtLevel0); break;
      default: break;
    }
  }
  function placedPoint(placement, point, p) {
    const m = new DOMMatrix();
    const fake = {
      translate: (x, y) => m.translateSelf(x, y),
      rotate: (r) => m.rotateSelf((r * 180) / Math.PI),
    };
    place(fake, placement, p);
    const q = m.transformPoint(new DOMPoint(point[0], point[1]));
    return [q.x, q.y];
  }

  function paintPart(ctx, part, p) {
    ctx.save();
    if (part.placement === "bent") {
      const wire = wireAt(p.setting, p.camAngle);
      for (const item of part.items) paintItem(ctx, item, wirePath(wire, item.shift));
    } else {
      place(ctx, part.placement, p);
      for (const item of part.items) paintItem(ctx, item, item.path);
    }
    ctx.restore();
  }

  // The parts that move with the lift setting, outlined for the other levels.
  const ghostParts = new Set(["lever", "rocker-roller", "bearing", "control-piece", "spring"]);
  function paintGhost(ctx, p, colour, unit) {
    ctx.save();
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1.4 * unit;
    ctx.setLineDash([5 * unit, 3 * unit]);
    for (const part of parts) {
      if (!ghostParts.has(part.name)) continue;
      ctx.save();
      if (part.placement === "bent") {
        ctx.stroke(wirePath(wireAt(p.setting, p.camAngle), [0, 0]));
      } else {
        place(ctx, part.placement, p);
        // The outermost shape is enough to show where the part stands.
        ctx.stroke(part.items[0].path);
      }
      ctx.restore();
    }
    ctx.restore();
  }

  function paintRollerPath(ctx, setting, unit) {
    ctx.save();
    ctx.beginPath();
    for (let a = 0; a <= angleCount; ++a) {
      const x = valueAt(pose.rollerX, setting, a), y = valueAt(pose.rollerY, setting, a);
      if (a === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
    }
    ctx.strokeStyle = "#46e0ff";
    ctx.lineWidth = 2 * unit;
    ctx.stroke();
    ctx.restore();
  }

  function paintLabels(ctx, p, unit) {
    ctx.save();
    ctx.font = `600 ${13 * unit}px system-ui, sans-serif`;
    ctx.textBaseline = "middle";
    for (const part of parts) {
      if (!part.label) continue;
      const at = placedPoint(part.labelPlacement, part.labelPoint, p);
      const shift = part.labelShift;
      const width = ctx.measureText(part.label).width;
      // The name reads away from the part: leftward when its shift points left.
      const near = [at[0] + shift[0] * unit, at[1] + shift[1] * unit];
      const left = Math.min(data.frame.width - width - 4, Math.max(4, shift[0] < 0 ? near[0] - width : near[0]));
      const middle = Math.min(data.frame.height - 11 * unit, Math.max(11 * unit, near[1]));
      ctx.strokeStyle = "#fff";
      ctx.lineWidth = 1.2 * unit;
      ctx.beginPath();
      ctx.moveTo(at[0], at[1]);
      ctx.lineTo(shift[0] < 0 ? left + width + 3 * unit : left - 3 * unit, middle);
      ctx.stroke();
      ctx.fillStyle = "rgba(0,0,0,0.75)";
      ctx.fillRect(left - 3 * unit, middle - 10 * unit, width + 6 * unit, 20 * unit);
      ctx.fillStyle = "#fff";
      ctx.fillText(part.label, left, middle);
      ctx.beginPath();
      ctx.arc(at[0], at[1], 2.5 * unit, 0, 2 * Math.PI);
      ctx.fill();
    }
    ctx.restore();
  }

  // Draws the picture on `ctx`, `scale` device pixels per picture pixel.
  function drawPicture(ctx, setting, angle, scale, options = {}) {
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.fillStyle = data.frame.background;
    ctx.fillRect(0, 0, data.frame.width, data.frame.height);
    const p = poseAt(setting, angle);
    for (const part of parts) paintPart(ctx, part, p);
    // Overlays keep a steady size on screen whatever the picture's scale.
    const unit = options.unit || 1;
    if (options.path) paintRollerPath(ctx, setting, unit);
    if (options.ghosts) {
      const nearest = Math.round(setting);
      for (let level = 0; level <= 2; ++level)
        if (level !== nearest) paintGhost(ctx, poseAt(level, angle), data.levelColours[level], unit);
    }
    if (options.labels) paintLabels(ctx, p, unit);
  }

  // --- Readouts -----------------------------------------------------------------------
  const fixed = (value, places) => {
    const text = value.toFixed(places);
    return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
  };
  const shown = (name, setting, angle) =>
    fixed(valueAt(motion[name], setting, angle) / 10 ** digits[name], digits[name]);
  const rpm = units.engineRpm;
  const minus = (text) => text.replace("-", "−");

  // --- State and controls -------------------------------------------------------------
  // It opens part way through the valve's opening, so the first picture already shows lift.
  const state = { setting: 2, angle: 100, direction: 0, speed: 6, lastTime: null };
  const $ = (id) => document.getElementById(id);
  const picture = $("mechanism");
  const liftInput = $("lift");
  const speedInput = $("speed");
  const toggles = { ghosts: $("show-ghosts"), path: $("show-path"), labels: $("show-labels") };
  state.setting = Number(liftInput.value);
  state.speed = Number(speedInput.value);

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
    if (what === "setting") chartsDirty = true;
    updateReadouts();
    requestFrame();
  }
  function setAngle(angle) {
    state.angle = wrap(angle);
    changed("angle");
  }
  function play(direction) {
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
  liftInput.addEventListener("input", () => {
    state.setting = Number(liftInput.value);
    changed("setting");
  });
  speedInput.addEventListener("input", () => {
    state.speed = Number(speedInput.value);
    $("speed-value").textContent = `${state.speed} cam rpm`;
  });
  for (const toggle of Object.values(toggles)) toggle.addEventListener("change", () => changed("picture"));

  picture.addEventListener("keydown", (event) => {
    const big = event.shiftKey ? 20 : 1;
    const steps = { ArrowRight: big, ArrowUp: big, ArrowLeft: -big, ArrowDown: -big, PageUp: 20, PageDown: -20 };
    if (event.key in steps) {
      turnBy(steps[event.key]);
    } else if (event.key === "Home") {
      play(0);
      setAngle(0);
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
  picture.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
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

  // --- Diagrams -----------------------------------------------------------------------
  const panels = [
    { name: "lift", title: "Valve lift, mm" },
    { name: "velocity", title: `Velocity, m/s at ${rpm} engine rpm` },
    { name: "acceleration", title: `Acceleration, m/s² at ${rpm} engine rpm` },
  ];
  function niceStep(span, count) {
    const raw = span / count;
    const power = 10 ** Math.floor(Math.log10(raw));
    for (const m of [1, 2, 2.5, 5, 10]) if (m * power >= raw) return m * power;
    return 10 * power;
  }
  // Each panel's range covers every setting, so the axes hold still while the slider moves.
  for (const panel of panels) {
    const unit = 10 ** digits[panel.name];
    let low = Infinity, high = -Infinity;
    for (const v of motion[panel.name]) { low = Math.min(low, v / unit); high = Math.max(high, v / unit); }
    const step = niceStep(high - low || 1, 4);
    panel.step = step;
    panel.places = [0, 1, 2, 3, 4].find((d) => Math.abs(Math.round(step * 10 ** d) - step * 10 ** d) < 1e-9) ?? 4;
    panel.low = Math.floor(low / step) * step;
    panel.high = Math.ceil(high / step) * step;
  }
  const chartsBox = $("charts");
  const diagrams = $("diagrams");
  const cursor = $("cursor");
  const layout = { width: 0, panelHeight: 0, left: 56, right: 18, top: 22, gap: 12, axis: 34, ratio: 1 };
  const panelTop = (i) => i * (layout.top + layout.panelHeight + layout.gap) + layout.top;
  const plotX = (angle) => layout.left + (angle / 360) * (layout.width - layout.left - layout.right);
  const plotY = (panel, i, v) => panelTop(i) + ((panel.high - v) / (panel.high - panel.low)) * layout.panelHeight;

  function sizeCanvas(canvas, cssWidth, cssHeight, ratio) {
    const w = Math.round(cssWidth * ratio), h = Math.round(cssHeight * ratio);
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    canvas.style.height = `${cssHeight}px`;
  }
  function layoutCharts() {
    const ratio = window.devicePixelRatio || 1;
    const width = chartsBox.clientWidth;
    layout.width = width;
    layout.ratio = ratio;
    layout.panelHeight = Math.round(Math.min(170, Math.max(96, width * 0.24)));
    const height = panelTop(panels.length) - layout.top - layout.gap + layout.axis;
    sizeCanvas(diagrams, width, height, ratio);
    sizeCanvas(cursor, width, height, ratio);
    cursor.style.width = `${width}px`;
    chartsDirty = true;
  }
  function curve(ctx, panel, i, setting) {
    ctx.beginPath();
    for (let a = 0; a <= angleCount; ++a) {
      const v = valueAt(motion[panel.name], setting, a) / 10 ** digits[panel.name];
      const x = plotX((a * 360) / angleCount), y = plotY(panel, i, v);
      if (a === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
    }
    ctx.stroke();
  }
  function drawCharts() {
    const ctx = diagrams.getContext("2d");
    ctx.setTransform(layout.ratio, 0, 0, layout.ratio, 0, 0);
    ctx.clearRect(0, 0, layout.width, diagrams.height / layout.ratio);
    ctx.font = "12px system-ui, sans-serif";
    const opens = rowValue(data.rows.opens, state.setting), closes = rowValue(data.rows.closes, state.setting);
    const right = layout.width - layout.right;
    panels.forEach((panel, i) => {
      const top = panelTop(i), bottom = top + layout.panelHeight;
      // The valve is open between the events: the same band at every setting.
      ctx.fillStyle = "rgba(42,111,176,0.10)";
      ctx.fillRect(plotX(opens), top, plotX(closes) - plotX(opens), layout.panelHeight);
      ctx.strokeStyle = "#dcdcdc";
      ctx.lineWidth = 1;
      ctx.fillStyle = "#333";
      ctx.textAlign = "right";
      ctx.textBaseline = "middle";
      for (let v = panel.low; v <= panel.high + panel.step / 2; v += panel.step) {
        const y = Math.round(plotY(panel, i, v)) + 0.5;
        ctx.beginPath(); ctx.moveTo(layout.left, y); ctx.lineTo(right, y); ctx.stroke();
        ctx.fillText(minus(fixed(v, panel.places)), layout.left - 6, y);
      }
      for (let a = 0; a <= 360; a += 60) {
        const x = Math.round(plotX(a)) + 0.5;
        ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, bottom); ctx.stroke();
      }
      ctx.strokeStyle = "#888";
      ctx.strokeRect(layout.left + 0.5, top + 0.5, right - layout.left, layout.panelHeight);
      ctx.textAlign = "left";
      ctx.textBaseline = "bottom";
      ctx.fillStyle = "#1a1a1a";
      ctx.font = "600 12px system-ui, sans-serif";
      ctx.fillText(panel.title, layout.left, top - 4);
      ctx.font = "12px system-ui, sans-serif";
      ctx.lineJoin = "round";
      for (let level = 0; level <= 2; ++level) {
        ctx.strokeStyle = data.levelColours[level];
        ctx.globalAlpha = 0.45;
        ctx.lineWidth = 1.2;
        curve(ctx, panel, i, level);
      }
      ctx.globalAlpha = 1;
      ctx.strokeStyle = "#111";
      ctx.lineWidth = 2;
      curve(ctx, panel, i, state.setting);
    });
    const last = panelTop(panels.length - 1) + layout.panelHeight;
    ctx.fillStyle = "#333";
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    for (let a = 0; a <= 360; a += 60) ctx.fillText(`${a}°`, plotX(a), last + 4);
    ctx.fillText("cam angle (crank angle = 2 × cam angle)", (layout.left + right) / 2, last + 18);
    // Right of the band in the lift panel, above the closed valve's line: no curve is there.
    ctx.textAlign = "right";
    ctx.textBaseline = "bottom";
    ctx.fillStyle = "#2a6fb0";
    ctx.fillText(`open ${fixed(wrap(closes - opens), 1)}° cam`, right - 6, plotY(panels[0], 0, 0) - 6);
    diagrams.setAttribute("aria-label",
      `Valve lift, velocity and acceleration against cam angle at lift setting ${fixed(state.setting, 2)}, ` +
      `with the three lift levels faint behind; the valve is open from ${fixed(opens, 1)}° to ${fixed(closes, 1)}° cam.`);
  }
  function drawCursor() {
    const ctx = cursor.getContext("2d");
    ctx.setTransform(layout.ratio, 0, 0, layout.ratio, 0, 0);
    ctx.clearRect(0, 0, layout.width, cursor.height / layout.ratio);
    const x = plotX(state.angle);
    ctx.strokeStyle = "#d02020";
    ctx.lineWidth = 1.5;
    ctx.fillStyle = "#d02020";
    panels.forEach((panel, i) => {
      const top = panelTop(i);
      ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + layout.panelHeight); ctx.stroke();
      const v = valueAt(motion[panel.name], state.setting, state.angle) / 10 ** digits[panel.name];
      ctx.beginPath(); ctx.arc(x, plotY(panel, i, v), 4, 0, 2 * Math.PI); ctx.fill();
    });
  }

  // --- Picture on screen --------------------------------------------------------------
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

  let lastAnnounced = 0;
  function updateReadouts() {
    const s = state.setting, a = state.angle;
    $("r-cam").textContent = `${fixed(a, 1)}°`;
    $("r-crank").textContent = `${fixed(2 * a, 1)}°`;
    $("r-setting").textContent = fixed(s, 2);
    $("r-lift").textContent = `${shown("lift", s, a)} mm`;
    $("r-velocity").textContent = `${minus(shown("velocity", s, a))} m/s`;
    $("r-acceleration").textContent = `${minus(shown("acceleration", s, a))} m/s²`;
    $("r-pressure").textContent = `${minus(shown("pressureAngle", s, a))}°`;
    $("r-peak").textContent = `${fixed(rowValue(data.rows.peakLiftMm, s), 2)} mm`;
    const opens = rowValue(data.rows.opens, s), closes = rowValue(data.rows.closes, s);
    $("r-opens").textContent = `${fixed(opens, 1)}° cam`;
    $("r-closes").textContent = `${fixed(closes, 1)}° cam`;
    const duration = wrap(closes - opens);
    $("r-duration").textContent = `${fixed(duration, 1)}° cam, ${fixed(2 * duration, 1)}° crank`;
    picture.setAttribute("aria-valuenow", fixed(a, 1));
    picture.setAttribute("aria-valuetext", `${fixed(a, 1)}° cam, valve lift ${shown("lift", s, a)} mm`);
    $("lift-value").textContent = fixed(s, 2);
    // A calm summary for screen readers: at most every two seconds, only when it changed.
    const now = performance.now();
    if (now - lastAnnounced >= 2000) {
      const summary = `Cam ${fixed(a, 0)}°, lift setting ${fixed(s, 2)}, valve lift ${shown("lift", s, a)} mm.`;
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
      }
      state.lastTime = time;
    }
    if (chartsDirty) {
      drawCharts();
      chartsDirty = false;
    }
    if (pictureDirty) {
      const start = performance.now();
      const ctx = picture.getContext("2d");
      drawPicture(ctx, state.setting, state.angle, pictureLayout.scale, {
        ghosts: toggles.ghosts.checked,
        path: toggles.path.checked,
        labels: toggles.labels.checked,
        unit: 1 / Math.max(0.5, pictureLayout.scale / pictureLayout.ratio),
      });
      drawCursor();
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
  // A move to a screen of another density changes no size; watch the ratio itself.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
      relayout();
      watchRatio();
    }, { once: true });
  })();

  $("assumptions").textContent =
    `Values from the model on a 1° grid at every ${data.grid.settingStep} of lift setting, interpolated between. ` +
    `1 picture pixel = ${units.mmPerPixel} mm; velocity and acceleration at ${rpm} engine rpm ` +
    `(camshaft at ${rpm / 2} rpm).`;

  // For measuring and testing: the drawing itself, and what the page has drawn.
  const lesson = {
    drawPicture,
    drawTimes,
    firstFrameAt: null,
    state,
    framePixels: [data.frame.width, data.frame.height],
  };
  window.velmirunLesson = lesson;
  relayout();
})();
