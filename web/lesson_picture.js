// The lesson page's picture: the parts as velmirun-frames recorded them from the painters,
// each turned into Path2D shapes once and put in place by the pose, the way
// frames/part_layers places them; and the overlays (other levels, the roller's path, names).
// Provides drawPicture and labelLayout. Uses the tables.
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

const radians = (degrees) => (degrees * Math.PI) / 180;
function turnAbout(ctx, centre, degrees) {
  ctx.translate(centre[0], centre[1]);
  ctx.rotate(radians(degrees));
  ctx.translate(-centre[0], -centre[1]);
}

// The painters' own placement rules, as the data gives them: a turn about a fixed point by one
// of the pose's angles less the angle the part was painted at, or a shift to one of its points.
function place(ctx, rule, p) {
  if (rule.turn) turnAbout(ctx, rule.turn.about, p[rule.turn.by] - rule.turn.less);
  else if (rule.shift) ctx.translate(p[rule.shift][0], p[rule.shift][1]);
}

// Where `place` puts a point of a part: the same turns and shifts, gathered in a matrix.
function placedPoint(rule, point, p) {
  const m = new DOMMatrix();
  const gatherer = {
    translate: (x, y) => m.translateSelf(x, y),
    rotate: (r) => m.rotateSelf((r * 180) / Math.PI),
  };
  place(gatherer, rule, p);
  const q = m.transformPoint(new DOMPoint(point[0], point[1]));
  return [q.x, q.y];
}

function paintPart(ctx, part, p) {
  ctx.save();
  if (part.bent) {
    const wire = wireAt(p.setting, p.camAngle);
    for (const item of part.items) paintItem(ctx, item, wirePath(wire, item.shift));
  } else {
    place(ctx, part.place, p);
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
    if (part.bent) {
      ctx.stroke(wirePath(wireAt(p.setting, p.camAngle), [0, 0]));
    } else {
      place(ctx, part.place, p);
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

const valveName = "Valve (not drawn)";
// Where each name goes: its part's point, the box the name is printed in, and the end of the
// leader at the box. Also what the browser test holds apart.
function labelLayout(ctx, p, unit) {
  ctx.save();
  ctx.font = `600 ${13 * unit}px system-ui, sans-serif`;
  const labels = [];
  const name = (text, at, shift) => {
    const width = ctx.measureText(text).width;
    // The shift is in picture pixels, as the layers give it, so the names keep their places
    // among the parts at any size; only the lettering follows the screen. The name reads
    // away from the part: leftward when its shift points left.
    const near = [at[0] + shift[0], at[1] + shift[1]];
    const left = Math.min(data.frame.width - width - 4, Math.max(4, shift[0] < 0 ? near[0] - width : near[0]));
    const middle = Math.min(data.frame.height - 11 * unit, Math.max(11 * unit, near[1]));
    labels.push({
      text, at, left, middle,
      leaderEnd: [shift[0] < 0 ? left + width + 3 * unit : left - 3 * unit, middle],
      box: { x: left - 3 * unit, y: middle - 10 * unit, width: width + 6 * unit, height: 20 * unit },
    });
  };
  for (const part of parts)
    if (part.label) name(part.label, placedPoint(part.labelPlace, part.labelPoint, p), part.labelShift);
  // The valve is not drawn; its lift is the drop of the screw's lower end, where it sits.
  name(valveName, placedPoint(anchors.valveEndPlace, anchors.valveEnd, p), [14, 14]);
  ctx.restore();
  return labels;
}

function paintLabels(ctx, p, unit) {
  ctx.save();
  ctx.font = `600 ${13 * unit}px system-ui, sans-serif`;
  ctx.textBaseline = "middle";
  for (const label of labelLayout(ctx, p, unit)) {
    ctx.strokeStyle = "#fff";
    ctx.lineWidth = 1.2 * unit;
    ctx.beginPath();
    ctx.moveTo(label.at[0], label.at[1]);
    ctx.lineTo(label.leaderEnd[0], label.leaderEnd[1]);
    ctx.stroke();
    ctx.fillStyle = "rgba(0,0,0,0.75)";
    const box = label.box;
    ctx.fillRect(box.x, box.y, box.width, box.height);
    ctx.fillStyle = "#fff";
    ctx.fillText(label.text, label.left, label.middle);
    ctx.beginPath();
    ctx.arc(label.at[0], label.at[1], 2.5 * unit, 0, 2 * Math.PI);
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
