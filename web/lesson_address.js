// The lesson page's moment in its address fragment, so a lecturer can link to it:
// #lift=1.25&angle=120&rpm=6000&ghosts=1&path=0&labels=1. Reading keeps each part that makes sense and
// leaves the rest out, so a bad or partial address falls back to the page's own values for
// those parts and is never an error. Provides readMoment, addressAngle and momentAddress. Uses the tables.
const overlayNames = ["ghosts", "path", "labels"];
// Plain decimals only: Number() would also take "0x1", "1e2", "Infinity" and "".
const plainDecimal = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

// {setting, angle, rpm, ghosts, path, labels}, each only when the address gives it well: a
// lift setting within the tables' range, any angle (turned into one turn), an engine speed
// within the slider's range, overlays as 1 or 0.
function readMoment(fragment) {
  const moment = {};
  const parts = new URLSearchParams(fragment.replace(/^#/, ""));
  const decimal = (name) => {
    const text = parts.get(name);
    return text !== null && plainDecimal.test(text) ? Number(text) : null;
  };
  const setting = decimal("lift");
  if (setting !== null && setting >= 0 && setting <= lastSetting) moment.setting = setting;
  const angle = decimal("angle");
  if (angle !== null) moment.angle = wrap(angle);
  const rpm = decimal("rpm");
  if (rpm !== null && rpm >= speed.lowest && rpm <= speed.highest) moment.rpm = rpm;
  for (const name of overlayNames) {
    const text = parts.get(name);
    if (text === "1" || text === "0") moment[name] = text === "1";
  }
  return moment;
}

// The angle as an address holds it: to a hundredth of a degree.
function addressAngle(angle) {
  return Number(angle.toFixed(2));
}

// The fragment of a whole moment; numbers as short as their precision allows ("2", "120.5").
function momentAddress(moment) {
  const short = (value, places) => String(Number(value.toFixed(places)));
  return `#lift=${short(moment.setting, 2)}&angle=${addressAngle(moment.angle)}&rpm=${short(moment.rpm, 0)}` +
    overlayNames.map((name) => `&${name}=${moment[name] ? 1 : 0}`).join("");
}
