// A page that `af-zirud-picture page` made, in headless Chromium: the folder
// served on 127.0.0.1 and the one-file page opened from disk each show the
// picture as `af-zirud-picture render` draws it, pixel for pixel.
//   node madepage.test.js PAGEDIR SINGLE.html EXPECTED.png
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {startserver, startbrowser} = require('./browser');
const {check, summary, open, untilmatches, waitfortext, words, pngaddress} = require('./screen');

const [pagedir, single, expected] = process.argv.slice(2);
if (!pagedir || !single || !expected) {
  console.error('usage: node madepage.test.js PAGEDIR SINGLE.html EXPECTED.png');
  process.exit(2);
}
// The dedication's band scrolls over the picture's rows 457-469.
const band = {x0: 0, y0: 457, x1: 640, y1: 470};
const credits = 'Artwork: Nova R [eLM]\nCoding: Zorv [Drem]\n';

async function shows(browser, url, reference, what) {
  const run = await open(browser, url);
  const painted = await untilmatches(run.page, reference, [band], 15);
  check(`${what} shows the picture, pixel for pixel`, painted.differing === 0,
        `${painted.differing} pixels differ, first ${painted.first}`, run);
  await run.page.keyboard.press('Enter');
  const ended = await waitfortext(run.page, 5);
  const said = await words(run.page);
  check(`${what} ends on the credits at a key`, ended && said === credits, JSON.stringify(said), run);
  check(`${what} runs without a script error`, run.errors === 0, `${run.errors} errors`, run);
  await run.page.close();
}

(async () => {
  // The folder page keeps its strict policy, which lets it load images from
  // its own site only: the reference is served beside it.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'afz-madepage-'));
  fs.cpSync(pagedir, path.join(site, 'page'), {recursive: true});
  fs.copyFileSync(expected, path.join(site, 'expected.png'));
  let server = null, browser = null;
  try {
    server = await startserver(site);
    browser = await startbrowser();
    await shows(browser.browser, `${server.url}/page/`, `${server.url}/expected.png`, 'the folder page');
    await shows(browser.browser, `file://${path.resolve(single)}`, pngaddress(expected), 'the one-file page opened from disk');
  } catch (error) {
    check('the test ran to its end', false, error.stack);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
    fs.rmSync(site, {recursive: true, force: true});
  }
  process.exit(summary('made page') ? 0 : 1);
})();
