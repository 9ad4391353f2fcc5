// A page that `af-zirud-picture page` made, in Debian's firefox-esr: the
// folder served on 127.0.0.1 and the one-file page opened from disk each
// show the picture as `af-zirud-picture render` draws it, and end on the
// credits at a key.
//   node firefox.test.js PAGEDIR SINGLE.html EXPECTED.png
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {startserver} = require('./browser');
const {startfirefox} = require('./firefox');
const {check, summary, untilmatches, pngaddress, screenreader} = require('./screen');

const [pagedir, single, expected] = process.argv.slice(2);
if (!pagedir || !single || !expected) {
  console.error('usage: node firefox.test.js PAGEDIR SINGLE.html EXPECTED.png');
  process.exit(2);
}
const band = {x0: 0, y0: 457, x1: 640, y1: 470};
const credits = 'Artwork: Nova R [eLM]\nCoding: Zorv [Drem]\n';

async function shows(page, url, reference, what) {
  await page.goto(url);
  const painted = await untilmatches(page, reference, [band], 15);
  check(`firefox-esr: ${what} shows the picture, pixel for pixel`, painted.differing === 0,
        `${painted.differing} pixels differ, first ${painted.first}`, page);
  await page.press('\uE007');
  let said = null;
  for (let i = 0; i < 50 && said === null; i++) {
    said = await page.evaluate(() => document.getElementById('tube').hasAttribute('data-ended') ?
                               document.getElementById('words').textContent : null);
    if (said === null) await new Promise((r) => setTimeout(r, 100));
  }
  check(`firefox-esr: ${what} ends on the credits at a key`, said === credits, JSON.stringify(said), page);
}

// What firefox-esr sees of the page as a visitor meets it: on a phone the
// screen spans the narrow side, the line under it says how to go on, and the
// one-file page's own policy lets it fetch nothing.
async function visitor(page, folder, single, elsewhere) {
  await page.viewport({width: 390, height: 844}, 3);
  await page.goto(folder);
  const seen = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const line = document.getElementById('hint');
    return {width: r.width, height: r.height, hint: line.getBoundingClientRect().height > 0 ? line.textContent : '',
            heading: document.querySelector('main h1') !== null};
  });
  check('firefox-esr: on a 390x844 phone the screen spans its width, and the line under it says how to go on',
        seen.width >= 0.95 * 390 && Math.abs(seen.width * 3 - seen.height * 4) < 1 && seen.hint.includes('A key or a tap ends the show.') &&
        seen.heading, JSON.stringify(seen), page);
  await page.viewport(null, null);
  await page.goto(single);
  const fetched = await page.evaluate((url) => fetch(url).then(() => true, () => false), elsewhere);
  check('firefox-esr: the one-file page\'s own policy lets it fetch nothing', fetched === false, '', page);
}

(async () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'afz-firefox-site-'));
  fs.cpSync(pagedir, path.join(site, 'page'), {recursive: true});
  fs.copyFileSync(expected, path.join(site, 'expected.png'));
  let server = null, firefox = null;
  try {
    server = await startserver(site);
    firefox = await startfirefox(screenreader);
    await shows(firefox.page, `${server.url}/page/`, `${server.url}/expected.png`, 'the folder page');
    await shows(firefox.page, `file://${path.resolve(single)}`, pngaddress(expected), 'the one-file page opened from disk');
    await visitor(firefox.page, `${server.url}/page/`, `file://${path.resolve(single)}`, `${server.url}/expected.png`);
  } catch (error) {
    check('firefox-esr: the test ran to its end', false, error.stack);
  } finally {
    if (firefox) await firefox.stop();
    if (server) server.stop();
    fs.rmSync(site, {recursive: true, force: true});
  }
  process.exit(summary('firefox-esr') ? 0 : 1);
})();
