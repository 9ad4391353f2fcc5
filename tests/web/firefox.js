// Debian's firefox-esr driven through WebDriver BiDi, the protocol Firefox
// itself serves (playwright drives only its own patched Firefox builds). The
// WebSocket client is the one playwright-core bundles. The browser is ended
// by its pid.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const {spawn} = require('child_process');
const {ws: WebSocket} = require('playwright-core/lib/utilsBundle');

const executable = '/usr/lib/firefox-esr/firefox-esr';

// Resolves to {page, stop}: page has goto(url), evaluate(fn, arg) (as a
// playwright page's), viewport(size, ratio), press(key) and a log of what
// the page said.
async function startfirefox(preload) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'afz-firefox-'));
  // A profile that asks nothing and reports nothing.
  fs.writeFileSync(path.join(profile, 'user.js'), [
    'user_pref("browser.shell.checkDefaultBrowser", false);',
    'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
    'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
    'user_pref("app.update.disabledForTesting", true);',
  ].join('\n') + '\n');
  const child = spawn(executable, ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port', '0',
                                   '--window-size', '1280,1024'],
                      {stdio: ['ignore', 'ignore', 'pipe']});
  const ended = () => child.exitCode !== null || child.signalCode !== null;
  const stop = async () => {
    if (!ended()) child.kill();
    await new Promise((r) => (ended() ? r() : child.once('exit', r)));
    fs.rmSync(profile, {recursive: true, force: true});
  };
  try {
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('firefox-esr gave no WebDriver BiDi address in 30 s')), 30000);
      child.on('error', reject);
      child.on('exit', (code) => reject(new Error(`firefox-esr ended (${code}) before it listened`)));
      readline.createInterface({input: child.stderr}).on('line', (line) => {
        const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(line);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
    });
    const socket = new WebSocket(`${address}/session`);
    await new Promise((resolve, reject) => {
      socket.once('open', resolve);
      socket.once('error', reject);
    });
    let next = 0;
    const waiting = new Map(), log = [];
    socket.on('message', (data) => {
      const message = JSON.parse(data.toString());
      if (message.type === 'event' && message.method === 'log.entryAdded') log.push(`${message.params.level}: ${message.params.text}`);
      const call = waiting.get(message.id);
      if (!call) return;
      waiting.delete(message.id);
      if (message.type === 'error') call.reject(new Error(`${message.error}: ${message.message}`));
      else call.resolve(message.result);
    });
    const send = (method, params) => new Promise((resolve, reject) => {
      const id = ++next;
      waiting.set(id, {resolve, reject});
      socket.send(JSON.stringify({id, method, params}));
    });
    await send('session.new', {capabilities: {}});
    await send('session.subscribe', {events: ['log.entryAdded']});
    if (preload) await send('script.addPreloadScript', {functionDeclaration: preload.toString()});
    const {contexts} = await send('browsingContext.getTree', {});
    const context = contexts[0].context;
    const page = {
      log,
      goto: (url) => send('browsingContext.navigate', {context, url, wait: 'complete'}),
      async evaluate(fn, arg) {
        const result = await send('script.callFunction', {
          functionDeclaration: `async (json) => JSON.stringify(await (${fn.toString()})(JSON.parse(json)))`,
          arguments: [{type: 'string', value: JSON.stringify(arg === undefined ? null : arg)}],
          target: {context}, awaitPromise: true,
        });
        if (result.type !== 'success') throw new Error(`in the page: ${result.exceptionDetails.text}`);
        return JSON.parse(result.result.value);
      },
      // The viewport in CSS pixels and device pixels to one; null: the window's.
      viewport: (size, ratio) => send('browsingContext.setViewport', {context, viewport: size, devicePixelRatio: ratio}),
      // A WebDriver key: '\uE007' is Enter.
      press: (key) => send('input.performActions', {
        context, actions: [{type: 'key', id: 'keyboard', actions: [{type: 'keyDown', value: key}, {type: 'keyUp', value: key}]}],
      }),
    };
    const close = stop;
    return {page, stop: async () => {
      await send('browser.close', {}).catch(() => {});
      socket.close();
      await close();
    }};
  } catch (error) {
    await stop();
    throw error;
  }
}

module.exports = {startfirefox, executable};
