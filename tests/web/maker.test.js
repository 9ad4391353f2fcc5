// The maker against the picture tool, case by case (maker.sh made the table
// and the tool's own output): the picture, the page folder's zip and the
// one-file page the maker makes in the browser are byte for byte the tool's,
// and its notes are the tool's lines.
//   node maker.test.js chromium|firefox MAKERDIR WORK
'use strict';
const fs = require('fs');
const path = require('path');
const {startserver, startbrowser} = require('./browser');
const {startfirefox} = require('./firefox');
const {check, summary} = require('./screen');
const {blobrecorder, makeinpage, unzip, folderfiles, differences} = require('./makerpage');

const [which, makerdir, work] = process.argv.slice(2);
if (!['chromium', 'firefox'].includes(which) || !makerdir || !work) {
  console.error('usage: node maker.test.js chromium|firefox MAKERDIR WORK');
  process.exit(2);
}

async function driver() {
  if (which === 'firefox') {
    const {page, stop} = await startfirefox(blobrecorder);
    return {page, stop, log: page.log};
  }
  const browser = await startbrowser();
  const page = await browser.browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.addInitScript(blobrecorder);
  return {page, stop: browser.stop, log};
}

(async () => {
  let server = null, browser = null;
  try {
    server = await startserver(makerdir);
    browser = await driver();
    await browser.page.goto(`${server.url}/`);
    const cases = fs.readFileSync(path.join(work, 'cases.txt'), 'utf8').split('\n').filter(Boolean);
    for (const line of cases) {
      const [name, file, ...options] = line.split(' ');
      const expected = path.join(work, 'expected', name);
      const bytes = fs.readFileSync(path.join(work, 'in', file)).toString('base64');
      const made = await browser.page.evaluate(makeinpage, {name: file, bytes, options: options.join(' '),
                                                            take: ['folder', 'single']});
      const what = `${which}: ${name} (${[file, ...options].join(' ')})`;
      if (made.reason) {
        check(`${what} is made`, false, made.reason, browser);
        continue;
      }
      const picture = Buffer.from(made.picture, 'base64');
      check(`${what}: the picture is the tool's, byte for byte`,
            picture.equals(fs.readFileSync(path.join(expected, 'af-zirud.000'))), `${picture.length} bytes differ`);
      const folder = new Map([...unzip(Buffer.from(made.folder, 'base64'))].map(([n, b]) => [n.replace(/^af-zirud-page\//, ''), b]));
      const differ = differences(folder, folderfiles(path.join(expected, 'page')));
      check(`${what}: the zip holds the tool's page folder, byte for byte`, differ === '', differ);
      check(`${what}: the one-file page is the tool's, byte for byte`,
            Buffer.from(made.single, 'base64').equals(fs.readFileSync(path.join(expected, 'single.html'))));
      const notes = fs.readFileSync(path.join(expected, 'notes'), 'utf8').split('\n').filter(Boolean)
                        .map((l) => l.replace(`af-zirud-picture: in/${file}: `, '')).join('\n');
      check(`${what}: the notes are the tool's`, made.notes.trim() === notes, JSON.stringify([made.notes, notes]));
    }
  } catch (error) {
    check(`${which}: the test ran to its end`, false, error.stack, browser);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
  }
  process.exit(summary(`maker in ${which}`) ? 0 : 1);
})();
