// Lighthouse 12.2.3 (pinned in this folder's package-lock.json) on the page the picture
// tool writes, served on 127.0.0.1 by the tests' server, in Debian's
// chromium: the four categories' scores on the mobile and desktop presets,
// and the audits that kept any below 100; each as the tests' server sends
// the files (plain) and gzipped at level 1, as docs/page.md's nginx block
// with Debian's default level sends them (keys with "_gzip").
//   node bench/lighthouse/lighthouse.mjs PAGEDIR
// Prints "key value" lines. chrome-launcher starts its own browser and ends
// it by its pid.
import {createRequire} from 'module';
import path from 'path';
import {fileURLToPath} from 'url';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import * as chromelauncher from 'chrome-launcher';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const {startserver} = require(path.join(here, '..', '..', 'tests', 'web', 'browser.js'));

const [pagedir] = process.argv.slice(2);
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

// What held a category below 100: its audits that weigh and did not pass.
function shortfalls(result, category) {
  return result.categories[category].auditRefs
      .filter((ref) => ref.weight > 0 && result.audits[ref.id].score !== null && result.audits[ref.id].score < 1)
      .map((ref) => `${ref.id} ${result.audits[ref.id].score}`);
}

let server = null, chrome = null;
try {
  server = await startserver(pagedir);
  const flags = ['--headless=new', '--disable-background-networking', '--disable-component-update', '--no-first-run'];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid() === 0) flags.push('--no-sandbox');
  chrome = await chromelauncher.launch({chromePath: '/usr/lib/chromium/chromium', chromeFlags: flags});
  const runs = [['mobile', undefined, '/'], ['desktop', desktop, '/'], ['mobile_gzip', undefined, '/gzip/'],
                ['desktop_gzip', desktop, '/gzip/']];
  for (const [preset, config, served] of runs) {
    const run = await lighthouse(`${server.url}${served}`, {port: chrome.port, output: 'json', logLevel: 'error',
                                                           onlyCategories: categories}, config);
    const result = run.lhr;
    console.log(`${preset}_scores ${categories.map((c) => `${c} ${Math.round(result.categories[c].score * 100)}`).join(', ')}`);
    const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift',
                     'speed-index'];
    console.log(`${preset}_metrics ${metrics.map((m) => `${m} ${result.audits[m].displayValue}`).join(', ')}`);
    // What the largest paint was, and what kept the main thread.
    const lcp = result.audits['largest-contentful-paint-element'];
    const element = lcp && lcp.details && lcp.details.items && lcp.details.items[0] && lcp.details.items[0].items ?
        lcp.details.items[0].items[0].node.snippet : 'unknown';
    console.log(`${preset}_lcp_element ${element}`);
    const tasks = result.audits['long-tasks'];
    console.log(`${preset}_long_tasks ${tasks && tasks.details ? tasks.details.items.map((t) =>
      `${String(t.url).split('/').pop()} at ${Math.round(t.startTime)} ms for ${Math.round(t.duration)} ms`).join(', ') : 'none'}`);
    const held = categories.flatMap((c) => shortfalls(result, c).map((s) => `${c}: ${s}`));
    console.log(`${preset}_shortfalls ${held.length > 0 ? held.join('; ') : 'none'}`);
  }
} finally {
  if (chrome) chrome.kill();
  if (server) server.stop();
}
