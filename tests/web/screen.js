// What the page's tests share: the verdict lines, a page opened with its
// log, and the screen read back (the canvas with the band's layer over it)
// and compared with a reference image.
'use strict';
const fs = require('fs');

const counts = {passed: 0, failed: 0};
function check(name, ok, detail, run) {
  if (ok) {
    counts.passed++;
    console.log(`PASS: ${name}`);
    return;
  }
  counts.failed++;
  console.log(`FAIL: ${name}${detail ? `: ${detail}` : ''}`);
  if (run) for (const line of run.log) console.log(`  browser: ${line}`);
}

// In every page and frame: window.afzscreen(x, y, w, h), the RGBA pixels of
// the screen as seen, the band's layer drawn over the canvas where it lies.
function screenreader() {
  window.afzscreen = (x, y, w, h) => {
    const canvas = document.getElementById('screen'), band = document.getElementById('band');
    const seen = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d');
    seen.drawImage(canvas, 0, 0);
    seen.drawImage(band, 0, Math.round(canvas.height * band.offsetTop / canvas.offsetHeight));
    return seen.getImageData(x, y, w, h).data;
  };
}

// In the page: the screen against an image, pixel by pixel, outside the
// rectangles `skip`. A 720x400 image is a text screen's dots, compared as the
// screen shows them (textmode.h's at640x480: line y * 400 / 480, and of each
// 9-dot cell its 8 glyph dots).
async function comparecanvas(frame, url, skip) {
  return frame.evaluate(async ({url, skip}) => {
    const canvas = document.getElementById('screen');
    const image = new Image();
    image.src = url;
    await image.decode();
    const text = image.width === 720 && image.height === 400;
    if (!text && (canvas.width !== image.width || canvas.height !== image.height))
      return {differing: -1, first: `canvas ${canvas.width}x${canvas.height}, image ${image.width}x${image.height}`};
    const reference = new OffscreenCanvas(image.width, image.height).getContext('2d');
    reference.drawImage(image, 0, 0);
    const want = reference.getImageData(0, 0, image.width, image.height).data;
    const got = window.afzscreen(0, 0, canvas.width, canvas.height);
    let differing = 0, first = '';
    for (let y = 0; y < canvas.height; y++) {
      for (let x = 0; x < canvas.width; x++) {
        if (skip.some((r) => x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1)) continue;
        const i = (y * canvas.width + x) * 4;
        const j = text ? (Math.floor(y * 400 / 480) * 720 + Math.floor(x / 8) * 9 + x % 8) * 4 : i;
        if (got[i] === want[j] && got[i + 1] === want[j + 1] && got[i + 2] === want[j + 2]) continue;
        if (differing++ === 0) first = `(${x}, ${y}) is ${got.slice(i, i + 3)} instead of ${want.slice(j, j + 3)}`;
      }
    }
    return {differing, first};
  }, {url, skip});
}

// Compares until the canvas matches or `seconds` have passed; the last result.
async function untilmatches(frame, url, skip, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const result = await comparecanvas(frame, url, skip);
    if (result.differing === 0 || Date.now() > end) return result;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Waits for the end of the show: the text screen stays, in the picture's place.
function waitfortext(page, seconds) {
  return page.waitForFunction(() => document.getElementById('tube').hasAttribute('data-ended'), null,
                              {timeout: seconds * 1000})
      .then(() => true, () => false);
}

const words = (page) => page.evaluate(() => document.getElementById('words').textContent);

// A page of its own, logging what the browser says and every request it
// makes; `options` are playwright's for a new page (a phone's viewport, its
// touch screen, reduced motion).
async function open(browser, url, before, options) {
  const page = await browser.newPage({viewport: {width: 1280, height: 1024}, ...options});
  const run = {page, log: [], requests: [], responses: [], errors: 0};
  page.on('console', (m) => run.log.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => {
    run.errors++;
    run.log.push(`page error: ${e.message}`);
  });
  page.on('request', (r) => run.requests.push(r.url()));
  page.on('response', (r) => run.responses.push(r.url()));
  await page.addInitScript(screenreader);
  if (before) await page.addInitScript(before);
  await page.addInitScript(() => document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`policy violation: ${e.violatedDirective} ${e.blockedURI}`);
    throw new Error('policy violation');
  }));
  if (url) await page.goto(url);
  return run;
}

// A PNG file as an address any page can load, a page opened from disk too.
const pngaddress = (file) => `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;

const summary = (name) => {
  console.log(`${name}: ${counts.passed} passed, ${counts.failed} failed`);
  return counts.failed === 0;
};

// Whether the page stopped the browser's own action for the next key press:
// the key's own keydown, not that of a modifier held with it (which comes
// first).
async function pressprevented(page, key) {
  await page.evaluate(() => {
    window.afzprevented = null;
    const modifiers = ['Control', 'Shift', 'Alt', 'Meta', 'AltGraph'];
    const seen = (e) => {
      if (modifiers.includes(e.key)) return;
      window.afzprevented = e.defaultPrevented;
      document.removeEventListener('keydown', seen);
    };
    document.addEventListener('keydown', seen);
  });
  await page.keyboard.press(key);
  return page.evaluate(() => window.afzprevented);
}

// The dedication's band (rows 457-469, cleared behind the text) and its
// glyph rows.
const band = {x0: 0, y0: 457, x1: 640, y1: 470};
const textrows = {y0: 460, y1: 468};

// Waits (up to 10 s) for the dedication's first white pixels: the picture
// stage is over then.
function dedicationshown(page) {
  return page.waitForFunction(({y0, y1}) => {
    const d = window.afzscreen(0, y0, 640, y1 - y0);
    for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255) return true;
    return false;
  }, textrows, {timeout: 10000}).then(() => true, () => false);
}

module.exports = {
  check, summary, open, comparecanvas, untilmatches, waitfortext, words, pngaddress, screenreader, pressprevented, band,
  textrows, dedicationshown,
};
