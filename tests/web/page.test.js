// The page end to end in headless Chromium, served from a subfolder on
// 127.0.0.1 under a strict Content-Security-Policy:
//   node page.test.js PAGEDIR AF-ZIRUD-PICTURE TEXTSCREEN.png
// The canvas is read back and compared with what `af-zirud-picture render`
// makes of the same picture, and with the text screen's golden image.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {startserver, startbrowser} = require('./browser');

const [pagedir, tool, textscreen] = process.argv.slice(2);
if (!pagedir || !tool || !textscreen) {
  console.error('usage: node page.test.js PAGEDIR AF-ZIRUD-PICTURE TEXTSCREEN.png');
  process.exit(2);
}

// The dedication's band (rows 457-469, cleared behind the text) and its
// glyph rows; a step is 8 pixels every six frames of 59.94 Hz.
const band = {x0: 0, y0: 457, x1: 640, y1: 470};
const textrows = {y0: 460, y1: 468};
const stepms = 6 * 16.6832175, steppixels = 8;
// The cursor's cell on the text screen after the credits: row 4, column 0.
const cursorcell = {x0: 0, y0: 64, x1: 9, y1: 80};
const darkgrey = [85, 85, 85], lightgrey = [170, 170, 170];

let passed = 0, failed = 0;
function check(name, ok, detail, run) {
  if (ok) {
    passed++;
    console.log(`PASS: ${name}`);
    return;
  }
  failed++;
  console.log(`FAIL: ${name}${detail ? `: ${detail}` : ''}`);
  if (run) for (const line of run.log) console.log(`  browser: ${line}`);
}

// A picture file: the 128-byte header, then each row as runs of `colour(y)`.
function stripes(colour) {
  const codes = [];
  for (let y = 0; y < 480; y++) {
    for (let left = 640; left > 0; left -= 63) codes.push(0xC0 | Math.min(63, left), colour(y));
  }
  return Buffer.concat([Buffer.alloc(128), Buffer.from(codes)]);
}

function makesite() {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'afz-web-'));
  const show = path.join(site, 'show'), expected = path.join(site, 'expected');
  fs.mkdirSync(show);
  fs.mkdirSync(expected);
  for (const f of fs.readdirSync(pagedir)) fs.copyFileSync(path.join(pagedir, f), path.join(show, f));
  fs.writeFileSync(path.join(show, 'other.000'), stripes((y) => (y >> 5) & 15));
  // More than the page reads (4 MiB): zero-length runs, which paint nothing.
  fs.writeFileSync(path.join(show, 'huge.000'), Buffer.concat([Buffer.alloc(128), Buffer.alloc(5 << 20, Buffer.from([0xC0, 0]))]));
  fs.writeFileSync(path.join(show, 'empty.000'), Buffer.alloc(0));
  for (const [picture, png] of [['af-zirud.000', 'sample.png'], ['other.000', 'other.png'], ['empty.000', 'black.png']])
    execFileSync(tool, ['render', path.join(show, picture), path.join(expected, png)]);
  fs.copyFileSync(textscreen, path.join(expected, 'textscreen.png'));
  fs.writeFileSync(path.join(site, 'frame.html'), '<!doctype html><title>frame</title><iframe src="show/" width="700" height="520"></iframe>\n');
  return site;
}

// In the page: the canvas against an image of the same size, pixel by pixel,
// outside the rectangles `skip`.
async function comparecanvas(frame, url, skip) {
  return frame.evaluate(async ({url, skip}) => {
    const canvas = document.getElementById('screen');
    const image = new Image();
    image.src = url;
    await image.decode();
    if (canvas.width !== image.width || canvas.height !== image.height)
      return {differing: -1, first: `canvas ${canvas.width}x${canvas.height}, image ${image.width}x${image.height}`};
    const reference = new OffscreenCanvas(image.width, image.height).getContext('2d');
    reference.drawImage(image, 0, 0);
    const want = reference.getImageData(0, 0, image.width, image.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0, first = '';
    for (let y = 0; y < canvas.height; y++) {
      for (let x = 0; x < canvas.width; x++) {
        if (skip.some((r) => x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1)) continue;
        const i = (y * canvas.width + x) * 4;
        if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
        if (differing++ === 0) first = `(${x}, ${y}) is ${got.slice(i, i + 3)} instead of ${want.slice(i, i + 3)}`;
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

// In the page: the dedication's glyph rows, with the page's time.
function readband(page) {
  return page.evaluate(({x0, y0, x1, y1}) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0);
    return {at: performance.now(), width: data.width, height: data.height, pixels: Array.from(data.data)};
  }, {x0: band.x0, y0: textrows.y0, x1: band.x1, y1: textrows.y1});
}

// The leftmost column with a white pixel in the band; -1 when none.
function leftmostwhite(b) {
  for (let x = 0; x < b.width; x++)
    for (let y = 0; y < b.height; y++) {
      const i = (y * b.width + x) * 4;
      if (b.pixels[i] === 255 && b.pixels[i + 1] === 255 && b.pixels[i + 2] === 255) return x;
    }
  return -1;
}

// True when `later` is `earlier` moved left by `dx` pixels where both show text.
function movedby(earlier, later, dx) {
  for (let y = 0; y < later.height; y++)
    for (let x = 0; x + dx < later.width; x++)
      for (let c = 0; c < 3; c++)
        if (later.pixels[(y * later.width + x) * 4 + c] !== earlier.pixels[(y * later.width + x + dx) * 4 + c]) return false;
  return true;
}

// Waits (up to 10 s) for the dedication's first white pixels: the picture
// stage is over then.
function dedicationshown(page) {
  return page.waitForFunction(({y0, y1}) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, y0, 640, y1 - y0).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255) return true;
    return false;
  }, textrows, {timeout: 10000}).then(() => true, () => false);
}

function waitfortext(page, seconds) {
  return page.waitForFunction(() => document.getElementById('screen').width === 720, null, {timeout: seconds * 1000})
      .then(() => true, () => false);
}

const words = (page) => page.evaluate(() => document.getElementById('words').textContent);

// Whether the page stopped the browser's own action for the next key press.
async function pressprevented(page, key) {
  await page.evaluate(() => {
    window.afzprevented = null;
    document.addEventListener('keydown', (e) => (window.afzprevented = e.defaultPrevented), {once: true});
  });
  await page.keyboard.press(key);
  return page.evaluate(() => window.afzprevented);
}

// A page of its own, logging what the browser says and every request it makes.
async function open(browser, url, before) {
  const page = await browser.newPage({viewport: {width: 1280, height: 1024}});
  const run = {page, log: [], requests: [], errors: 0};
  page.on('console', (m) => run.log.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => {
    run.errors++;
    run.log.push(`page error: ${e.message}`);
  });
  page.on('request', (r) => run.requests.push(r.url()));
  if (before) await page.addInitScript(before);
  await page.addInitScript(() => document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`policy violation: ${e.violatedDirective} ${e.blockedURI}`);
    throw new Error('policy violation');
  }));
  await page.goto(url);
  return run;
}

async function cases(browser, base) {
  const show = `${base}/show/`, expected = `${base}/expected`;
  const allskip = [band];

  {
    const run = await open(browser, show);
    const {page} = run;
    const painted = await untilmatches(page, `${expected}/sample.png`, allskip, 10);
    check('the painted canvas is the tool\'s render of the picture, pixel for pixel', painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, run);
    const label = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
    check('the canvas is labelled with the dedication', label.startsWith('THIS ANSI PORTFOLIO WAS ASSEMBLED BY NOVA R'), label, run);

    await dedicationshown(page);
    const first = await readband(page);
    await page.waitForTimeout(1500);
    const second = await readband(page);
    const x1 = leftmostwhite(first), x2 = leftmostwhite(second);
    const steps = (x1 - x2) / steppixels, due = (second.at - first.at) / stepms;
    check('1.5 s later the dedication has moved a step for every 100.1 ms',
          x1 >= 0 && x2 >= 0 && Number.isInteger(steps) && Math.abs(steps - due) <= 1 && movedby(first, second, x1 - x2),
          `text from x=${x1} to x=${x2} (${steps} steps) in ${(second.at - first.at).toFixed(1)} ms (${due.toFixed(2)} steps due)`, run);

    check('space is kept from scrolling the page', await pressprevented(page, 'Space') === true, '', run);
    const text = await waitfortext(page, 5);
    const screen = text ? await comparecanvas(page, `${expected}/textscreen.png`, [cursorcell]) : {differing: -1, first: 'no text screen'};
    check('a key press ends graphics and the text screen shows the credits in dark grey', screen.differing === 0,
          `${screen.differing} pixels differ, first ${screen.first}`, run);
    // The cursor toggles every 8 frames of the text mode's 70 Hz (114 ms):
    // sampled for 600 ms, it is seen both on and off.
    const phases = new Set();
    for (let i = 0; i < 12; i++) {
      phases.add(await page.evaluate(({x0, y0, x1, y1}) => {
        const d = document.getElementById('screen').getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
        return d.some((v, i) => i % 4 === 0 && v !== 0);
      }, cursorcell));
      await page.waitForTimeout(50);
    }
    check('the cursor blinks under the credits', phases.size === 2, `seen ${[...phases].join(', ')}`, run);
    const said = await words(page);
    check('the credits are in the page for screen readers', said === 'Artwork: Nova R [eLM]\nCoding: Zorv [Drem]\n', JSON.stringify(said), run);
    check('once the show is over, keys are the page\'s again', await pressprevented(page, 'ArrowDown') === false, '', run);
    check('no script error and no policy violation', run.errors === 0, `${run.errors} errors`, run);
    check('nothing is fetched from elsewhere', run.requests.every((u) => u.startsWith(base + '/')), run.requests.join(' '), run);
    await page.close();
  }

  // Pictures by name: the run shows the picture (or black), a click ends it,
  // and the text screen says why a picture is missing.
  const named = [
    {name: 'other.000', png: 'other.png', says: ''},
    {name: 'missing.000', png: 'black.png', says: 'missing.000: HTTP 404 Not Found'},
    {name: '//example.com/af-zirud.000', png: 'black.png', says: 'Picture "//example.com/af-zirud.000" refused'},
    {name: 'https://example.com/af-zirud.000', png: 'black.png', says: 'Picture "https://example.com/af-zirud.000" refused'},
    {name: '/\\example.com/af-zirud.000', png: 'black.png', says: 'refused'},
    // A scheme or a host of its own is refused even where it names this site.
    {name: `${show}other.000`, png: 'black.png', says: 'refused'},
    {name: `${show.replace(/^http:/, '')}other.000`, png: 'black.png', says: 'refused'},
    {name: 'huge.000', png: 'black.png', says: 'huge.000: larger than 4 MiB, read up to there only'},
  ];
  for (const c of named) {
    const run = await open(browser, `${show}?picture=${encodeURIComponent(c.name)}`);
    const {page} = run;
    await dedicationshown(page);
    const painted = await comparecanvas(page, `${expected}/${c.png}`, allskip);
    check(`?picture=${c.name}: the show runs on ${c.png}`, painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, run);
    await page.click('#screen');
    const text = await waitfortext(page, 5);
    const said = await words(page);
    // The credits' rows, then whatever was said about the picture.
    const [artwork, coding, ...after] = said.split('\n').filter((line) => line !== '');
    const ok = text && artwork === 'Artwork: Nova R [eLM]' && coding === 'Coding: Zorv [Drem]' &&
        (c.says ? after.some((line) => line.includes(c.says)) : after.length === 0);
    check(`?picture=${c.name}: a click ends the show${c.says ? `, and "${c.says}" stands under the credits` : ''}`, ok,
          JSON.stringify(said), run);
    if (c.says) {
      const grey = await page.evaluate(({lightgrey}) => {
        const d = document.getElementById('screen').getContext('2d').getImageData(0, 64, 720, 48).data;
        for (let i = 0; i < d.length; i += 4) if (d[i] === lightgrey[0] && d[i + 1] === lightgrey[1] && d[i + 2] === lightgrey[2]) return true;
        return false;
      }, {lightgrey});
      check(`?picture=${c.name}: the reason is drawn in light grey under the credits`, grey, '', run);
    }
    check(`?picture=${c.name}: nothing is fetched from elsewhere`, run.requests.every((u) => u.startsWith(base + '/')),
          run.requests.join(' '), run);
    await page.close();
  }

  {
    const run = await open(browser, show);
    const {page} = run;
    await untilmatches(page, `${expected}/sample.png`, allskip, 10);
    await page.keyboard.press('Control+C');
    const text = await waitfortext(page, 5);
    const said = await words(page);
    check('Ctrl+C is a break: the show ends without the credits', text && said === '', JSON.stringify(said), run);
    await page.close();
  }

  {
    const run = await open(browser, show);
    const {page} = run;
    await dedicationshown(page);
    const full = () => page.evaluate(() => [document.fullscreenElement !== null, document.getElementById('screen').width]);
    await page.keyboard.press('Alt+Enter');
    await page.waitForTimeout(300);
    const [fullscreen, width] = await full();
    check('Alt+Enter toggles full screen and is no keystroke', fullscreen && width === 640, `full screen ${fullscreen}, canvas ${width} wide`, run);
    await page.dblclick('#screen');
    await page.waitForTimeout(300);
    const [after] = await full();
    check('a double click toggles full screen', !after, `full screen ${after}`, run);
    await page.close();
  }

  {
    const run = await open(browser, `${base}/frame.html`);
    const frame = run.page.frames().find((f) => f.url().startsWith(show));
    const painted = frame ? await untilmatches(frame, `${expected}/sample.png`, allskip, 10) : {differing: -1, first: 'no frame'};
    check('the page runs inside a frame', painted.differing === 0, `${painted.differing} pixels differ, first ${painted.first}`, run);
    await run.page.close();
  }

  {
    const run = await open(browser, show, () => delete window.WebAssembly);
    const message = await run.page.evaluate(() => {
      const m = document.getElementById('message');
      return m.hidden ? '' : m.textContent;
    });
    check('a browser without WebAssembly gets a plain message', /needs a browser with WebAssembly/.test(message),
          JSON.stringify(message), run);
    await run.page.close();
  }
}

(async () => {
  const site = makesite();
  let server = null, browser = null;
  try {
    server = await startserver(site);
    browser = await startbrowser();
    await cases(browser.browser, server.url);
  } catch (error) {
    check('the test ran to its end', false, error.stack);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
    fs.rmSync(site, {recursive: true, force: true});
  }
  console.log(`web: ${passed} passed, ${failed} failed`);
  // Nothing left running may hold the run open once the verdict is out.
  process.exit(failed === 0 ? 0 : 1);
})();
