// The lesson page's tables: the model's values that velmirun-frames wrote into the page,
// decoded once, and interpolation between their grid points. Nothing here is computed from a
// model of the page's own: a value at an engine speed is the sum of the tables' terms, each
// times the speed to the power the data gives it. Also how numbers are shown, shared by the
// readouts and the charts.
// Provides data, anchors, units, speed, angleCount, lastSetting, pose, motion, loads, spring,
// wrap, valueAt, rowValue, poseAt, wireAt, quantityAt, quantityRange, shownQuantity,
// floatAt, fixed, minus.
const data = JSON.parse(document.getElementById("lesson-data").textContent);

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
const speed = data.speed;
const scaledBy = (values, unit) => values.map((v) => v / unit);
const pose = {
  rollerX: scaledBy(decode(data.pose.rollerX, 2), units.positionUnit),
  rollerY: scaledBy(decode(data.pose.rollerY, 2), units.positionUnit),
  axleX: scaledBy(decode(data.pose.axleX, 2), units.positionUnit),
  axleY: scaledBy(decode(data.pose.axleY, 2), units.positionUnit),
  rockerAngle: scaledBy(decode(data.pose.rockerAngle, 2), units.swingUnit),
};
// A value the page shows: its digits and its terms, each table kept in its own integer
// units, so a readout at a grid point is the table's value exactly; where the data marks a
// grid point as having no value (the pressure angle while the valve is shut), none.
function decodeQuantity(q) {
  return {
    ...q,
    terms: q.terms.map((term) => {
      const values = decode(term.values, 4);
      if ("shut" in q) for (let i = 0; i < values.length; ++i) if (values[i] === q.shut) values[i] = NaN;
      return { power: term.power, unit: term.unit, values };
    }),
  };
}
const motion = Object.fromEntries(Object.entries(data.motion).map(([name, q]) => [name, decodeQuantity(q)]));
const loads = data.loads.map(decodeQuantity);
const spring = data.spring;
const springWires = scaledBy(decode(spring.wires, 2), units.positionUnit);
const closedWire = scaledBy(decode(spring.closed, 2), units.positionUnit);
const settingRows = data.grid.settings;
const angleCount = data.grid.angles;
const lastSetting = (settingRows - 1) * data.grid.settingStep;

const wrap = (angle) => ((angle % 360) + 360) % 360;
const clampSetting = (s) => Math.min(lastSetting, Math.max(0, s));

// The lower of the two grid rows a setting falls between, and how far along to the next
// one it is; a setting on a row, up to rounding, gives that row exactly.
function rowOf(setting, step, rows) {
  const r = clampSetting(setting) / step;
  const row = Math.min(rows - 2, Math.floor(r + 1e-9));
  return { row, along: Math.max(0, r - row) };
}

// Part way from a to b; exactly a at the start, even where b is missing.
const between = (a, b, t) => (t === 0 ? a : a + (b - a) * t);

// A table of one value per setting row and cam degree, interpolated in both.
function valueAt(table, setting, angle) {
  const { row, along: t } = rowOf(setting, data.grid.settingStep, settingRows);
  const a = wrap(angle);
  const column = Math.floor(a + 1e-9) % angleCount;
  const next = (column + 1) % angleCount;
  const round = wrap(a - column);
  const at = (r, c) => table[r * angleCount + c];
  const low = between(at(row, column), at(row, next), round);
  return t === 0 ? low : between(low, between(at(row + 1, column), at(row + 1, next), round), t);
}

// A table of one value per setting row, interpolated.
function rowValue(values, setting) {
  const { row, along } = rowOf(setting, data.grid.settingStep, settingRows);
  return values[row] + (values[row + 1] - values[row]) * along;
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
  const { row, along } = rowOf(setting, spring.settingStep, spring.settings);
  const base = (rw, cl) => (rw * spring.spanWires + cl) * values;
  const out = new Float64Array(values);
  for (let i = 0; i < values; ++i) {
    const low = springWires[base(row, column) + i] * (1 - round) + springWires[base(row, column + 1) + i] * round;
    const high = springWires[base(row + 1, column) + i] * (1 - round) + springWires[base(row + 1, column + 1) + i] * round;
    out[i] = low + (high - low) * along;
  }
  return out;
}

const anchors = data.anchors;

// Engine speed in the model's speed units, to a term's power.
const speedFactor = (rpm, power) => {
  const s = rpm / speed.unitRpm;
  return power === 0 ? 1 : power === 1 ? s : s * s;
};
// A value in its shown units (mm, m/s, m/s², degrees, N) at a setting, cam angle and engine
// speed; NaN where it has none.
function quantityAt(q, setting, angle, rpm) {
  let sum = 0;
  for (const term of q.terms) sum += (valueAt(term.values, setting, angle) / term.unit) * speedFactor(rpm, term.power);
  return sum;
}
// The lowest and highest value over every setting and cam degree at an engine speed.
function quantityRange(q, rpm) {
  let low = Infinity, high = -Infinity;
  const count = q.terms[0].values.length;
  for (let i = 0; i < count; ++i) {
    let v = 0;
    for (const term of q.terms) v += (term.values[i] / term.unit) * speedFactor(rpm, term.power);
    if (v < low) low = v;
    if (v > high) high = v;
  }
  return { low, high };
}

// A number as the page shows it: fixed places, never a minus zero, and a typographic minus.
const fixed = (value, places) => {
  const text = value.toFixed(places);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
};
const minus = (text) => text.replace("-", "\u2212");
// A value as its readout shows it, or a dash where it has none.
function shownQuantity(q, setting, angle, rpm) {
  const v = quantityAt(q, setting, angle, rpm);
  return Number.isNaN(v) ? "\u2014" : minus(fixed(v, q.digits));
}

// The float speed at a setting, and where and at which contact the train first loses
// contact there: between rows the speed is interpolated, the contact is the nearer row's,
// and so is the angle unless both rows name the same contact. Infinity if it never floats.
function floatAt(setting) {
  const { row, along: t } = rowOf(setting, data.grid.settingStep, settingRows);
  const rows = data.rows;
  const rpmOf = (r) => (rows.floatRpm[r] === null ? Infinity : rows.floatRpm[r]);
  const near = t < 0.5 ? row : row + 1;
  const sameContact = rows.floatContact[row] === rows.floatContact[row + 1];
  const low = rpmOf(row), high = rpmOf(row + 1);
  const turn = ((rows.floatAngle[row + 1] - rows.floatAngle[row] + 540) % 360) - 180;
  return {
    rpm: t === 0 ? low : Number.isFinite(low) && Number.isFinite(high) ? low + (high - low) * t : rpmOf(near),
    load: loads.find((load) => load.key === rows.floatContact[near]),
    angle: t === 0 ? rows.floatAngle[row] : sameContact ? wrap(rows.floatAngle[row] + turn * t) : rows.floatAngle[near],
  };
}
