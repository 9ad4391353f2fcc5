// The maker in headless Chromium: a photo picked, timed to its preview on
// the screen, RUNS times on a fresh page each; the longest task on the
// page's thread, the WebAssembly heap and the JavaScript heaps of the page
// and its worker. Prints Markdown table rows.
//   node maker_bench.js MAKERDIR PHOTO RUNS
'use strict';
const {startserver, startbrowser} = require('../tests/web/browser');

const [makerdir, photo, runs] = process.argv.slice(2);
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const server = await startserver(makerdir);
  const browser = await startbrowser();
  const times = [], longest = [], heaps = [], pagejs = [], workerjs = [];
  try {
    for (let i = 0; i < Number(runs); i++) {
      const page = await browser.browser.newPage();
      await page.addInitScript(() => {
        window.afzlongest = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.afzlongest = Math.max(window.afzlongest, e.duration);
        }).observe({type: 'longtask', buffered: true});
        // The moment the file is picked, and the preview's first frame after it is shown.
        document.addEventListener('change', () => { window.afzpicked = performance.now(); }, true);
        new MutationObserver(() => {
          if (!document.getElementById('made').hidden && !window.afzshown)
            requestAnimationFrame(() => { window.afzshown = performance.now(); });
        }).observe(document, {subtree: true, attributes: true, attributeFilter: ['hidden']});
      });
      await page.goto(`${server.url}/`);
      await page.waitForFunction(() => document.getElementById('font').options.length > 1);
      await page.setInputFiles('#file', photo);
      await page.waitForFunction(() => window.afzshown, null, {timeout: 60000});
      const r = await page.evaluate(() => ({time: window.afzshown - window.afzpicked, longest: window.afzlongest,
                                            heap: Number(document.getElementById('made').dataset.heap),
                                            js: performance.memory.usedJSHeapSize}));
      const [worker] = page.workers();
      workerjs.push(worker ? await worker.evaluate(() => (self.performance.memory || {}).usedJSHeapSize || 0) : 0);
      times.push(r.time);
      longest.push(r.longest);
      heaps.push(r.heap);
      pagejs.push(r.js);
      await page.close();
    }
  } finally {
    await browser.stop();
    server.stop();
  }
  const mib = (b) => (b / 1048576).toFixed(1);
  console.log(`| the maker, 12 MP JPEG photo to preview, Chromium (median of ${runs}; all: ${times.map((t) => (t / 1000).toFixed(2)).join(' ')}) | ${(median(times) / 1000).toFixed(2)} s | longest task on the page's thread ${Math.max(...longest).toFixed(0)} ms |`);
  console.log(`| the maker's memory | WebAssembly heap ${mib(Math.max(...heaps))} MiB | JavaScript heaps: page ${mib(Math.max(...pagejs))} MiB, worker ${mib(Math.max(...workerjs))} MiB |`);
})();
