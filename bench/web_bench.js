// The page's costs in headless Chromium, served on 127.0.0.1:
//   node web_bench.js PAGEDIR SECONDS CLOCKTICKS FLOOR.html
// Prints "key value" lines: the time from navigation to the first painted
// row (median of `loads` loads), and the CPU of all the browser's processes
// while the dedication scrolls, split by process kind and thread, side by
// side with FLOOR.html's (a still picture and a 640x13 band redrawn ten
// times a second, the least a page can do to show the same), measured in
// turns in the same browser so that the machine's state weighs on both alike.
'use strict';
const fs = require('fs');
const path = require('path');
const {startserver, startbrowser} = require(path.join(__dirname, '..', 'tests', 'web', 'browser'));

const [pagedir, secondsarg, ticksarg, floor] = process.argv.slice(2);
const seconds = Number(secondsarg || 30), ticks = Number(ticksarg || 100);
// Turns of each page, a share of the seconds each.
const turns = 3;
// Loads of each page for the first row, in turns: on a machine with other
// work, single loads spread by some 10 ms around a desktop median of 30-70.
const loads = 11;

// The processes below `root` (and `root`), each with its kind: Chromium
// names a child's role with --type= (renderer, gpu-process, utility), the
// browser process has none.
function tree(root) {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const kinds = new Map();
  for (const pid of parent.keys()) {
    let p = pid;
    while (p > 1 && p !== root) p = parent.get(p) || 0;
    if (p !== root) continue;
    let kind = 'browser';
    try {
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (type) kind = type[1];
    } catch {
      continue;
    }
    kinds.set(pid, kind);
  }
  return kinds;
}

// CPU ticks (user + system) of every thread below `root`, keyed by
// "process kind/thread name", summed over processes of one kind.
function threadticks(root) {
  const used = new Map();
  for (const [pid, kind] of tree(root)) {
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${kind}/${name}`;
        used.set(key, (used.get(key) || 0) + Number(fields[11]) + Number(fields[12]));
      } catch {
        // ended meanwhile
      }
    }
  }
  return used;
}

// Says the page time of the first row put on the canvas, as a console
// message: waiting for it runs nothing in the page (a waitForFunction would
// first evaluate the driver's own script there, which on the emulated phone
// takes the page's main thread for some 50 ms just while the page starts).
function watchfirstpaint() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let told = false;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    if (!told) console.debug(`afz-firstpaint ${performance.now()}`);
    told = true;
    return put.apply(this, args);
  };
}
function firstpaint(page) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no row painted in 20 s')), 20000);
    page.on('console', (message) => {
      const said = /^afz-firstpaint (\S+)$/.exec(message.text());
      if (!said) return;
      clearTimeout(timer);
      resolve(Number(said[1]));
    });
  });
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
    // The first row, the page and floor.html in turns, on a desktop and on
    // an emulated phone (its screen, and a CPU four times slower).
    const devices = [['desktop', {viewport: {width: 1280, height: 1024}}, 1],
                     ['phone', {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, 4]];
    for (const [device, options, slowdown] of devices) {
      // With floor.html, the floors under the page's policy beside it when
      // bench/web.sh has put them there.
      const firstpaints = {page: [], floor: [], floorscript: [], floorwasm: []};
      const pages = [['page', `${server.url}/`]];
      if (floor) pages.push(['floor', `${server.url}/nopolicy/floor.html`]);
      for (const which of ['floorscript', 'floorwasm'])
        if (floor && fs.existsSync(path.join(pagedir, `${which}.html`))) pages.push([which, `${server.url}/${which}.html`]);
      for (let i = 0; i < loads; i++) {
        for (const [which, url] of pages) {
          const page = await browser.browser.newPage(options);
          const cdp = await page.context().newCDPSession(page);
          await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
          await page.addInitScript(watchfirstpaint);
          const painted = firstpaint(page);
          await page.goto(url, {waitUntil: 'commit'});
          firstpaints[which].push(await painted);
          await page.close();
        }
      }
      const prefix = device === 'desktop' ? '' : `${device}_`;
      console.log(`${prefix}firstpaint_ms ${median(firstpaints.page).toFixed(1)}`);
      if (device === 'desktop') console.log(`firstpaint_loads ${loads}`);
      if (floor) {
        console.log(`${prefix}floor_firstpaint_ms ${median(firstpaints.floor).toFixed(1)}`);
        console.log(`${prefix}firstpaint_against_floor ${(median(firstpaints.page) / median(firstpaints.floor)).toFixed(2)}`);
        for (const which of ['floorscript', 'floorwasm']) {
          if (firstpaints[which].length === 0) continue;
          console.log(`${prefix}${which}_firstpaint_ms ${median(firstpaints[which]).toFixed(1)}`);
          console.log(`${prefix}${which}_against_floor ${(median(firstpaints[which]) / median(firstpaints.floor)).toFixed(2)}`);
        }
      }
    }

    // The CPU ticks of every process's thread while `url` shows for `span` s.
    const measure = async (url, span, into) => {
      const page = await browser.browser.newPage({viewport: {width: 1280, height: 1024}});
      await page.goto(url);
      await page.waitForTimeout(2000);  // painted; the dedication scrolls
      const before = threadticks(browser.pid), start = process.hrtime.bigint();
      await new Promise((r) => setTimeout(r, span * 1000));
      const after = threadticks(browser.pid);
      into.elapsed += Number(process.hrtime.bigint() - start) / 1e9;
      for (const [key, t] of after) {
        const used = t - (before.get(key) || 0);
        if (used > 0) into.used.set(key, (into.used.get(key) || 0) + used);
      }
      await page.close();
    };
    const costs = {page: {elapsed: 0, used: new Map()}, floor: {elapsed: 0, used: new Map()}};
    for (let turn = 0; turn < turns; turn++) {
      await measure(`${server.url}/`, seconds / turns, costs.page);
      // Its inline script needs a page without the server's policy.
      if (floor) await measure(`${server.url}/nopolicy/floor.html`, seconds / turns, costs.floor);
    }
    const report = (name, cost) => {
      const percent = (t) => (t / ticks / cost.elapsed * 100).toFixed(2);
      const byprocess = new Map(), bythread = [];
      let total = 0;
      for (const [key, used] of cost.used) {
        total += used;
        const kind = key.slice(0, key.indexOf('/'));
        byprocess.set(kind, (byprocess.get(kind) || 0) + used);
        bythread.push([key, used]);
      }
      console.log(`${name}_seconds ${cost.elapsed.toFixed(1)}`);
      console.log(`${name}_cpu_percent ${percent(total)}`);
      console.log(`${name}_by_process ${[...byprocess].sort((a, b) => b[1] - a[1]).map(([k, t]) => `${k} ${percent(t)}`).join(', ')}`);
      bythread.sort((a, b) => b[1] - a[1]);
      console.log(`${name}_by_thread ${bythread.slice(0, 6).map(([k, t]) => `${k} ${percent(t)}`).join(', ')}`);
      return total / cost.elapsed;
    };
    const page = report('scroll', costs.page);
    if (floor) console.log(`scroll_against_floor ${(page / report('floor', costs.floor)).toFixed(3)}`);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
  }
})().catch((error) => {
  console.error(error.stack);
  process.exitCode = 1;
});
