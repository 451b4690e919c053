// The lesson page's diagrams: lift, velocity, acceleration and the contact loads against cam
// angle at the current setting and engine speed, the three levels faint behind the motion's,
// the band where the valve is open, where the train floats when the speed reaches its float
// speed, and a cursor at the cam angle on a layer of its own, so following the cam redraws
// only that. Colours come from the page's style, so a dark page gets dark diagrams; the
// levels' and the loads' colours are the page's, darkened or lightened until they stand out
// from the page and the band. For print, the same drawing on a canvas of its own in the light
// colours.
// Provides layoutCharts, drawCharts, drawCursor, chartColours, chartsPicture, floatingAt.
// Uses the tables.
const panels = [
  { name: "lift", quantities: [motion.lift], title: () => "Valve lift, mm" },
  { name: "velocity", quantities: [motion.velocity], title: (rpm) => `Velocity, m/s at ${rpm} engine rpm` },
  { name: "acceleration", quantities: [motion.acceleration], title: (rpm) => `Acceleration, m/s² at ${rpm} engine rpm` },
  { name: "loads", quantities: loads, title: (rpm) => `Contact loads, N at ${rpm} engine rpm`, zero: true },
];
const loadsPanel = panels.length - 1;
// Each load its own dash as well as its own colour, so they are told apart in grey too.
const LOAD_DASHES = [[], [7, 4], [2, 3], [9, 3, 2, 3]];
function niceStep(span, count) {
  const raw = span / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  for (const m of [1, 2, 2.5, 5, 10]) if (m * power >= raw) return m * power;
  return 10 * power;
}
// Each panel's range covers every setting at the engine speed, so the axes hold still while
// the lift slider moves and follow the speed; the loads' range takes in zero, where a
// contact opens.
function scalePanels(rpm) {
  for (const panel of panels) {
    let low = panel.zero ? 0 : Infinity, high = panel.zero ? 0 : -Infinity;
    for (const q of panel.quantities) {
      const range = quantityRange(q, rpm);
      low = Math.min(low, range.low);
      high = Math.max(high, range.high);
    }
    const step = niceStep(high - low || 1, 4);
    panel.step = step;
    panel.places = [0, 1, 2, 3, 4].find((d) => Math.abs(Math.round(step * 10 ** d) - step * 10 ** d) < 1e-9) ?? 4;
    panel.low = Math.floor(low / step) * step;
    panel.high = Math.ceil(high / step) * step;
  }
}
// Whether the train floats at a setting and speed: at or above the setting's float speed.
function floatingAt(setting, rpm) {
  const f = floatAt(setting);
  return { ...f, floats: rpm >= f.rpm };
}
// Colours as [r, g, b, a], 0-255 and 0-1, from any CSS colour, read back through a canvas.
const colourProbe = document.createElement("canvas").getContext("2d");
function rgba(css) {
  colourProbe.fillStyle = "#000";
  colourProbe.fillStyle = css;
  const text = colourProbe.fillStyle;
  if (text[0] === "#") return [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16)).concat(1);
  const n = text.match(/[\d.]+/g).map(Number);
  return [n[0], n[1], n[2], n.length > 3 ? n[3] : 1];
}
const cssOf = (c) => `rgb(${c.slice(0, 3).map(Math.round).join(", ")})`;
const over = (top, under) => top.slice(0, 3).map((v, i) => v * top[3] + under[i] * (1 - top[3])).concat(1);
function luminance(c) {
  const linear = c.slice(0, 3).map((v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4));
  return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}
const contrast = (a, b) => {
  const [dark, light] = [luminance(a), luminance(b)].sort((x, y) => x - y);
  return (light + 0.05) / (dark + 0.05);
};
// Lines and marks must stand this far from what is behind them (graphics, WCAG 1.4.11).
const LINE_CONTRAST = 3;

// A colour made to stand out from the page and the band: towards black on a light page,
// towards white on a dark one, in small steps.
function standingOut(colour, page, band) {
  const towards = luminance(page) > 0.5 ? [0, 0, 0] : [255, 255, 255];
  const start = rgba(colour);
  for (let t = 0; t <= 1; t += 0.02) {
    const c = start.map((v, i) => (i < 3 ? v + (towards[i] - v) * t : 1));
    if (contrast(c, page) >= LINE_CONTRAST && contrast(c, band) >= LINE_CONTRAST) return cssOf(c);
  }
  return cssOf(towards);
}

// The diagrams' colours from the page's style: the page, the band over it, the marks, each
// level's curve and each load's.
function chartColours(from = document.documentElement) {
  const style = getComputedStyle(from);
  const read = (name) => style.getPropertyValue(name).trim();
  const page = rgba(read("--page"));
  const band = over(rgba(read("--band")), page);
  const solid = (name) => cssOf(rgba(read(name)));
  return {
    page: cssOf(page), band: read("--band"), bandOverPage: cssOf(band),
    levels: data.levelColours.map((colour) => standingOut(colour, page, band)),
    loads: loads.map((load, i) => standingOut(read(`--load-${i}`) || read("--curve"), page, band)),
    grid: solid("--grid"), frame: solid("--frame"), text: solid("--chart-text"), curve: solid("--curve"),
    cursor: solid("--cursor"), open: solid("--open"), warn: solid("--warn"),
  };
}
let colours = chartColours();

// The legend shows each level as the diagrams draw it and as the picture outlines it, and
// each load as the diagrams draw it.
const legendBox = document.getElementById("legend");
const svgNs = "http://www.w3.org/2000/svg";
loads.forEach((load, i) => {
  const entry = document.createElement("span");
  entry.className = "level";
  entry.dataset.load = String(i);
  const sample = document.createElementNS(svgNs, "svg");
  sample.setAttribute("class", "load-line");
  sample.setAttribute("width", "26");
  sample.setAttribute("height", "6");
  sample.setAttribute("aria-hidden", "true");
  const line = document.createElementNS(svgNs, "line");
  for (const [name, value] of [["x1", 0], ["y1", 3], ["x2", 26], ["y2", 3], ["stroke-width", 2.5]])
    line.setAttribute(name, String(value));
  if (LOAD_DASHES[i].length) line.setAttribute("stroke-dasharray", LOAD_DASHES[i].join(" "));
  sample.append(line);
  entry.append(sample, `load: ${load.name}`);
  legendBox.append(entry);
});
function showLegend(palette = colours) {
  for (const level of document.querySelectorAll("#legend [data-level]")) {
    const i = Number(level.dataset.level);
    level.querySelector(".curve").style.borderColor = palette.levels[i];
    level.querySelector(".outline").style.borderColor = data.levelColours[i];
  }
  for (const entry of document.querySelectorAll("#legend [data-load]"))
    entry.querySelector("line").setAttribute("stroke", palette.loads[Number(entry.dataset.load)]);
}

const chartsBox = document.getElementById("charts");
const diagrams = document.getElementById("diagrams");
const cursor = document.getElementById("cursor");
// Margins follow the lettering, which grows with the diagrams' width (a projector's wide column).
const layout = { width: 0, panelHeight: 0, font: 12, left: 56, right: 18, top: 22, gap: 12, axis: 34, ratio: 1 };
const panelTop = (i) => i * (layout.top + layout.panelHeight + layout.gap) + layout.top;
const plotX = (angle) => layout.left + (angle / 360) * (layout.width - layout.left - layout.right);
const plotY = (panel, i, v) => panelTop(i) + ((panel.high - v) / (panel.high - panel.low)) * layout.panelHeight;

function sizeCanvas(canvas, cssWidth, cssHeight, ratio) {
  const w = Math.round(cssWidth * ratio), h = Math.round(cssHeight * ratio);
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  canvas.style.height = `${cssHeight}px`;
}
function layoutCharts() {
  colours = chartColours();
  showLegend();
  const ratio = window.devicePixelRatio || 1;
  const width = chartsBox.clientWidth;
  layout.width = width;
  layout.ratio = ratio;
  layout.font = Math.round(Math.min(20, Math.max(12, width / 48)));
  layout.left = Math.round(layout.font * 4.7);
  layout.right = Math.round(layout.font * 1.5);
  layout.top = layout.font + 10;
  layout.axis = 2 * layout.font + 10;
  // Taller panels on a tall window, so a projector's screen is used.
  const tallest = Math.max(170, (window.innerHeight - 330) / panels.length);
  layout.panelHeight = Math.round(Math.min(tallest, Math.max(96, width * 0.24)));
  const height = panelTop(panels.length) - layout.top - layout.gap + layout.axis;
  sizeCanvas(diagrams, width, height, ratio);
  sizeCanvas(cursor, width, height, ratio);
  cursor.style.width = `${width}px`;
  chartsDirty = true;
}
function curve(ctx, panel, i, q, setting, rpm) {
  ctx.beginPath();
  for (let a = 0; a <= angleCount; ++a) {
    const v = quantityAt(q, setting, a, rpm);
    const x = plotX((a * 360) / angleCount), y = plotY(panel, i, v);
    if (a === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
  }
  ctx.stroke();
}
// Where the train floats, in the loads panel: a line at the angle where the first contact's
// load reaches zero, a mark on the zero line there and a warning in words, all in the
// warning colour; below the float speed only the speed, quietly.
function paintFloat(ctx, colours, setting, rpm) {
  const panel = panels[loadsPanel], i = loadsPanel;
  const top = panelTop(i), bottom = top + layout.panelHeight;
  const f = floatingAt(setting, rpm);
  const right = layout.width - layout.right;
  // The longest wording that fits the panel's width.
  const wordings = !Number.isFinite(f.rpm) ? ["never floats"]
    : !f.floats ? [`floats from ${fixed(f.rpm, 0)} rpm`]
    : [`\u26a0 The valve floats: ${f.load.name} contact lost at ${fixed(f.angle, 1)}°`,
       `\u26a0 Floats: ${f.load.name} at ${fixed(f.angle, 1)}°`, `\u26a0 Floats at ${fixed(f.angle, 1)}°`];
  ctx.font = `${f.floats ? "700 " : ""}${layout.font}px system-ui, sans-serif`;
  ctx.textAlign = "right";
  ctx.textBaseline = "top";
  const room = right - layout.left - 12;
  const text = wordings.find((w) => ctx.measureText(w).width <= room) ?? wordings[wordings.length - 1];
  const width = ctx.measureText(text).width;
  ctx.fillStyle = colours.page;
  ctx.fillRect(right - width - 8, top + 2, width + 6, layout.font + 6);
  ctx.fillStyle = f.floats ? colours.warn : colours.text;
  ctx.fillText(text, right - 5, top + 5);
  if (!f.floats) return;
  const x = plotX(f.angle);
  ctx.strokeStyle = colours.warn;
  ctx.lineWidth = 2;
  ctx.setLineDash([5, 3]);
  ctx.beginPath(); ctx.moveTo(x, top + layout.font + 8); ctx.lineTo(x, bottom); ctx.stroke();
  ctx.setLineDash([]);
  ctx.fillStyle = colours.warn;
  ctx.beginPath(); ctx.arc(x, plotY(panel, i, 0), 5, 0, 2 * Math.PI); ctx.fill();
}
function paintCharts(ctx, ratio, colours, setting, rpm) {
  const font = `${layout.font}px system-ui, sans-serif`;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, layout.width, ctx.canvas.height / ratio);
  ctx.font = font;
  const opens = rowValue(data.rows.opens, setting), closes = rowValue(data.rows.closes, setting);
  const right = layout.width - layout.right;
  panels.forEach((panel, i) => {
    const top = panelTop(i), bottom = top + layout.panelHeight;
    // The valve is open between the events: the same band at every setting.
    ctx.fillStyle = colours.band;
    ctx.fillRect(plotX(opens), top, plotX(closes) - plotX(opens), layout.panelHeight);
    ctx.strokeStyle = colours.grid;
    ctx.lineWidth = 1;
    ctx.fillStyle = colours.text;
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
    ctx.strokeStyle = colours.frame;
    ctx.strokeRect(layout.left + 0.5, top + 0.5, right - layout.left, layout.panelHeight);
    if (panel.zero) {
      // Below this line a contact would pull: there it opens.
      const y = Math.round(plotY(panel, i, 0)) + 0.5;
      ctx.lineWidth = 1.5;
      ctx.beginPath(); ctx.moveTo(layout.left, y); ctx.lineTo(right, y); ctx.stroke();
    }
    ctx.textAlign = "left";
    ctx.textBaseline = "bottom";
    ctx.fillStyle = colours.curve;
    ctx.font = `600 ${font}`;
    ctx.fillText(panel.title(rpm), layout.left, top - 4);
    ctx.font = font;
    ctx.lineJoin = "round";
    if (i === loadsPanel) {
      loads.forEach((load, k) => {
        ctx.strokeStyle = colours.loads[k];
        ctx.lineWidth = 2;
        ctx.setLineDash(LOAD_DASHES[k]);
        curve(ctx, panel, i, load, setting, rpm);
      });
      ctx.setLineDash([]);
      return;
    }
    // Thin but at full strength, so each level still stands out from the band.
    for (let level = 0; level <= 2; ++level) {
      ctx.strokeStyle = colours.levels[level];
      ctx.lineWidth = 1.2;
      curve(ctx, panel, i, panel.quantities[0], level, rpm);
    }
    ctx.strokeStyle = colours.curve;
    ctx.lineWidth = 2;
    curve(ctx, panel, i, panel.quantities[0], setting, rpm);
  });
  paintFloat(ctx, colours, setting, rpm);
  const last = panelTop(panels.length - 1) + layout.panelHeight;
  ctx.font = font;
  ctx.fillStyle = colours.text;
  ctx.textAlign = "center";
  ctx.textBaseline = "top";
  for (let a = 0; a <= 360; a += 60) ctx.fillText(`${a}°`, plotX(a), last + 4);
  ctx.fillText(`cam angle (crank angle = ${data.units.crankPerCam} × cam angle)`, (layout.left + right) / 2, last + layout.font + 6);
  // Right of the band in the lift panel, above the closed valve's line: no curve is there.
  ctx.textAlign = "right";
  ctx.textBaseline = "bottom";
  ctx.fillStyle = colours.open;
  ctx.fillText(`seat to seat ${fixed(wrap(closes - opens), 1)}° cam`, right - 6, plotY(panels[0], 0, 0) - 6);
}
let scaledFor = null;  // the engine speed the panels' ranges are for
function scaleFor(rpm) {
  if (scaledFor === rpm) return;
  scalePanels(rpm);
  scaledFor = rpm;
}
function drawCharts(setting, rpm) {
  scaleFor(rpm);
  paintCharts(diagrams.getContext("2d"), layout.ratio, colours, setting, rpm);
  const opens = rowValue(data.rows.opens, setting), closes = rowValue(data.rows.closes, setting);
  const f = floatingAt(setting, rpm);
  diagrams.setAttribute("aria-label",
    `Valve lift, velocity, acceleration and the contact loads against cam angle at lift setting ${fixed(setting, 2)} ` +
    `and ${rpm} engine rpm, with the three lift levels faint behind; the valve is open from ${fixed(opens, 1)}° to ` +
    `${fixed(closes, 1)}° cam.` +
    (f.floats ? ` The valve floats: the load ${f.load.where} reaches zero at ${fixed(f.angle, 1)}° cam.` : ""));
}
function paintCursor(ctx, ratio, colours, setting, angle, rpm) {
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  const x = plotX(angle);
  ctx.strokeStyle = colours.cursor;
  ctx.lineWidth = 1.5;
  ctx.fillStyle = colours.cursor;
  panels.forEach((panel, i) => {
    const top = panelTop(i);
    ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + layout.panelHeight); ctx.stroke();
    for (const q of panel.quantities) {
      const v = quantityAt(q, setting, angle, rpm);
      ctx.beginPath(); ctx.arc(x, plotY(panel, i, v), 4, 0, 2 * Math.PI); ctx.fill();
    }
  });
}
function drawCursor(setting, angle, rpm) {
  const ctx = cursor.getContext("2d");
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, cursor.width, cursor.height);
  scaleFor(rpm);
  paintCursor(ctx, layout.ratio, colours, setting, angle, rpm);
}

// The diagrams and the cursor on one canvas, `ratio` device pixels per CSS pixel, in the
// colours read from `from` (for print, the light ones whatever the screen's theme).
function chartsPicture(setting, angle, rpm, ratio, from) {
  const printColours = chartColours(from);
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(layout.width * ratio);
  canvas.height = Math.round((diagrams.height / layout.ratio) * ratio);
  const ctx = canvas.getContext("2d");
  scaleFor(rpm);
  paintCharts(ctx, ratio, printColours, setting, rpm);
  paintCursor(ctx, ratio, printColours, setting, angle, rpm);
  return canvas;
}
