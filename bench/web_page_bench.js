// Figures of the web page in headless Chromium; asserts nothing.
//   node bench/web_page_bench.js PAGE-1x.html PAGE-2x.html
"use strict";

const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const { launch, pictureRect } = require("../tests/web/browser.js");

const RUNS = 5;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function startUp(browser, url) {
  const slot0 = [], firstPass = [];
  for (let run = 0; run < RUNS; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => window.velmirunPlayer.firstPassAt !== null, { timeout: 20000 });
    // performance.now() counts from the start of the navigation: the user opening the file.
    const t = await page.evaluate(() => [window.velmirunPlayer.slot0At, window.velmirunPlayer.firstPassAt]);
    slot0.push(t[0]);
    firstPass.push(t[1]);
    await page.close();
  }
  return { slot0: median(slot0), firstPass: median(firstPass) };
}

// Passes per second over `seconds`, after `setUp` has put the page into the wanted pace.
async function passRate(page, seconds) {
  const from = await page.evaluate(() => [window.velmirunPlayer.passes, performance.now()]);
  await sleep(seconds * 1000);
  const to = await page.evaluate(() => [window.velmirunPlayer.passes, performance.now()]);
  return ((to[0] - from[0]) * 1000) / (to[1] - from[1]);
}

(async () => {
  const [page1x, page2x] = process.argv.slice(2).map((p) => path.resolve(p));
  for (const [name, file] of [["1x", page1x], ["2x", page2x]])
    console.log(`page at ${name}: ${fs.statSync(file).size} bytes`);

  const browser = await launch();
  try {
    for (const [name, file] of [["1x", page1x], ["2x", page2x]]) {
      const t = await startUp(browser, pathToFileURL(file).href);
      console.log(`${name}: opening to slot 0 ${t.slot0.toFixed(1)} ms, to the first pass ` +
                  `${t.firstPass.toFixed(1)} ms (median of ${RUNS})`);
    }

    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(pathToFileURL(page1x).href, { waitUntil: "load" });
    await page.waitForFunction(() => window.velmirunPlayer.passes > 0, { timeout: 20000 });
    const cost = await page.evaluate(() => window.VELMIRUN_PAGE.countStepMilliseconds);
    const rect = await pictureRect(page);
    const expected = (steps) => 1000 / (steps * cost);

    console.log(`start-up count 1,000,000: ${(await passRate(page, 3)).toFixed(1)} passes/s ` +
                `(the player's pace on the reference machine: ${expected(1000001).toFixed(1)})`);
    await page.mouse.move(rect.x + 256, rect.y + 192);  // k = 3906.7, 3,907 count steps
    console.log(`pointer over the centre (k = 3906.7): ${(await passRate(page, 2)).toFixed(0)} passes/s ` +
                `(reference: ${expected(3907).toFixed(0)})`);
    await page.mouse.move(rect.x + 0, rect.y + 100);  // left column: k = 0, one count step
    console.log(`pointer on the left column (k = 0): ${(await passRate(page, 2)).toFixed(0)} passes/s`);
    // No pointer position over the picture gives k < 0; the figure sets it the way a
    // negative product would.
    await page.evaluate(() => { window.velmirunPlayer.state.pauseCount = -1; });
    console.log(`k < 0 (no wait): ${(await passRate(page, 2)).toFixed(0)} passes/s`);
    await page.close();
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
