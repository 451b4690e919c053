// The lesson page's diagrams: lift, velocity and acceleration against cam angle at the
// current setting, the three levels faint behind, the band where the valve is open, and a
// cursor at the cam angle on a layer of its own, so following the cam redraws only that.
// Provides layoutCharts, drawCharts, drawCursor. Uses the tables.
const rpm = units.engineRpm;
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
const chartsBox = document.getElementById("charts");
const diagrams = document.getElementById("diagrams");
const cursor = document.getElementById("cursor");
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
    const v = motionValue(panel.name, setting, a);
    const x = plotX((a * 360) / angleCount), y = plotY(panel, i, v);
    if (a === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
  }
  ctx.stroke();
}
function drawCharts(setting) {
  const ctx = diagrams.getContext("2d");
  ctx.setTransform(layout.ratio, 0, 0, layout.ratio, 0, 0);
  ctx.clearRect(0, 0, layout.width, diagrams.height / layout.ratio);
  ctx.font = "12px system-ui, sans-serif";
  const opens = rowValue(data.rows.opens, setting), closes = rowValue(data.rows.closes, setting);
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
    curve(ctx, panel, i, setting);
  });
  const last = panelTop(panels.length - 1) + layout.panelHeight;
  ctx.fillStyle = "#333";
  ctx.textAlign = "center";
  ctx.textBaseline = "top";
  for (let a = 0; a <= 360; a += 60) ctx.fillText(`${a}°`, plotX(a), last + 4);
  ctx.fillText(`cam angle (crank angle = ${data.units.crankPerCam} × cam angle)`, (layout.left + right) / 2, last + 18);
  // Right of the band in the lift panel, above the closed valve's line: no curve is there.
  ctx.textAlign = "right";
  ctx.textBaseline = "bottom";
  ctx.fillStyle = "#2a6fb0";
  ctx.fillText(`seat to seat ${fixed(wrap(closes - opens), 1)}° cam`, right - 6, plotY(panels[0], 0, 0) - 6);
  diagrams.setAttribute("aria-label",
    `Valve lift, velocity and acceleration against cam angle at lift setting ${fixed(setting, 2)}, ` +
    `with the three lift levels faint behind; the valve is open from ${fixed(opens, 1)}° to ${fixed(closes, 1)}° cam.`);
}
function drawCursor(setting, angle) {
  const ctx = cursor.getContext("2d");
  ctx.setTransform(layout.ratio, 0, 0, layout.ratio, 0, 0);
  ctx.clearRect(0, 0, layout.width, cursor.height / layout.ratio);
  const x = plotX(angle);
  ctx.strokeStyle = "#d02020";
  ctx.lineWidth = 1.5;
  ctx.fillStyle = "#d02020";
  panels.forEach((panel, i) => {
    const top = panelTop(i);
    ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + layout.panelHeight); ctx.stroke();
    const v = motionValue(panel.name, setting, angle);
    ctx.beginPath(); ctx.arc(x, plotY(panel, i, v), 4, 0, 2 * Math.PI); ctx.fill();
  });
}

