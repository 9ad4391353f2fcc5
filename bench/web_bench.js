// The page's costs in headless Chromium, served on 127.0.0.1:
//   node web_bench.js PAGEDIR SECONDS CLOCKTICKS
// Prints "key value" lines: the time from navigation to the first painted
// row (median of five loads), and the CPU of all the browser's processes
// while the dedication scrolls.
'use strict';
const fs = require('fs');
const path = require('path');
const {startserver, startbrowser} = require(path.join(__dirname, '..', 'tests', 'web', 'browser'));

const [pagedir, secondsarg, ticksarg] = process.argv.slice(2);
const seconds = Number(secondsarg || 30), ticks = Number(ticksarg || 100);

// CPU ticks (user + system) of `root` and every process below it.
function treeticks(root) {
  const parent = new Map(), used = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(pid), Number(fields[1]));
    used.set(Number(pid), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, t] of used) {
    for (let p = pid; p > 1; p = parent.get(p) || 0)
      if (p === root) {
        total += t;
        break;
      }
  }
  return total;
}

// Records the page time of the first row put on the canvas.
function watchfirstpaint() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    if (window.afzfirstpaint === undefined) window.afzfirstpaint = performance.now();
    return put.apply(this, args);
  };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  let server = null, browser = null;
  try {
    server = await startserver(pagedir);
    browser = await startbrowser();
    const firstpaints = [];
    for (let i = 0; i < 5; i++) {
      const page = await browser.browser.newPage();
      await page.addInitScript(watchfirstpaint);
      await page.goto(`${server.url}/`);
      await page.waitForFunction(() => window.afzfirstpaint !== undefined, null, {timeout: 10000});
      firstpaints.push(await page.evaluate(() => window.afzfirstpaint));
      await page.close();
    }
    console.log(`firstpaint_ms ${median(firstpaints).toFixed(1)}`);

    const page = await browser.browser.newPage();
    await page.goto(`${server.url}/`);
    await page.waitForTimeout(2000);  // painted; the dedication scrolls
    const before = treeticks(browser.pid), start = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const used = treeticks(browser.pid) - before;
    const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(`scroll_seconds ${elapsed.toFixed(1)}`);
    console.log(`scroll_cpu_percent ${(used / ticks / elapsed * 100).toFixed(2)}`);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
  }
})().catch((error) => {
  console.error(error.stack);
  process.exitCode = 1;
});
