// The page end to end in headless Chromium, as the picture tool writes it
// around the sample of PAGEDIR (what ./web.sh built), served from a
// subfolder on 127.0.0.1 under a strict Content-Security-Policy:
//   node page.test.js PAGEDIR AF-ZIRUD-PICTURE TEXTSCREEN.png
// The screen (the canvas and the band's layer over it) is read back and
// compared with what `af-zirud-picture render` makes of the same picture, and
// with the text screen's golden image mapped onto the 640x480 screen.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {startserver, startbrowser} = require('./browser');
const {check, summary, open, comparecanvas, untilmatches, waitfortext, words, pngaddress, pressprevented, band, textrows,
       dedicationshown} = require('./screen');

const [pagedir, tool, textscreen] = process.argv.slice(2);
if (!pagedir || !tool || !textscreen) {
  console.error('usage: node page.test.js PAGEDIR AF-ZIRUD-PICTURE TEXTSCREEN.png');
  process.exit(2);
}

// A step is 8 pixels every six frames of 59.94 Hz.
const stepms = 6 * 16.6832175, steppixels = 8;
// The cursor's cell on the text screen after the credits, row 4, column 0:
// its lines 64-79 are the screen's rows 77-95 (line = row * 400 / 480), its
// glyph dots 0-7 the columns 0-7.
const cursorcell = {x0: 0, y0: 77, x1: 8, y1: 96};
const darkgrey = [85, 85, 85], lightgrey = [170, 170, 170];
const credits = 'Artwork: Nova R [eLM]\nCoding: Zorv [Drem]\n';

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
  // The page as the picture tool writes it for a site, around the sample.
  execFileSync(tool, ['page', path.join(pagedir, 'af-zirud.000'), show]);
  fs.writeFileSync(path.join(show, 'other.000'), stripes((y) => (y >> 5) & 15));
  // More than the page reads (4 MiB): zero-length runs, which paint nothing.
  fs.writeFileSync(path.join(show, 'huge.000'), Buffer.concat([Buffer.alloc(128), Buffer.alloc(5 << 20, Buffer.from([0xC0, 0]))]));
  // A header and no picture after it: the screen stays black.
  fs.writeFileSync(path.join(show, 'black.000'), Buffer.alloc(128));
  // Exactly what the page reads: whole, nothing said of it.
  fs.writeFileSync(path.join(show, 'exact.000'), Buffer.concat([Buffer.alloc(128), Buffer.alloc((4 << 20) - 128, Buffer.from([0xC0, 0]))]));
  for (const [picture, png] of [['af-zirud.000', 'sample.png'], ['other.000', 'other.png'], ['black.000', 'black.png']])
    execFileSync(tool, ['render', path.join(show, picture), path.join(expected, png)]);
  fs.copyFileSync(textscreen, path.join(expected, 'textscreen.png'));
  // The one-file page, made by the tool from the same picture as other.png.
  execFileSync(tool, ['page', '--single', path.join(show, 'other.000'), path.join(site, 'single.html')]);
  fs.writeFileSync(path.join(site, 'frame.html'), '<!doctype html><title>frame</title><iframe src="show/" width="700" height="520"></iframe>\n');
  return site;
}

// In the page: the dedication's glyph rows, with the page's time.
function readband(page) {
  return page.evaluate(({x0, y0, x1, y1}) => {
    const pixels = window.afzscreen(x0, y0, x1 - x0, y1 - y0);
    return {at: performance.now(), width: x1 - x0, height: y1 - y0, pixels: Array.from(pixels)};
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

// Where the screen is on the page, in CSS pixels.
const screenbox = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return [r.left, r.top, r.width, r.height].join(',');
});

// Lines as the 80-column text screen shows them, wrapped at its edge: compared
// without the spaces a wrap may take.
const unwrapped = (lines) => lines.join('').replace(/\s+/g, '');

// True when the screen's lines hold `wanted`, in that order, and nothing
// when nothing is wanted.
function inorder(lines, wanted) {
  const text = unwrapped(lines);
  if (wanted.length === 0) return text === '';
  let at = 0;
  for (const want of wanted) {
    const found = text.indexOf(unwrapped([want]), at);
    if (found < 0) return false;
    at = found + unwrapped([want]).length;
  }
  return true;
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
    check('the canvas is labelled with the memorial\'s name, not the dedication a second time', label === 'af-zirud', label, run);

    await dedicationshown(page);
    const first = await readband(page);
    await page.waitForTimeout(1500);
    const second = await readband(page);
    const x1 = leftmostwhite(first), x2 = leftmostwhite(second);
    const steps = (x1 - x2) / steppixels, due = (second.at - first.at) / stepms;
    check('1.5 s later the dedication has moved a step for every 100.1 ms',
          x1 >= 0 && x2 >= 0 && Number.isInteger(steps) && Math.abs(steps - due) <= 1 && movedby(first, second, x1 - x2),
          `text from x=${x1} to x=${x2} (${steps} steps) in ${(second.at - first.at).toFixed(1)} ms (${due.toFixed(2)} steps due)`, run);

    const graphicsbox = await screenbox(page);
    check('space is kept from scrolling the page', await pressprevented(page, 'Space') === true, '', run);
    const text = await waitfortext(page, 5);
    const textbox = await screenbox(page);
    check('the text screen stands in the picture\'s place at its size', text && textbox === graphicsbox,
          `graphics at ${graphicsbox}, text at ${textbox}`, run);
    const screen = text ? await comparecanvas(page, `${expected}/textscreen.png`, [cursorcell]) : {differing: -1, first: 'no text screen'};
    check('a key press ends graphics and the text screen shows the credits in dark grey', screen.differing === 0,
          `${screen.differing} pixels differ, first ${screen.first}`, run);
    // The cursor toggles every 8 frames of the text mode's 70 Hz (114 ms):
    // sampled for 600 ms, it is seen both on and off.
    const phases = new Set();
    for (let i = 0; i < 12; i++) {
      phases.add(await page.evaluate(({x0, y0, x1, y1}) => {
        const d = window.afzscreen(x0, y0, x1 - x0, y1 - y0);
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
  const denied = 'cannot open the picture file "af-zirud.000": Permission denied';
  const named = [
    {name: 'other.000', png: 'other.png', says: '', line: ''},
    {name: 'missing.000', png: 'black.png', says: 'missing.000: HTTP 404 Not Found',
     line: 'cannot open the picture file "af-zirud.000": No such file or directory'},
    {name: '//example.com/af-zirud.000', png: 'black.png', says: 'Picture "//example.com/af-zirud.000" refused',
     line: 'cannot open the picture file "af-zirud.000": Permission denied'},
    // A name on this site that redirects to another, which lets any site read it.
    {name: '/redirect/show/other.000', png: 'black.png', says: '/redirect/show/other.000: not fetched',
     line: 'cannot open the picture file "af-zirud.000": I/O error'},
    {name: 'https://example.com/af-zirud.000', png: 'black.png', says: 'Picture "https://example.com/af-zirud.000" refused', line: denied},
    {name: '/\\example.com/af-zirud.000', png: 'black.png', says: 'refused', line: denied},
    // A scheme or a host of its own is refused even where it names this site.
    {name: `${show}other.000`, png: 'black.png', says: 'refused', line: denied},
    {name: `${show.replace(/^http:/, '')}other.000`, png: 'black.png', says: 'refused', line: denied},
    {name: 'huge.000', png: 'black.png', says: 'huge.000: larger than 4 MiB, read up to there only', line: ''},
    {name: 'exact.000', png: 'black.png', says: '', line: ''},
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
    // Each line true: the show's own line (when the file is missing) above the page's reason.
    const lines = [c.line, c.says].filter((line) => line);
    const ok = text && artwork === 'Artwork: Nova R [eLM]' && coding === 'Coding: Zorv [Drem]' &&
        inorder(after, lines);
    check(`?picture=${c.name}: a click ends the show${c.says ? `, and ${JSON.stringify(lines)} stand under the credits` : ''}`, ok,
          JSON.stringify(said), run);
    if (c.says) {
      const grey = await page.evaluate(({lightgrey}) => {
        const d = window.afzscreen(0, 77, 640, 58);
        for (let i = 0; i < d.length; i += 4) if (d[i] === lightgrey[0] && d[i + 1] === lightgrey[1] && d[i + 2] === lightgrey[2]) return true;
        return false;
      }, {lightgrey});
      check(`?picture=${c.name}: the reason is drawn in light grey under the credits`, grey, '', run);
    }
    check(`?picture=${c.name}: nothing is read from elsewhere`, run.responses.every((u) => u.startsWith(base + '/')),
          run.responses.join(' '), run);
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

// A picture that stops coming: what came paints, the page says it waits, and
// a key or a tap ends the wait and the show, each line under the credits true.
async function stallcases(browser, base) {
  const show = `${base}/show/`, expected = `${base}/expected`;
  const stalls = [
    {name: '/stall/show/other.000', says: 'Waiting for the rest of the picture: 5 KiB came',
     lines: ['cannot read the picture file "af-zirud.000": Interrupted system call',
             '/stall/show/other.000: nothing more came after 5 KiB; a key ended the wait'],
     // The first half of the file holds rows 0-236 (22 bytes a row after the header).
     painted: {png: 'other.png', skip: [{x0: 0, y0: 236, x1: 640, y1: 480}]}, end: (page) => page.keyboard.press('Space'),
     within: [0, 2000]},
    // A byte a second is no better than nothing.
    {name: '/drip/show/other.000', says: 'Waiting for the rest of the picture: 5 KiB came, then only',
     lines: ['cannot read the picture file "af-zirud.000": Interrupted system call',
             '/drip/show/other.000: only'],
     painted: {png: 'other.png', skip: [{x0: 0, y0: 236, x1: 640, y1: 480}]}, end: (page) => page.keyboard.press('Enter'),
     within: [0, 2000]},
    {name: '/silent/show/other.000', says: 'Waiting for the picture "/silent/show/other.000": no answer for',
     lines: ['cannot open the picture file "af-zirud.000": Interrupted system call',
             '/silent/show/other.000: the site did not answer; a key ended the wait'],
     painted: {png: 'black.png', skip: []}, end: (page) => page.click('#screen'),
     // No answer is a stall only past what a link with a 2 s round trip
     // takes for its first bytes (four round trips).
     within: [8000, 13000]},
  ];
  for (const c of stalls) {
    const run = await open(browser, `${show}?picture=${encodeURIComponent(c.name)}`);
    const {page} = run;
    const painted = await untilmatches(page, `${expected}/${c.painted.png}`, c.painted.skip, 10);
    check(`${c.name}: what came is painted`, painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, run);
    const status = () => page.evaluate(() => {
      const s = document.getElementById('status');
      return s.hidden ? '' : s.textContent;
    });
    // The picture stalled before what came was painted: the line is up at
    // most two seconds after that (after its first bytes), and only past the
    // first bytes' longest wait when none came.
    const paintedat = Date.now();
    await page.waitForFunction(() => /^Waiting/.test(document.getElementById('status').textContent) &&
                               !document.getElementById('status').hidden, null, {timeout: 16000}).catch(() => {});
    const saidafter = Date.now() - paintedat;
    const said = await status();
    check(`${c.name}: the page says it waits, and what ends the wait, within ${c.within[0]}-${c.within[1]} ms`,
          said.startsWith(c.says) && said.endsWith('A key or a tap goes on without it.') && saidafter >= c.within[0] &&
          saidafter <= c.within[1], `${JSON.stringify(said)} after ${saidafter} ms`, run);
    await c.end(page);
    const text = await waitfortext(page, 5);
    const [artwork, coding, ...after] = (await words(page)).split('\n').filter((line) => line !== '');
    check(`${c.name}: a key ends the wait and the show, and says so under the credits`,
          text && artwork === 'Artwork: Nova R [eLM]' && coding === 'Coding: Zorv [Drem]' &&
          inorder(after, c.lines),
          JSON.stringify(after), run);
    check(`${c.name}: the waiting line is gone`, await status() === '', '', run);
    await page.close();
  }
}

// A key pressed while a picture still comes, in parts, is the show's, as a
// key pressed while DOS reads a file: the picture is read to its end, and the
// key then ends the show.
async function slowcase(browser, base) {
  const run = await open(browser, `${base}/show/?picture=${encodeURIComponent('/slow/show/af-zirud.000')}`);
  const {page} = run;
  await page.waitForFunction(() => window.afzscreen(0, 0, 640, 1).some((v, i) => i % 4 !== 3 && v !== 0), null,
                             {timeout: 10000}).catch(() => {});
  await page.keyboard.press('Space');
  const text = await waitfortext(page, 10);
  const said = await words(page);
  check('a key while the picture still comes waits for its end, then ends the show', text && said === credits,
        JSON.stringify(said), run);
  await page.close();
}

// Pages opened from disk, as a double click opens a downloaded file.
async function diskcases(browser, site) {
  {
    const run = await open(browser, `file://${site}/show/index.html`);
    const said = await run.page.evaluate(() => {
      const m = document.getElementById('message');
      return m.hidden || !document.querySelector('main').classList.contains('still') ? '' : m.textContent;
    });
    check('the folder page opened from disk says, in the page, what to do, over its still picture',
          said.includes('has to come from a web server') && said.includes('python3 -m http.server --bind 127.0.0.1') &&
          said.includes('af-zirud-picture page --single'), JSON.stringify(said), run);
    await run.page.close();
  }
  {
    const run = await open(browser, `file://${site}/single.html`);
    const {page} = run;
    const painted = await untilmatches(page, pngaddress(path.join(site, 'expected', 'other.png')), [band], 10);
    check('the one-file page opened from disk shows its picture, pixel for pixel', painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, run);
    await dedicationshown(page);
    await page.keyboard.press('Enter');
    const text = await waitfortext(page, 5);
    check('the one-file page ends on the credits at a key', text && await words(page) === 'Artwork: Nova R [eLM]\nCoding: Zorv [Drem]\n',
          JSON.stringify(await words(page)), run);
    check('the one-file page reads nothing but itself', run.requests.every((u) => u === `file://${site}/single.html`),
          run.requests.join(' '), run);
    check('the one-file page runs without a script error', run.errors === 0, `${run.errors} errors`, run);
    await page.close();
  }
}

(async () => {
  const site = makesite();
  let server = null, elsewhere = null, browser = null;
  try {
    elsewhere = await startserver(site);
    server = await startserver(site, elsewhere.url);
    browser = await startbrowser();
    await cases(browser.browser, server.url);
    await stallcases(browser.browser, server.url);
    await slowcase(browser.browser, server.url);
    await diskcases(browser.browser, site);
  } catch (error) {
    check('the test ran to its end', false, error.stack);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
    if (elsewhere) elsewhere.stop();
    fs.rmSync(site, {recursive: true, force: true});
  }
  // Nothing left running may hold the run open once the verdict is out.
  process.exit(summary('web') ? 0 : 1);
})();
