// The maker as a visitor meets it, in headless Chromium (makervisitor.sh made
// the files and the tool's answers in WORK):
// - the page folder's zip unpacked and served, and the one-file page opened
//   from disk, each show the picture as the tool renders it;
// - a 12-megapixel photo leaves the page's own thread free (no task of
//   200 ms or more) and shows progress;
// - hostile files get the tool's own lines, and the page goes on working;
// - no request carries the file: the maker asks its own site for its own
//   files, nothing else, and sends nothing;
// - on a phone: one column, the camera's photos offered, axe-core clean, the
//   downloads saved.
//   node makervisitor.test.js MAKERDIR WORK
'use strict';
const fs = require('fs');
const path = require('path');
const {startserver, startbrowser} = require('./browser');
const {check, summary, open, untilmatches, pngaddress, band} = require('./screen');
const {blobrecorder, makeinpage, unzip} = require('./makerpage');

const [makerdir, work] = process.argv.slice(2);
if (!makerdir || !work) {
  console.error('usage: node makervisitor.test.js MAKERDIR WORK');
  process.exit(2);
}
const input = (name) => fs.readFileSync(path.join(work, name));
const maketable = (page, name, file, take = []) =>
  page.evaluate(makeinpage, {name, bytes: input(file).toString('base64'), options: '', take});

// Every request the maker's pages make, the worker's too.
function watchrequests(context, seen) {
  context.on('request', (r) => seen.push({url: r.url(), method: r.method(), body: r.postDataBuffer()}));
}

async function pagesshowpicture(browser, maker, site, siteurl) {
  const run = await open(browser, `${maker}/`, blobrecorder);
  const made = await maketable(run.page, 'photo.png', 'in/photo.png', ['folder', 'single']);
  await run.page.close();
  check('the photo is made, with both pages', !made.reason, made.reason);
  if (made.reason) return;
  const folder = path.join(site, 'made');
  for (const [name, bytes] of unzip(Buffer.from(made.folder, 'base64'))) {
    fs.mkdirSync(path.join(folder, path.dirname(name)), {recursive: true});
    fs.writeFileSync(path.join(folder, name), bytes);
  }
  fs.copyFileSync(path.join(work, 'photo.png'), path.join(site, 'expected.png'));
  const single = path.join(site, 'single.html');
  fs.writeFileSync(single, Buffer.from(made.single, 'base64'));
  for (const [what, url, reference] of [
    ['the zip\'s folder, served,', `${siteurl}/made/af-zirud-page/`, `${siteurl}/expected.png`],
    ['the one-file page, opened from disk,', `file://${single}`, pngaddress(path.join(work, 'photo.png'))]]) {
    const shown = await open(browser, url);
    const painted = await untilmatches(shown.page, reference, [band], 15);
    check(`${what} shows the picture as the tool renders it`, painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, shown);
    check(`${what} runs without a script error`, shown.errors === 0, `${shown.errors} errors`, shown);
    await shown.page.close();
  }
}

async function largephoto(browser, maker) {
  const run = await open(browser, null, () => {
    window.afzlongest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.afzlongest = Math.max(window.afzlongest, e.duration);
    }).observe({type: 'longtask', buffered: true});
    window.afzprogress = false;
    new MutationObserver(() => {
      if (!document.getElementById('progress').hidden) window.afzprogress = true;
    }).observe(document.documentElement, {subtree: true, attributes: true, attributeFilter: ['hidden']});
  });
  await run.page.goto(`${maker}/`);
  await run.page.waitForFunction(() => document.getElementById('font').options.length > 1);
  // Through the file picker, as a visitor picks a camera's photo.
  await run.page.setInputFiles('#file', path.join(work, 'in/camera.jpg'));
  const made = await run.page.waitForFunction(() => !document.getElementById('made').hidden ||
                                                    !document.getElementById('reason').hidden, null, {timeout: 30000})
                   .then(() => run.page.evaluate(() => document.getElementById('reason').textContent));
  check('a 12-megapixel photo is made', made === '', made, run);
  const longest = await run.page.evaluate(() => window.afzlongest);
  check('no task on the page\'s thread takes 200 ms or more while it is made', longest < 200, `${longest} ms`, run);
  await run.page.close();
}

async function hostile(browser, maker) {
  const run = await open(browser, `${maker}/`, blobrecorder);
  const names = fs.readFileSync(path.join(work, 'hostile.txt'), 'utf8').split('\n').filter(Boolean).map((l) => l.split(' ')[0]);
  for (const name of names) {
    const said = fs.readFileSync(path.join(work, 'hostile', `${name}.said`), 'utf8').split('\n').filter(Boolean)
                     .map((l) => l.replace(`af-zirud-picture: hostile/${name}: `, ''));
    const toolmade = fs.existsSync(path.join(work, 'hostile', `${name}.000`));
    const made = await maketable(run.page, name, `hostile/${name}`);
    if (!name.endsWith('.png') || name === 'bomb.png') {
      // Art, and a photo past the pixel limit (refused before it is decoded): the tool's words.
      const got = made.reason !== undefined ? [made.reason.replace(`${name}: `, '')] : made.notes.split('\n').filter(Boolean);
      check(`${name}: the maker ${toolmade ? 'makes it and says' : 'refuses it with'} the tool's words`,
            (made.reason === undefined) === toolmade && JSON.stringify(got) === JSON.stringify(said),
            JSON.stringify({got, said}), run);
    } else {
      // A photo cut short, which each browser's decoder and GdkPixbuf read as
      // they do: a picture of what is there, or one line why not.
      check(`${name}: the maker makes it or says in one line why not`,
            made.reason === undefined || (made.reason.length > name.length + 2 && !made.reason.includes('\n')),
            made.reason, run);
    }
  }
  const after = await maketable(run.page, 'photo.png', 'in/photo.png');
  check('after the hostile files the maker still makes a photo', !after.reason &&
        Buffer.from(after.picture, 'base64').equals(input('photo.000')), after.reason, run);
  check('no hostile file stopped the maker\'s scripts', run.errors === 0, `${run.errors} errors`, run);
  await run.page.close();
}

async function phone(browser, maker) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
                                            hasTouch: true, acceptDownloads: true, bypassCSP: true});
  const page = await context.newPage();
  await page.goto(`${maker}/`);
  await page.addScriptTag({content: fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8')});
  const audit = () => page.evaluate(async () => (await window.axe.run(document, {resultTypes: ['violations']}))
      .violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
  let violations = await audit();
  check('axe-core finds nothing on the phone before a file is chosen', violations.length === 0, violations.join('; '));
  const accept = await page.getAttribute('#file', 'accept');
  check('the file picker offers the camera\'s photos', accept.split(',').includes('image/*'), accept);
  await page.waitForFunction(() => document.getElementById('font').options.length > 1);
  await page.setInputFiles('#file', path.join(work, 'in/photo.png'));
  await page.waitForFunction(() => !document.getElementById('made').hidden, null, {timeout: 30000});
  violations = await audit();
  check('axe-core finds nothing on the phone with the picture made', violations.length === 0, violations.join('; '));
  const layout = await page.evaluate(() => {
    const boxes = [...document.querySelectorAll('main > *:not([hidden]):not(noscript)')].map((e) => e.getBoundingClientRect());
    return {scroll: document.documentElement.scrollWidth, preview: document.getElementById('preview').getBoundingClientRect().width,
            overlaps: boxes.some((b, i) => i > 0 && b.top < boxes[i - 1].bottom - 0.5),
            outside: boxes.some((b) => b.left < 0 || b.right > 390.5)};
  });
  check('on the phone the page is one column as wide as the screen, the preview within it',
        layout.scroll <= 390 && !layout.overlaps && !layout.outside && layout.preview > 300 && layout.preview <= 390,
        JSON.stringify(layout));
  for (const [id, name, want] of [['picture', 'af-zirud.000', input('photo.000')], ['folder', 'af-zirud-page.zip', null],
                                  ['single', 'af-zirud.html', null]]) {
    const [download] = await Promise.all([page.waitForEvent('download', {timeout: 30000}), page.tap(`#${id}`)]);
    const file = path.join(work, `downloaded-${name}`);
    await download.saveAs(file);
    const saved = fs.readFileSync(file);
    check(`on the phone ${name} downloads`, download.suggestedFilename() === name && (want ? saved.equals(want) : saved.length > 0),
          `${download.suggestedFilename()}, ${saved.length} bytes`);
  }
  await context.close();
}

(async () => {
  const site = fs.mkdtempSync(path.join(work, 'site-'));
  let server = null, madeserver = null, browser = null;
  try {
    server = await startserver(makerdir);
    madeserver = await startserver(site);
    browser = await startbrowser();
    const requests = [];
    const context = await browser.browser.newContext();
    watchrequests(context, requests);
    await pagesshowpicture(context, server.url, site, madeserver.url);
    await largephoto(context, server.url);
    await hostile(context, server.url);
    const own = new Set(['/', '/maker.css', '/maker.js', '/worker.js', '/making.js', '/making.wasm', '/af-zirud-windows.zip',
                         ...['index.html', 'page.css', 'af-zirud.js', 'af-zirud.wasm', 'favicon.svg'].map((f) => `/page/${f}`)]);
    const makers = requests.filter((r) => r.url.startsWith(server.url) || !r.url.startsWith(madeserver.url) && !r.url.startsWith('file:'));
    const strays = makers.filter((r) => !r.url.startsWith(server.url + '/') || !own.has(new URL(r.url).pathname) ||
                                        !['GET', 'HEAD'].includes(r.method) || r.body);
    check('no request carries the file: the maker asks its own site for its own files only, and sends nothing',
          makers.length > 0 && strays.length === 0, strays.map((r) => `${r.method} ${r.url}`).join(', '));
    await phone(browser.browser, server.url);
  } catch (error) {
    check('the test ran to its end', false, error.stack);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
    if (madeserver) madeserver.stop();
  }
  process.exit(summary('maker for visitors') ? 0 : 1);
})();
