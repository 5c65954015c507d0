// The browser tests: the page in Debian's headless Chromium, driven by playwright-core.
//   node page_test.js WEB_DIR DESKTOP_GAME
// Plays the level-1 script (menu, level 1, ignition, gear, park, result) through the page's test
// contract, touches a button for real, keeps a save across a reload, and compares the script's
// screenshots with the desktop game's. Ends with "N passed, N failed".
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');
const { serve } = require('./serve.js');

const webDir = process.argv[2] || 'build/web';
const desktopGame = process.argv[3] || 'build/release/rigpark';
const here = __dirname;
const shotsDir = path.resolve('build/web-test/shots');
const W = 384, H = 216;

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH');
}

// The level-1 drive as fixed lines; screenshots are written into the page's memory (or the
// desktop's folder) under the same names.
function levelOneScript() {
  return fs.readFileSync(path.join(here, 'level1.jsonl'), 'utf8');
}

function withShotsIn(script, dir) {
  return script.replace(/"screenshot": ?"([^"]+)"/g, (_, name) => `"screenshot": ${JSON.stringify(path.join(dir, name))}`);
}

async function runScript(browser, port, script, context) {
  const page = await (context || browser).newPage({ viewport: { width: 640, height: 360 } });
  await page.goto(`http://127.0.0.1:${port}/index.html?script=${encodeURIComponent(script)}`);
  await page.waitForFunction(() => window.rigpark && window.rigpark.exit !== null, null, { timeout: 300000 });
  const result = await page.evaluate(() => ({ exit: rigpark.exit, out: rigpark.out, err: rigpark.err }));
  return { page, ...result };
}

function answers(out) {
  return out.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

function check(cond, message) { if (!cond) throw new Error(message); }

// The share of pixels where some channel differs by more than `tolerance`.
function differing(a, b, tolerance) {
  check(a.width === b.width && a.height === b.height, `sizes differ: ${a.width}x${a.height}, ${b.width}x${b.height}`);
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (Math.abs(a.data[i] - b.data[i]) > tolerance || Math.abs(a.data[i + 1] - b.data[i + 1]) > tolerance ||
        Math.abs(a.data[i + 2] - b.data[i + 2]) > tolerance) n++;
  }
  return n / (a.width * a.height);
}

const tests = [];
function test(name, fn) { tests.push({ name, fn }); }

test('the level-1 script plays in the page: menu, level 1, ignition, gear, park, result', async ({ browser, port, state }) => {
  const script = levelOneScript();
  const r = await runScript(browser, port, withShotsIn(script, '/tmp'));
  check(r.exit === 0, `exit ${r.exit}; err:\n${r.err}`);
  const a = answers(r.out);
  const byLine = Object.fromEntries(a.map((x) => [x.line, x.value]));
  const lines = script.trim().split('\n').map((l) => JSON.parse(l));
  // Each wait on the game's state answers with the state it ended on: the one waited for, or not.
  const waited = (pred) => {
    const n = lines.findIndex((l) => l.until && pred(l.until)) + 1;
    check(n > 0, 'the script lost a wait');
    return byLine[n] === lines[n - 1].is;
  };
  check(waited((q) => q.active === 'Interfaz/VentanaNivel'), 'the menu did not open on the level window');
  check(waited((q) => q.sceneName), 'level 1 did not load');
  check(waited((q) => q.active === 'Interfaz/VentanaCarga'), 'the level\'s loading board stayed up');
  check(waited((q) => q.get === 'Escenario'), 'the engine did not start');
  check(waited((q) => q.text), 'first gear did not go in');
  check(waited((q) => q.active === 'Interfaz/VentanaFinal/Completado'), 'the truck was not parked');
  state.pageShots = await r.page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/tmp')) if (name.endsWith('.png')) {
      out[name] = Array.from(FS.readFile('/tmp/' + name));
    }
    return out;
  });
  check(Object.keys(state.pageShots).length >= 3, 'the page wrote no screenshots');
  state.pageOut = r.out;
  await r.page.close();
});

test('the page\'s screenshots match the desktop game\'s (<= 1 % of pixels differ)', async ({ state }) => {
  check(state.pageShots, 'no screenshots from the page');
  fs.mkdirSync(shotsDir, { recursive: true });
  const desktopDir = path.join(shotsDir, 'desktop');
  fs.mkdirSync(desktopDir, { recursive: true });
  const script = withShotsIn(levelOneScript(), desktopDir);
  const out = execFileSync(desktopGame, ['--memory-prefs', '--script', '-', '--size', `${W}x${H}`, '--quality', '1'],
    { input: script, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy', LP_NUM_THREADS: '2' } }).toString();
  check(answers(out).length === answers(state.pageOut).length, 'the desktop answered a different number of lines');
  const report = [];
  for (const [name, bytes] of Object.entries(state.pageShots)) {
    fs.writeFileSync(path.join(shotsDir, 'page-' + name), Buffer.from(bytes));
    const page = PNG.sync.read(Buffer.from(bytes));
    const desk = PNG.sync.read(fs.readFileSync(path.join(desktopDir, name)));
    const share = differing(page, desk, 24);
    report.push(`${name} ${(share * 100).toFixed(2)} %`);
    check(share <= 0.01, `${name}: ${(share * 100).toFixed(2)} % of pixels differ (${report.join(', ')})`);
  }
  console.log('  ' + report.join(', '));
});

// Resolves after the page has shown `n` more frames: the game runs one per display refresh.
function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const next = () => (--left <= 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

// The page as a player opens it (no script), once it runs.
async function openPage(context, port) {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.waitForFunction(() => window.rigpark.firstFrameMs !== null, null, { timeout: 120000 });
  return page;
}

// The language the save holds after the page wrote it back and closed, read by a visit of its own.
async function savedLanguage(browser, port, page, context) {
  await page.evaluate(() => rigpark.sync());
  await page.close();
  const after = await runScript(browser, port, '{"prefs":["idioma"]}\n', context);
  check(after.exit === 0, after.err);
  return answers(after.out)[0].value.idioma;
}

test('a real touch on a button: the welcome window\'s language, kept in the save', async ({ browser, port }) => {
  // Where "English" is on the first visit's welcome window, as the page itself lays it out at this
  // size (in a visit of its own, so the touched one is a first visit too).
  const W = 640, H = 360;
  const ask = await browser.newContext({ viewport: { width: W, height: H } });
  const english = 'Interfaz/VentanaInicial/Idioma1';
  const where = await runScript(browser, port, [{ size: [W, H] }, { scene: 'Menu' },
    { until: { active: 'Interfaz/VentanaInicial' }, is: true, within: 5 }, { text: english + '/Texto' },
    { get: english, component: 'Layout', field: 'screenRect' }].map((l) => JSON.stringify(l)).join('\n') + '\n', ask);
  check(where.exit === 0, where.err);
  const [shown, label, rect] = answers(where.out).map((a) => a.value);
  check(shown === true && label === 'English', `the welcome window did not offer English: ${where.out}`);
  await ask.close();

  const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true });
  const page = await openPage(context, port);
  await frames(page, 3);
  const box = await page.locator('#canvas').boundingBox();
  // The layout's pixels start at the bottom left; the page's at the top left.
  const [x, y, w, h] = rect;
  await page.touchscreen.tap(box.x + box.width * (x + w / 2) / W, box.y + box.height * (1 - (y + h / 2) / H));
  await frames(page, 3);
  const idioma = await savedLanguage(browser, port, page, context);
  check(idioma === 1, `the touch did not choose English: the save holds language ${idioma}`);
  await context.close();
});

// Chromium has no gamepad to plug in headless, so the page gets one the way a browser reports it
// (navigator.getGamepads and a "gamepadconnected" event, standard mapping): what reads it from there
// on is the page's own, SDL's joystick code and the game's navigation included.
function fakeGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    axes: [0, 0, 0, 0], buttons };
  navigator.getGamepads = () => [pad, null, null, null];
  window.testPad = {
    connect() { const e = new Event('gamepadconnected'); e.gamepad = pad; window.dispatchEvent(e); },
    set(i, down) { buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; },
  };
}

test('a gamepad moves the focus and presses: the welcome window\'s language, kept in the save', async ({ browser, port }) => {
  // Where the focus goes from the welcome window's first one when the player moves right (the
  // keyboard's arrow, in a visit of its own).
  const ask = await browser.newContext({ viewport: { width: 640, height: 360 } });
  const where = await runScript(browser, port, [{ scene: 'Menu' },
    { until: { active: 'Interfaz/VentanaInicial' }, is: true, within: 5 }, { key: 'right', state: 'down' },
    { frames: 1 }, { key: 'right', state: 'up' }, { frames: 1 },
    { get: 'Interfaz', component: 'Navegacion', field: 'Foco' }].map((l) => JSON.stringify(l)).join('\n') + '\n', ask);
  check(where.exit === 0, where.err);
  const focus = answers(where.out).map((a) => a.value)[1];
  const m = /VentanaInicial\/Idioma(\d)\//.exec(focus || '');
  check(m && m[1] !== '0', `moving right does not reach another language: ${where.out}`);
  await ask.close();

  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  await context.addInitScript(fakeGamepad);
  const page = await openPage(context, port);
  await page.evaluate(() => testPad.connect());
  await frames(page, 3);
  for (const button of [15, 0]) {  // the standard mapping's d-pad right, then A
    await page.evaluate((b) => testPad.set(b, true), button);
    await frames(page, 3);
    await page.evaluate((b) => testPad.set(b, false), button);
    await frames(page, 3);
  }
  const idioma = await savedLanguage(browser, port, page, context);
  check(idioma === Number(m[1]), `the pad did not choose language ${m[1]}: the save holds language ${idioma}`);
  await context.close();
});

test('a save survives a reload', async ({ browser, port }) => {
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  const first = await runScript(browser, port, '{"setInt":{"premium":4321}}\n{"setReal":{"minuto0":2.5}}\n', context);
  check(first.exit === 0, first.err);
  await first.page.close();
  const second = await runScript(browser, port, '{"prefs":["premium","minuto0"]}\n', context);
  check(second.exit === 0, second.err);
  const v = answers(second.out)[0].value;
  check(v.premium === 4321 && v.minuto0 === 2.5, `after the reload: ${second.out}`);
  await context.close();
});

(async () => {
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'rigpark-chromium-'));
  let passed = 0, failed = 0;
  const server = await new Promise((resolve) => { const s = serve(webDir, 0, (port) => resolve({ s, port })); });
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  const browser = await chromium.launchPersistentContext(userData, { executablePath: chromiumPath(), headless: true, args })
    .then((c) => c.browser() || c);
  const state = {};
  for (const t of tests) {
    try {
      await t.fn({ browser, port: server.port, state });
      passed++;
      console.log(`ok: ${t.name}`);
    } catch (e) {
      failed++;
      console.log(`FAILED: ${t.name}\n  ${String(e.stack || e).split('\n').slice(0, 6).join('\n  ')}`);
    }
  }
  await browser.close();
  server.s.close();
  fs.rmSync(userData, { recursive: true, force: true });
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
