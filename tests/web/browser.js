// Debian's Chromium, headless, over the DevTools protocol, with nothing that reaches out:
// a fresh profile, no background networking, no component updates. Also the picture
// matcher that names the slot on screen from the exported PNGs.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { PNG } = require("pngjs");

const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velmirun-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--disable-default-apps", "--disable-extensions", "--mute-audio",
           "--window-size=800,600"],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page that records every request that leaves the page's own file, and every console
// message at warning level or above, and every uncaught error.
async function watchedPage(browser, fileUrl) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
  const outside = [];
  const complaints = [];
  page.on("request", (request) => {
    const url = request.url();
    if (url !== fileUrl && !url.startsWith("data:") && !url.startsWith("blob:")) outside.push(url);
  });
  page.on("console", (message) => {
    if (["error", "warning", "warn", "assert"].includes(message.type()))
      complaints.push(`${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => complaints.push(`uncaught: ${error.message}`));
  return { page, outside, complaints };
}

// Grey values on a coarse grid: enough to tell the 54 pictures apart, forgiving to WebP.
const GRID = 4;
function greyGrid(png, left, top) {
  const width = 512 / GRID, height = 384 / GRID;
  const out = new Float32Array(width * height);
  for (let gy = 0; gy < height; ++gy) {
    for (let gx = 0; gx < width; ++gx) {
      let sum = 0;
      for (let dy = 0; dy < GRID; ++dy) {
        for (let dx = 0; dx < GRID; ++dx) {
          const i = ((top + gy * GRID + dy) * png.width + (left + gx * GRID + dx)) * 4;
          sum += 0.299 * png.data[i] + 0.587 * png.data[i + 1] + 0.114 * png.data[i + 2];
        }
      }
      out[gy * width + gx] = sum / (GRID * GRID);
    }
  }
  return out;
}

function distance(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}

// Names slots from pictures of the box: the nearest of the exported PNGs.
class SlotMatcher {
  constructor(framesDir) {
    this.references = [];
    for (let slot = 0; slot < 54; ++slot) {
      const file = path.join(framesDir, `slot-${String(slot).padStart(2, "0")}.png`);
      this.references.push(greyGrid(PNG.sync.read(fs.readFileSync(file)), 0, 0));
    }
  }
  // {slot, distance, margin}: margin is how much nearer the best is than the runner-up.
  match(png, left = 0, top = 0) {
    const grid = greyGrid(png, left, top);
    const ranked = this.references
      .map((ref, slot) => ({ slot, distance: distance(grid, ref) }))
      .sort((a, b) => a.distance - b.distance);
    return { slot: ranked[0].slot, distance: ranked[0].distance,
             margin: ranked[1].distance - ranked[0].distance };
  }
}

// Where the 512 x 384 picture lies on the page, in CSS pixels.
async function pictureRect(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("picture");
    const rect = canvas.getBoundingClientRect();
    return { x: rect.left + canvas.clientLeft, y: rect.top + canvas.clientTop, width: 512, height: 384 };
  });
}

module.exports = { launch, watchedPage, SlotMatcher, pictureRect, PNG };
