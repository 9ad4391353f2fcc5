// Debian's chromium driven by playwright-core, with nothing downloaded, and
// the page's static server; both are ended by their pids.
'use strict';
const {spawn} = require('child_process');
const readline = require('readline');
const fs = require('fs');
const path = require('path');

const executablePath = '/usr/lib/chromium/chromium';

// Without the browser or its driver a test fails at once, in one line naming
// what is missing (./test.sh installs both), rather than somewhere inside.
const missing = [];
if (!fs.existsSync(executablePath)) missing.push('chromium');
try {
  require.resolve('playwright-core');
} catch {
  missing.push('playwright-core (npm ci)');
}
if (missing.length > 0) {
  console.log(`FAIL: ${path.basename(process.argv[1])} needs ${missing.join(' ')}: not installed here (./test.sh installs them)`);
  process.exit(1);
}
const {chromium} = require('playwright-core');

// The server on ROOT (ELSEWHERE: where its /redirect/ answers point; PORT:
// one it listened on before, for the same origin again); resolves to
// {url, port, pid, stop}.
function startserver(root, elsewhere, port) {
  const args = [`${__dirname}/server.js`, root, elsewhere || '', ...(port ? [String(port)] : [])];
  const child = spawn(process.execPath, args, {stdio: ['ignore', 'pipe', 'inherit']});
  // Stopped, it has let its port go once it has ended.
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened`)));
    readline.createInterface({input: child.stdout}).once('line', (line) => {
      const port = /^port (\d+)$/.exec(line);
      if (!port) return reject(new Error(`the server said "${line}"`));
      resolve({url: `http://127.0.0.1:${port[1]}`, port: Number(port[1]), pid: child.pid, stop: () => {
        end(child);
        return exited;
      }});
    });
  });
}

// Ends a process we started, by its pid, unless it has ended already (its
// pid may then be another's).
function end(child) {
  if (child.exitCode === null && child.signalCode === null) child.kill();
}

// A headless browser of its own, with a fresh profile that playwright makes
// and removes; resolves to {browser, pid, stop}.
async function startbrowser() {
  const args = ['--disable-background-networking', '--disable-component-update', '--no-first-run'];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid() === 0) args.push('--no-sandbox');
  // The driver's socket on the loopback address itself: a bare system may have
  // no name for it.
  const server = await chromium.launchServer({executablePath, args, headless: true, host: '127.0.0.1'});
  const child = server.process();
  let browser;
  try {
    browser = await chromium.connect(server.wsEndpoint());
  } catch (error) {
    // A browser we cannot drive must not outlive the test (nor keep it waiting).
    await server.close().catch(() => {});
    end(child);
    throw error;
  }
  const stop = async () => {
    await browser.close().catch(() => {});
    await server.close().catch(() => {});
    end(child);
  };
  return {browser, pid: child.pid, stop};
}

module.exports = {startserver, startbrowser};
