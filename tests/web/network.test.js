// The page on poor networks and without its script, in headless Chromium: a
// slow phone network (2 s round trips, 400 kbit/s) with no false stall and
// the picture's progress said, a missing picture said at once, hostile names
// in the address refused before any fetch, a picture answered as a page
// refused, a second visit with the server gone, a new build after that, and
// the still picture where no script runs. The folder is the picture tool's,
// around the sample of PAGEDIR (what ./web.sh built):
//   node network.test.js PAGEDIR AF-ZIRUD-PICTURE
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {startserver} = require('./browser');
const {stripes, runsuite, check, open, untilmatches, waitfortext, words, band} = require('./screen');

const [pagedir, tool] = process.argv.slice(2);
if (!pagedir || !tool) {
  console.error('usage: node network.test.js PAGEDIR AF-ZIRUD-PICTURE');
  process.exit(2);
}

function makesite() {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'afz-network-'));
  const sample = path.join(pagedir, 'af-zirud.000');
  execFileSync(tool, ['page', sample, path.join(site, 'show')]);
  execFileSync(tool, ['render', sample, path.join(site, 'sample.png')]);
  fs.writeFileSync(path.join(site, 'other.000'), stripes((y) => (y >> 5) & 15));
  execFileSync(tool, ['render', path.join(site, 'other.000'), path.join(site, 'other.png')]);
  return site;
}

// Every text the line under the screen showed, with the page's time.
function statuslog() {
  window.afzlines = [];
  // Once the document is parsed, before its deferred script runs.
  document.addEventListener('readystatechange', () => {
    if (document.readyState !== 'interactive') return;
    const line = document.getElementById('status');
    const note = () => {
      const text = line.hidden ? '' : line.textContent;
      const last = window.afzlines[window.afzlines.length - 1];
      if (!last || last.text !== text) window.afzlines.push({at: Math.round(performance.now()), text});
    };
    new MutationObserver(note).observe(line, {attributes: true, childList: true, characterData: true, subtree: true});
    note();
  });
}
const lines = (page) => page.evaluate(() => window.afzlines);

// A page on a network of `latency` ms round trips and `kbits` kbit/s each way,
// logging its line under the screen.
async function slowpage(browser, latency, kbits) {
  const run = await open(browser, null, statuslog);
  const cdp = await run.page.context().newCDPSession(run.page);
  await cdp.send('Network.enable');
  const bytes = kbits * 1000 / 8;
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency, downloadThroughput: bytes, uploadThroughput: bytes});
  return run;
}

// A slow phone network: the picture comes in its time, its progress said,
// and no stall is said.
async function slownetwork(browser, show) {
  // The page's own picture, which index.html asks for early, and one named
  // in the address, which is asked for only once the script runs.
  for (const [what, url] of [['its own picture', show], ['a picture named in the address', `${show}?picture=af-zirud.000`]]) {
    const run = await slowpage(browser, 2000, 400);
    const {page} = run;
    const started = Date.now();
    await page.goto(url, {timeout: 60000});
    const painted = await untilmatches(page, `${show}../sample.png`, [band], 60);
    const seen = await lines(page);
    const timeline = await page.evaluate(() => performance.getEntriesByType('resource').map((e) =>
      `${e.name.split('/').pop()} ${Math.round(e.startTime)}-${Math.round(e.responseEnd)} ms`));
    console.log(`slow network, ${what}, painted in ${Date.now() - started} ms: ${timeline.join(', ')}; lines ${JSON.stringify(seen)}`);
    check(`a slow network, ${what}: the picture comes whole`, painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, run);
    check(`a slow network, ${what}: no stall is said`, !seen.some((l) => /Waiting|stall/.test(l.text)), JSON.stringify(seen), run);
    check(`a slow network, ${what}: its progress is said, "the picture is coming: N of 138 KiB"`,
          seen.some((l) => /^the picture is coming: \d+ of 138 KiB$/.test(l.text)) && seen[seen.length - 1].text === '',
          JSON.stringify(seen), run);
    await page.close();
  }
}

// Said at once, before any key: a missing picture, a name that is refused
// (before anything is fetched for it), a picture answered as a page. Each
// name reaches the line and the text screen escaped.
async function saidatonce(browser, show) {
  const cases = [
    {name: 'missing.000', says: 'missing.000: HTTP 404 Not Found. The show goes on without the picture.', fetched: true},
    {name: 'a\nArtwork: Someone Else [XYZ]\n.000', says: 'Picture "a%0AArtwork: Someone Else [XYZ]%0A.000" refused',
     fetched: false},
    {name: '\0.000', says: 'Picture "%00.000" refused: a name holds no control characters', fetched: false},
    {name: '\x1b[2J.000', says: 'Picture "%1B[2J.000" refused', fetched: false},
    {name: '../../../etc/passwd\x7f', says: 'refused', fetched: false},
    {name: 'index.html', says: 'index.html: the site answered with text/html, not a picture file', fetched: true},
    {name: 'caf\u00e9.000', says: 'caf%C3%A9.000: HTTP 404 Not Found', fetched: true},
  ];
  for (const c of cases) {
    const run = await open(browser, null, statuslog);
    const {page} = run;
    await page.goto(`${show}?picture=${encodeURIComponent(c.name)}`);
    const said = await page.waitForFunction((says) => window.afzlines.some((l) => l.text.includes(says)), c.says,
                                            {timeout: 3000}).then(() => true, () => false);
    // What was asked for by the name: not the page's own files, nor the
    // page's own picture, which index.html asks for early (a preload).
    const pictures = run.requests.filter((u) => !/\.(js|wasm|css|png|svg|webmanifest)$/.test(new URL(u).pathname) &&
                                         u !== `${show}?picture=${encodeURIComponent(c.name)}` && u !== `${show}af-zirud.000`);
    check(`?picture=${JSON.stringify(c.name)}: said at once, escaped: ${JSON.stringify(c.says)}`, said,
          JSON.stringify(await lines(page)), run);
    check(`?picture=${JSON.stringify(c.name)}: ${c.fetched ? 'asked for by its name' : 'nothing fetched for it'}`,
          c.fetched ? pictures.length === 1 : pictures.length === 0, pictures.join(' '), run);
    await page.click('#screen');
    const text = await waitfortext(page, 5);
    const screen = await words(page);
    check(`?picture=${JSON.stringify(c.name)}: the credits stand as the show's, the name escaped under them`,
          text && screen.startsWith('Artwork: Nova R [eLM]\nCoding: Zorv [Drem]\n') && !/Someone Else \[XYZ\]\n/.test(screen) &&
          !/[\x00-\x09\x0b-\x1f\x7f]/.test(screen), JSON.stringify(screen), run);
    await page.close();
  }
}

// A key while the show still paints a picture that comes slowly (here over
// a network of 200 kbit/s) is kept for after the painting; a line says so
// once the key has waited 2 s.
async function keywaits(browser, show) {
  const run = await slowpage(browser, 100, 200);
  const {page} = run;
  await page.goto(show, {timeout: 60000});
  // Once the show paints the picture's first rows.
  await page.waitForFunction(() => window.afzscreen(0, 0, 640, 1).some((v, i) => i % 4 !== 3 && v !== 0), null,
                             {timeout: 30000});
  await page.keyboard.press('Space');
  const pressed = await page.evaluate(() => performance.now());
  const said = await page.waitForFunction(() => window.afzlines.find((l) => /still painting/.test(l.text)), null, {timeout: 8000})
      .then((h) => h.jsonValue(), () => null);
  const ended = await waitfortext(page, 60);
  const seen = await lines(page);
  check('a key while the picture still comes and paints: a line says the show is still painting, 2 s after the key',
        said !== null && said.at - pressed >= 1900 && said.at - pressed <= 2600, `${JSON.stringify(said)}, pressed at ${pressed}`, run);
  check('and the key ends the show once the picture is painted, the line gone', ended && seen[seen.length - 1].text === '',
        JSON.stringify(seen), run);
  await page.close();
}

// A second visit with the server gone opens from what the service worker
// kept; a new build on the next visit with the server back is the whole new
// page, and is what the next visit with the server gone opens.
async function offline(browser, site, server) {
  const show = `${server.url}/show/`;
  // The screen is compared with images given as data: addresses, which the
  // site's own policy would not let the page load.
  const context = await browser.newContext({viewport: {width: 1280, height: 1024}, bypassCSP: true});
  const visit = async (png, what) => {
    const run = await open(context, show);
    const painted = await untilmatches(run.page, `data:image/png;base64,${fs.readFileSync(path.join(site, png)).toString('base64')}`,
                                       [band], 10).catch((e) => ({differing: -1, first: e.message}));
    check(`${what}: the page opens and shows ${png}`, painted.differing === 0 && run.errors === 0,
          `${painted.differing} pixels differ, first ${painted.first}; ${run.errors} errors`, run);
    return run;
  };
  // The kept build, once the service worker holds it whole.
  const kept = (run, before) => run.page.evaluate(async (before) => {
    const registration = await navigator.serviceWorker.ready;
    const end = Date.now() + 10000;
    for (;;) {
      const names = await caches.keys();
      const settled = registration.active && !registration.installing && !registration.waiting && names.length === 1;
      if ((settled && names[0] !== before) || Date.now() > end) return names.join(' ');
      await new Promise((r) => setTimeout(r, 50));
    }
  }, before || '');
  let run = await visit('sample.png', 'the first visit');
  const first = await kept(run);
  await run.page.close();
  let stopped = server.stop();
  await stopped;
  run = await visit('sample.png', 'a second visit with the server gone');
  await run.page.close();

  // A new build: another picture, so another preview, index.html and worker.
  const worker = path.join(site, 'show', 'offline.js'), firstworker = fs.readFileSync(worker);
  execFileSync(tool, ['page', path.join(site, 'other.000'), path.join(site, 'show')]);
  // A visitor whose browser keeps the earlier worker (the site still sends
  // it, as the browser found its worker unchanged): the new build's page,
  // and nothing of it in the earlier build's cache, so that with the server
  // gone the earlier build opens whole, its own picture in its own page.
  const secondworker = fs.readFileSync(worker);
  fs.writeFileSync(worker, firstworker);
  server = await startserver(site, '', server.port);
  run = await visit('other.png', 'a visit under the earlier worker, after a new build');
  const cached = await run.page.evaluate(async () => {
    const names = await caches.keys();
    const picture = await (await caches.open(names[0])).match('af-zirud.000');
    return {names: names.join(' '), bytes: picture ? (await picture.arrayBuffer()).byteLength : -1};
  });
  check('and the earlier build\'s cache keeps its own picture', cached.names === first &&
        cached.bytes === fs.statSync(path.join(pagedir, 'af-zirud.000')).size, JSON.stringify(cached), run);
  await run.page.close();
  stopped = server.stop();
  await stopped;
  run = await visit('sample.png', 'then a visit with the server gone');
  await run.page.close();
  fs.writeFileSync(worker, secondworker);
  server = await startserver(site, '', server.port);
  run = await visit('other.png', 'the next visit with the server back, after a new build');
  const html = fs.readFileSync(path.join(site, 'show', 'index.html'), 'utf8');
  const asked = run.requests.map((u) => new URL(u).pathname.split('/').pop()).filter((n) => /\.[0-9a-f]{16}\./.test(n));
  check('and every file it asked for is the new build\'s', asked.length > 0 && asked.every((n) => html.includes(n)),
        asked.join(' '), run);
  const second = await kept(run, first);
  check('and the service worker keeps the new build, and only it', second !== first, `${first} then ${second}`, run);
  // Away and back again: the new build, whole.
  await run.page.goto(`${server.url}/other.png`);
  await run.page.goBack();
  const back = await untilmatches(run.page, `data:image/png;base64,${fs.readFileSync(path.join(site, 'other.png')).toString('base64')}`,
                                  [band], 10).catch((e) => ({differing: -1, first: e.message}));
  const html2 = await run.page.evaluate(() => document.documentElement.outerHTML);
  check('and Back to it is the new build', back.differing === 0 && html2.includes(html.match(/af-zirud\.[0-9a-f]{16}\.js/)[0]),
        `${back.differing} pixels differ, first ${back.first}`, run);
  await run.page.close();
  stopped = server.stop();
  await stopped;
  run = await visit('other.png', 'a visit with the server gone again');
  await run.page.close();
  await context.close();
}

// Without the script: the still picture in the screen's place, pixel for
// pixel at the whole scale the room holds, the dedication under it, and no
// line that promises a key. When the script runs but the show cannot, the
// same, with the reason.
async function noscript(browser, server, site) {
  const sample = fs.readFileSync(path.join(site, 'sample.png')).toString('base64');
  const cases = [
    {what: 'without JavaScript', url: `${server.url}/show/`, options: {javaScriptEnabled: false}, viewport: {width: 1280, height: 1024}, scale: 1},
    {what: 'without JavaScript, a larger window', url: `${server.url}/show/`, options: {javaScriptEnabled: false}, viewport: {width: 1400, height: 1200}, scale: 2},
    {what: 'under a policy that refuses WebAssembly', url: `${server.url}/nowasm/show/`, options: {}, viewport: {width: 1280, height: 1024}, scale: 1},
  ];
  for (const c of cases) {
    const context = await browser.newContext({viewport: c.viewport, ...c.options});
    const page = await context.newPage();
    await page.goto(c.url);
    await page.waitForFunction(() => { const i = document.querySelector('#picture img'); return i && i.complete && i.naturalWidth > 0; },
                               null, {timeout: 5000}).catch(() => {});
    const seen = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, width: r.width, height: r.height}; };
      const shown = (e) => getComputedStyle(e).display !== 'none' && getComputedStyle(e).visibility !== 'hidden' && e.getBoundingClientRect().height > 1;
      const hint = [...document.getElementById('hint').children].filter(shown).map((e) => e.textContent).join('');
      return {tube: box(document.getElementById('tube')), dedication: box(document.getElementById('dedication')),
              dedicationshown: shown(document.getElementById('dedication')), hint: shown(document.getElementById('hint')) ? hint : ''};
    });
    const tube = seen.tube;
    const shot = await page.screenshot({clip: {x: tube.left, y: tube.top, width: tube.width, height: tube.height}});
    await context.close();
    // The screenshot against the render, on a page of no policy.
    const judge = await browser.newPage();
    const differing = await judge.evaluate(async ({shot, sample, scale}) => {
      const pixels = async (b64) => {
        const i = new Image();
        i.src = `data:image/png;base64,${b64}`;
        await i.decode();
        const c = new OffscreenCanvas(i.width, i.height).getContext('2d');
        c.drawImage(i, 0, 0);
        return {width: i.width, height: i.height, data: c.getImageData(0, 0, i.width, i.height).data};
      };
      const got = await pixels(shot), want = await pixels(sample);
      if (got.width !== 640 * scale || got.height !== 480 * scale) return `screenshot ${got.width}x${got.height}`;
      let count = 0;
      for (let y = 0; y < got.height; y++) {
        for (let x = 0; x < got.width; x++) {
          const i = (y * got.width + x) * 4, j = (Math.floor(y / scale) * 640 + Math.floor(x / scale)) * 4;
          if (got.data[i] !== want.data[j] || got.data[i + 1] !== want.data[j + 1] || got.data[i + 2] !== want.data[j + 2]) count++;
        }
      }
      return count;
    }, {shot: shot.toString('base64'), sample, scale: c.scale});
    await judge.close();
    check(`${c.what}: the still picture, pixel for pixel at scale ${c.scale}`, differing === 0, `${differing} pixels differ`);
    check(`${c.what}: the dedication as text under it, and no line that promises a key`,
          seen.dedicationshown && seen.dedication.top >= tube.top + tube.height - 1 && seen.hint === '', JSON.stringify(seen));
  }
}

const site = makesite();
runsuite('network', site, async ({server, browser}) => {
  const show = `${server.url}/show/`;
  await noscript(browser, server, site);
  await saidatonce(browser, show);
  await slownetwork(browser, show);
  await keywaits(browser, show);
  // A server of its own, which the offline case stops and starts again.
  await offline(browser, site, await startserver(site));
});
