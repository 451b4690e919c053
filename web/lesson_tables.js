// The lesson page's tables: the model's values that velmirun-frames wrote into the page,
// decoded once, and interpolation between their grid points. Nothing here is computed from a
// model of the page's own. Also how numbers are shown, shared by the readouts and the charts.
// Provides data, anchors, units, digits, angleCount, lastSetting, pose, motion, spring, wrap,
// valueAt, rowValue, poseAt, wireAt, motionValue, fixed, minus.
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

// The lower of the two grid rows a setting falls between, and how far along to the next
// one it is; a setting on a row, up to rounding, gives that row exactly.
function rowOf(setting, step, rows) {
  const r = clampSetting(setting) / step;
  const row = Math.min(rows - 2, Math.floor(r + 1e-9));
  return { row, along: Math.max(0, r - row) };
}

// A table of one value per setting row and cam degree, interpolated in both.
function valueAt(table, setting, angle) {
  const { row, along } = rowOf(setting, data.grid.settingStep, settingRows);
  const a = wrap(angle);
  const column = Math.floor(a + 1e-9) % angleCount;
  const next = (column + 1) % angleCount;
  const round = wrap(a - column);
  const at = (r, c) => table[r * angleCount + c];
  const low = at(row, column) + (at(row, next) - at(row, column)) * round;
  const high = at(row + 1, column) + (at(row + 1, next) - at(row + 1, column)) * round;
  return low + (high - low) * along;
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

// A motion value in its shown units (mm, m/s, m/s², degrees).
const motionValue = (name, setting, angle) => valueAt(motion[name], setting, angle) / 10 ** digits[name];

// A number as the page shows it: fixed places, never a minus zero, and a typographic minus.
const fixed = (value, places) => {
  const text = value.toFixed(places);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
};
const minus = (text) => text.replace("-", "\u2212");
