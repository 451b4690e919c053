// Figures of the lesson page in headless Chromium; asserts nothing.
//   node bench/lesson_page_bench.js LESSON.html
"use strict";

const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const { launch } = require("../tests/web/browser.js");

const RUNS = 5;
const FRAMES = 600;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const file = path.resolve(process.argv[2]);
  const url = pathToFileURL(file).href;
  console.log(`lesson page: ${fs.statSync(file).size} bytes`);
  const browser = await launch();
  try {
    // performance.now() counts from the start of the navigation: the user opening the file.
    const firstPicture = [];
    for (let run = 0; run < RUNS; ++run) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 800 });
      await page.goto(url, { waitUntil: "load" });
      await page.waitForFunction(() => window.velmirunLesson && window.velmirunLesson.firstFrameAt !== null);
      firstPicture.push(await page.evaluate(() => window.velmirunLesson.firstFrameAt));
      await page.close();
    }
    console.log(`opening to the first drawn frame: ${median(firstPicture).toFixed(1)} ms (median of ${RUNS})`);

    for (const scale of [1, 2]) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: scale });
      await page.goto(url, { waitUntil: "load" });
      for (const overlays of [false, true]) {
        if (overlays) for (const toggle of ["#show-ghosts", "#show-path", "#show-labels"]) await page.click(toggle);
        await page.evaluate(() => { window.velmirunLesson.drawTimes.length = 0; });
        await page.click("#forward");
        await page.waitForFunction((n) => window.velmirunLesson.drawTimes.length >= n, { timeout: 60000 }, FRAMES);
        await page.click("#pause");
        const times = await page.evaluate(() => window.velmirunLesson.drawTimes.slice().sort((a, b) => a - b));
        console.log(`draw time per frame at scale ${scale}${overlays ? " with ghosts, path and names" : ""}: ` +
                    `median ${median(times).toFixed(2)} ms, 99th percentile ` +
                    `${times[Math.floor(times.length * 0.99)].toFixed(2)} ms, worst ${times[times.length - 1].toFixed(2)} ms ` +
                    `over ${times.length} frames`);
      }
      // The times above are the script's: Chromium rasterizes a canvas later, at paint. Reading
      // one pixel back makes it rasterize at once, so this counts the whole drawing.
      const rasterized = await page.evaluate((frames) => {
        const canvas = document.getElementById("mechanism");
        const ctx = canvas.getContext("2d");
        const lesson = window.velmirunLesson;
        const times = [];
        for (let i = 0; i < frames; ++i) {
          const start = performance.now();
          lesson.drawPicture(ctx, 2, (i * 0.6) % 360, canvas.width / 512, { ghosts: true, path: true, labels: true });
          ctx.getImageData(0, 0, 1, 1);
          times.push(performance.now() - start);
        }
        return times.sort((a, b) => a - b);
      }, FRAMES);
      console.log(`drawn and rasterized at scale ${scale} (${await page.$eval("#mechanism", (c) => `${c.width} x ${c.height}`)} ` +
                  `device pixels, with everything shown): median ${median(rasterized).toFixed(2)} ms, worst ` +
                  `${rasterized[rasterized.length - 1].toFixed(2)} ms over ${rasterized.length} frames`);
      await page.close();
    }
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
