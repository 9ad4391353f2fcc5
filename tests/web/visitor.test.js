// The page as a visitor meets it, in headless Chromium: on a phone from a
// shared link, with the browser's own keys, under reduced motion, read by
// axe-core, with a late script, under a policy that refuses WebAssembly, and
// the one-file page's own policy. The folder and the one-file page are the
// picture tool's, around the sample of PAGEDIR (what ./web.sh built):
//   node visitor.test.js PAGEDIR AF-ZIRUD-PICTURE
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {startserver, startbrowser} = require('./browser');
const {check, summary, open, untilmatches, waitfortext, pressprevented, band, dedicationshown} = require('./screen');

const [pagedir, tool] = process.argv.slice(2);
if (!pagedir || !tool) {
  console.error('usage: node visitor.test.js PAGEDIR AF-ZIRUD-PICTURE');
  process.exit(2);
}

// Phones as their browsers report them: CSS pixels and device pixels to one.
const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const phoneonside = {...phone, viewport: {width: 844, height: 390}};
const hint = 'A key or a tap ends the show.';

function makesite() {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'afz-visitor-'));
  const sample = path.join(pagedir, 'af-zirud.000');
  execFileSync(tool, ['page', sample, path.join(site, 'show')]);
  execFileSync(tool, ['page', '--title', 'Amber Falcon <1970-2024>', sample, path.join(site, 'titled')]);
  execFileSync(tool, ['page', '--single', sample, path.join(site, 'single.html')]);
  execFileSync(tool, ['render', sample, path.join(site, 'sample.png')]);
  return site;
}

const box = (page, id) => page.evaluate((id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height};
}, id);

const ended = (page) => page.evaluate(() => document.getElementById('tube').hasAttribute('data-ended'));

// The text of the page's line under the screen, as seen, and its contrast.
const hintline = (page) => page.evaluate(() => {
  const line = document.getElementById('hint');
  const shown = [...line.children].find((span) => getComputedStyle(span).display !== 'none');
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const fore = luminance(getComputedStyle(line).color), back = luminance(getComputedStyle(document.body).backgroundColor);
  const r = line.getBoundingClientRect();
  return {text: shown ? shown.textContent : '', visible: getComputedStyle(line).visibility === 'visible' && r.height > 0,
          contrast: (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05)};
});

// The screen on phones and a desktop: on a phone it spans at least 95% of
// the narrow side, upright and on its side; a desktop keeps a whole CSS
// scale. The pixels are the picture's at every size.
async function boxes(browser, show, site) {
  const cases = [
    {what: 'a phone, upright', options: phone, fills: (b) => b.width >= 0.95 * 390},
    {what: 'a phone, on its side', options: phoneonside, fills: (b) => b.height >= 0.95 * 390},
    {what: 'a desktop', options: {}, fills: (b) => b.width === 1280 && b.height === 960},
  ];
  for (const c of cases) {
    const run = await open(browser, show, null, c.options);
    const {page} = run;
    const painted = await untilmatches(page, `${show}../sample.png`, [band], 10);
    const b = await box(page, 'screen');
    check(`${c.what}: the screen's box (${b.width.toFixed(1)}x${b.height.toFixed(1)} CSS px)`,
          c.fills(b) && Math.abs(b.width * 3 - b.height * 4) < 1, JSON.stringify(b), run);
    check(`${c.what}: the screen shows the picture, pixel for pixel`, painted.differing === 0,
          `${painted.differing} pixels differ, first ${painted.first}`, run);
    const line = await hintline(page);
    check(`${c.what}: the line under the screen says how to go on, readable (${line.contrast.toFixed(1)}:1)`,
          line.visible && line.text === hint && line.contrast >= 4.5, JSON.stringify(line), run);
    if (c.options.hasTouch) {
      // A tap on the black beside the screen, below it on a phone upright.
      await dedicationshown(page);
      const s = await box(page, 'screen'), view = c.options.viewport;
      const x = s.left > 20 ? s.left / 2 : view.width / 2, y = s.left > 20 ? view.height / 2 : (s.top + s.height + view.height - 18) / 2;
      await page.touchscreen.tap(x, y);
      check(`${c.what}: a tap on the black around the screen ends the show`, await waitfortext(page, 5),
            `tapped at ${x},${y}; screen at ${JSON.stringify(s)}`, run);
    }
    await page.close();
  }
}

// The browser's keys pass to the browser, and the show runs on; the show's
// keys stay the show's.
async function browserkeys(browser, show) {
  const run = await open(browser, show);
  const {page} = run;
  await dedicationshown(page);
  // Every letter, digit and function key with Ctrl, with Alt, with both
  // and with Meta, but the show's own break (Ctrl+C); the function keys of
  // help, find, reload, the address bar, caret browsing and the developer
  // tools alone; zoom, tabs and history.
  const letters = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].map((l) => `Key${l}`), digits = [...'0123456789'].map((d) => `Digit${d}`);
  const fkeys = Array.from({length: 12}, (_, i) => `F${i + 1}`);
  const keys = ['F1', 'F3', 'F5', 'F6', 'F7', 'F12', 'Control+Equal', 'Control+Minus', 'Control+PageDown', 'Control+Tab',
                'Alt+ArrowLeft', 'Alt+ArrowRight', 'Control+Shift+Delete', 'Meta+ArrowLeft', 'Meta+Shift+z'];
  for (const code of [...letters, ...digits, ...fkeys]) {
    for (const held of ['Control', 'Alt', 'Control+Shift', 'Alt+Shift', 'Meta']) {
      if (held === 'Control' && code === 'KeyC') continue;
      keys.push(`${held}+${code}`);
    }
  }
  // Each pressed away from the page's own handling, so that a reload (were
  // one to happen) does not hide the next key's answer.
  const prevented = [];
  for (const key of keys) if (await pressprevented(page, key) !== false) prevented.push(key);
  check('the browser\'s own keys are not prevented', prevented.length === 0, `prevented: ${prevented.join(' ')}`, run);
  check('and none of them is the show\'s: the show runs on', !(await ended(page)) && await dedicationshown(page), '', run);
  check('a key of the show\'s is still taken', await pressprevented(page, 'x') === true, '', run);
  check('and ends the show', await waitfortext(page, 5), '', run);
  await page.close();
  // The show's own keys with Ctrl and Alt stay the show's.
  for (const [key, what] of [['Control+KeyC', 'Ctrl+C, the break'], ['Alt+Enter', 'Alt+Enter, full screen'],
                             ['Control+Pause', 'Ctrl+Break']]) {
    const again = await open(browser, show);
    await dedicationshown(again.page);
    const taken = await pressprevented(again.page, key);
    check(`${what} is the show's`, taken === true, `prevented: ${taken}`, again);
    await again.page.close();
  }
}

// axe-core, every rule it runs by default (best practices among them), at
// each stage: the picture painting, the dedication scrolling, the credits.
async function axe(browser, show) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const run = await open(browser, null, null, {bypassCSP: true});
  const {page} = run;
  // The picture arrives slowly, so that its painting is seen.
  await page.goto(`${show}?picture=${encodeURIComponent('/slow/show/af-zirud.000')}`);
  await page.addScriptTag({content: source});
  const audit = () => page.evaluate(async () => {
    const result = await window.axe.run(document, {resultTypes: ['violations']});
    return result.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
  const stages = [
    ['while the picture paints', async () => true],
    ['while the dedication scrolls', () => dedicationshown(page)],
    ['on the credits', async () => {
      await page.keyboard.press('Enter');
      return waitfortext(page, 5);
    }],
  ];
  for (const [stage, reach] of stages) {
    const reached = await reach();
    const violations = await audit();
    check(`axe-core finds nothing ${stage}`, reached && violations.length === 0, violations.join('; '), run);
  }
  await page.close();
}

// The tags a shared link previews with, and what they point at.
async function preview(browser, base, site) {
  const run = await open(browser, `${base}/show/`);
  const {page} = run;
  const tags = await page.evaluate(() => {
    const meta = (key) => {
      const m = document.querySelector(`meta[property="${key}"], meta[name="${key}"]`);
      return m ? m.content : null;
    };
    const keys = ['description', 'theme-color', 'og:title', 'og:description', 'og:type', 'og:image', 'og:image:width',
                  'og:image:height', 'og:image:alt', 'twitter:card', 'twitter:image:alt'];
    const link = (rel) => document.querySelector(`link[rel="${rel}"]`) ? document.querySelector(`link[rel="${rel}"]`).href : null;
    const icon = document.querySelector('link[rel="icon"]');
    return {...Object.fromEntries(keys.map((k) => [k, meta(k)])), icon: icon ? icon.href : null,
            touchicon: link('apple-touch-icon'), manifest: link('manifest'),
            heading: document.querySelector('main h1') ? document.querySelector('main h1').textContent : null,
            dedication: document.getElementById('dedication').textContent};
  });
  const missing = Object.entries(tags).filter(([, v]) => !v).map(([k]) => k);
  check('the page carries its description, preview tags, theme colour, icon and heading', missing.length === 0,
        `missing ${missing.join(' ')}`, run);
  check('the description is the dedication', tags.description === tags.dedication &&
        tags.description.startsWith('THIS ANSI PORTFOLIO') && tags['og:description'] === tags.description,
        JSON.stringify(tags), run);
  check('twitter:card is summary_large_image, og:image 1200x630 named by its hash, with its words for both',
        tags['twitter:card'] === 'summary_large_image' && tags['og:image:width'] === '1200' &&
        tags['og:image:height'] === '630' && /^preview\.[0-9a-f]{16}\.png$/.test(tags['og:image']) &&
        tags['twitter:image:alt'] === tags['og:image:alt'], JSON.stringify(tags), run);
  // The preview against the tool's render: the picture at scale 1 in the
  // middle, black around it; the home-screen icon 180x180; the manifest.
  const loads = await page.evaluate(async ({image, icon, touchicon, manifest, sample}) => {
    const load = async (url) => {
      const response = await fetch(url);
      const bytes = new Uint8Array(await response.arrayBuffer());
      return {status: response.status, type: response.headers.get('content-type'), bytes: bytes.length};
    };
    const pixels = async (url) => {
      const i = new Image();
      i.src = url;
      await i.decode();
      const c = new OffscreenCanvas(i.width, i.height).getContext('2d');
      c.drawImage(i, 0, 0);
      return {width: i.width, height: i.height, data: c.getImageData(0, 0, i.width, i.height).data};
    };
    const preview = await pixels(new URL(image, document.baseURI)), want = await pixels(sample);
    let differing = 0;
    for (let y = 0; y < preview.height; y++) {
      for (let x = 0; x < preview.width; x++) {
        const inside = x >= 280 && x < 920 && y >= 75 && y < 555;
        const i = (y * preview.width + x) * 4, j = ((y - 75) * 640 + x - 280) * 4;
        for (let k = 0; k < 3; k++) if (preview.data[i + k] !== (inside ? want.data[j + k] : 0)) differing++;
      }
    }
    const touch = await pixels(touchicon);
    const app = await (await fetch(manifest)).json();
    // Each PNG icon the manifest names, at the size it says.
    const appicons = await Promise.all(app.icons.filter((i) => i.type === 'image/png').map(async (i) => {
      const drawn = await pixels(new URL(i.src, new URL(manifest, document.baseURI)));
      return {sizes: i.sizes, drawn: `${drawn.width}x${drawn.height}`};
    }));
    return {image: {...(await load(new URL(image, document.baseURI))), width: preview.width, height: preview.height, differing},
            icon: await load(icon), touch: {width: touch.width, height: touch.height}, app, appicons};
  }, {image: tags['og:image'], icon: tags.icon, touchicon: tags.touchicon, manifest: tags.manifest,
      sample: `${base}/sample.png`});
  check('og:image loads: 1200x630, the picture as render draws it in the middle, on black',
        loads.image.status === 200 && loads.image.type === 'image/png' && loads.image.width === 1200 &&
        loads.image.height === 630 && loads.image.differing === 0, JSON.stringify(loads.image), run);
  check('the home-screen icon is a 180x180 PNG beside the SVG one', loads.touch.width === 180 && loads.touch.height === 180,
        JSON.stringify(loads.touch), run);
  check('the manifest names the memorial, with its icons, on black',
        loads.app.name === 'af-zirud' && loads.app.theme_color === '#000000' && loads.app.background_color === '#000000' &&
        loads.app.icons.some((i) => i.type === 'image/png' && i.sizes === '180x180') &&
        loads.app.icons.some((i) => i.type === 'image/svg+xml'), JSON.stringify(loads.app), run);
  // What Chrome asks of an app before it offers to install it.
  check('the manifest\'s PNG icons load at the sizes it names, 192x192 and 512x512 among them',
        ['192x192', '512x512'].every((s) => loads.appicons.some((i) => i.sizes === s)) &&
        loads.appicons.every((i) => i.sizes === i.drawn), JSON.stringify(loads.appicons), run);
  check('the favicon loads', loads.icon.status === 200 && loads.icon.type === 'image/svg+xml' && loads.icon.bytes > 0,
        `${loads.icon.status} ${loads.icon.type}`, run);
  const names = run.requests.map((u) => u.slice(`${base}/show/`.length));
  check('the script and the WebAssembly go by the hash of their content',
        names.some((n) => /^af-zirud\.[0-9a-f]{16}\.js$/.test(n)) && names.some((n) => /^af-zirud\.[0-9a-f]{16}\.wasm$/.test(n)),
        names.join(' '), run);
  await page.close();
}

// The layout shift, on a phone, with the script 800 ms late.
async function layoutshift(browser, show) {
  for (const [what, options] of [['a phone', phone], ['a desktop', {}]]) {
    const run = await open(browser, null, () => {
      window.afzshift = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.afzshift += entry.value;
      }).observe({type: 'layout-shift', buffered: true});
    }, options);
    const {page} = run;
    await page.route(/\.js$/, async (route) => {
      await new Promise((r) => setTimeout(r, 800));
      await route.continue();
    });
    await page.goto(show);
    await untilmatches(page, `${show}../sample.png`, [band], 10);
    const shift = await page.evaluate(() => window.afzshift);
    check(`${what}, the script 800 ms late: the layout shift is under 0.01`, shift < 0.01, `${shift}`, run);
    await page.close();
  }
}

// Reduced motion: nothing moves until a tap or a key, the page's own
// gesture, which the show does not take as a keystroke.
async function reducedmotion(browser, show) {
  for (const [what, go] of [['a tap', (page) => page.touchscreen.tap(195, 300)], ['a key', (page) => page.keyboard.press('Enter')]]) {
    const run = await open(browser, show, null, {...phone, reducedMotion: 'reduce'});
    const {page} = run;
    const painted = await page.waitForFunction(() => window.afzscreen(0, 0, 640, 480).some((v, i) => i % 4 !== 3 && v !== 0),
                                               null, {timeout: 2000}).then(() => true, () => false);
    const still = await page.evaluate(() => {
      const visible = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return r.width > 10 && r.height > 10;
      };
      return {dedication: visible('dedication'), start: visible('start')};
    });
    check(`reduced motion: for 2 s nothing paints, the dedication and a way to start are shown`,
          !painted && still.dedication && still.start, JSON.stringify({painted, ...still}), run);
    const line = await hintline(page);
    check('reduced motion: the line under the screen says what starts it',
          line.visible && /starts it/.test(line.text) && line.contrast >= 4.5, JSON.stringify(line), run);
    await go(page);
    const shown = await dedicationshown(page);
    check(`reduced motion: ${what} starts the show, and is no keystroke for it (the dedication stays)`,
          shown && !(await ended(page)), `dedication ${shown}`, run);
    await page.close();
  }
}

// Reduced motion: a keyboard's Tab moves to the button and the show waits
// on. Forced colours: the button keeps a border. A page made with --title
// says the memorial's name in the tab, the heading, the link's title and
// the canvas's label, and a screen reader meets the dedication once.
async function focusandname(browser, base) {
  {
    const run = await open(browser, `${base}/show/`, null, {reducedMotion: 'reduce'});
    const {page} = run;
    const started = () => page.evaluate(() => document.querySelector('main').classList.contains('started'));
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check('reduced motion: Tab moves to the button, and the show waits on', focused === 'start' && !(await started()),
          `focus on ${focused}`, run);
    await page.keyboard.press('Enter');
    check('reduced motion: Enter on the button starts the show', await started(), '', run);
    await page.close();
  }
  {
    const run = await open(browser, `${base}/show/`, null, {reducedMotion: 'reduce', forcedColors: 'active'});
    const border = await run.page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('start'));
      return {width: s.borderTopWidth, style: s.borderTopStyle, color: s.borderTopColor, background: s.backgroundColor};
    });
    check('forced colours: the button has a visible border', parseFloat(border.width) >= 1 && border.style === 'solid' &&
          border.color !== border.background, JSON.stringify(border), run);
    await run.page.close();
  }
  const run = await open(browser, `${base}/titled/`);
  const {page} = run;
  const named = await page.evaluate(() => ({
    tab: document.title, heading: document.querySelector('h1').textContent,
    link: document.querySelector('meta[property="og:title"]').content,
    label: document.getElementById('screen').getAttribute('aria-label')}));
  const title = 'Amber Falcon <1970-2024>';
  check('--title names the memorial in the tab, the heading, the link and the canvas',
        Object.values(named).every((v) => v === title), JSON.stringify(named), run);
  const tree = await page.locator('body').ariaSnapshot();
  const heard = tree.split('THIS ANSI PORTFOLIO').length - 1;
  check('a screen reader meets the dedication once', heard === 1, tree, run);
  await page.close();
}

// What the page says when it cannot run.
async function cannotrun(browser, base) {
  const cases = [
    {what: 'a policy that refuses WebAssembly', url: `${base}/nowasm/show/`, says: /'wasm-unsafe-eval'/},
    {what: 'a WebAssembly that does not compile', url: `${base}/show/`, says: /did not load or compile/,
     route: [/\.wasm$/, (route) => route.fulfill({status: 200, contentType: 'application/wasm', body: Buffer.from('\0asm\x01\0\0\0\x01')})]},
    {what: 'a script error', url: `${base}/show/`, says: /script error/,
     route: [/\.js$/, async (route) => {
       const response = await route.fetch();
       await route.fulfill({response, body: `${await response.text()}\nthrow new Error('broken on its way');\n`});
     }]},
  ];
  for (const c of cases) {
    const run = await open(browser, null);
    const {page} = run;
    if (c.route) await page.route(...c.route);
    await page.goto(c.url);
    const said = await page.waitForFunction(() => !document.getElementById('message').hidden, null, {timeout: 5000})
        .then(() => page.evaluate(() => document.getElementById('message').textContent), () => '');
    check(`${c.what}: the page says why it cannot run`, c.says.test(said), JSON.stringify(said), run);
    await page.close();
  }
}

// A site that serves the WebAssembly under a type of its own (a server with
// no .wasm in its types answers application/octet-stream), which the browser
// does not compile as it comes: the page compiles it from its bytes instead,
// and the show runs.
async function othertype(browser, base) {
  const run = await open(browser, null);
  const {page} = run;
  await page.route(/\.wasm$/, async (route) => {
    const response = await route.fetch();
    await route.fulfill({response, contentType: 'application/octet-stream'});
  });
  await page.goto(`${base}/show/`);
  const painted = await untilmatches(page, `${base}/sample.png`, [band], 10);
  check('a WebAssembly served as application/octet-stream runs all the same', painted.differing === 0 && run.errors === 0,
        `${painted.differing} pixels differ, ${run.errors} errors`, run);
  await page.close();
}

// The one-file page's own policy: it runs, and it reaches nothing.
async function singlepolicy(browser, base, site) {
  const run = await open(browser, `file://${site}/single.html`);
  const {page} = run;
  const painted = await untilmatches(page, `data:image/png;base64,${fs.readFileSync(path.join(site, 'sample.png')).toString('base64')}`,
                                     [band], 10);
  check('the one-file page runs under its own policy', painted.differing === 0 && run.errors === 0,
        `${painted.differing} pixels differ, ${run.errors} errors`, run);
  const reached = await page.evaluate(async (url) => {
    const fetched = await fetch(url).then(() => true, () => false);
    const image = await new Promise((resolve) => {
      const i = new Image();
      i.onload = () => resolve(true);
      i.onerror = () => resolve(false);
      i.src = url;
    });
    return {fetched, image};
  }, `${base}/sample.png`);
  check('the one-file page fetches nothing, not even from a server that allows it', !reached.fetched && !reached.image,
        JSON.stringify(reached), run);
  await page.close();
}

(async () => {
  const site = makesite();
  let server = null, browser = null;
  try {
    server = await startserver(site);
    browser = await startbrowser();
    const show = `${server.url}/show/`;
    await boxes(browser.browser, show, site);
    await browserkeys(browser.browser, show);
    await othertype(browser.browser, server.url);
    await axe(browser.browser, show);
    await preview(browser.browser, server.url, site);
    await layoutshift(browser.browser, show);
    await reducedmotion(browser.browser, show);
    await focusandname(browser.browser, server.url);
    await cannotrun(browser.browser, server.url);
    await singlepolicy(browser.browser, server.url, site);
  } catch (error) {
    check('the test ran to its end', false, error.stack);
  } finally {
    if (browser) await browser.stop();
    if (server) server.stop();
    fs.rmSync(site, {recursive: true, force: true});
  }
  process.exit(summary('visitor') ? 0 : 1);
})();
