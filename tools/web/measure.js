// Figures of the browser build: the simulator under Node against the native one on the same
// script, download size (gzip -9, as a static host would serve it), time to the first frame (first
// visit, whose sounds are synthesised just after it, and later ones), and frames per second in headless Chromium
// at 640x360 by quality level.
//   node measure.js WEB_DIR WEB_SIM_JS NATIVE_SIM
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const { serve } = require('./serve.js');

const webDir = process.argv[2] || 'build/web';
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];

function median(xs) { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }

// The level-1 drive eight times over (screenshots are silent in the simulator): scene loads,
// physics and the game's logic, about four minutes of game time.
function simulators(webSim, nativeSim) {
  const one = fs.readFileSync(path.join(__dirname, 'level1.jsonl'), 'utf8');
  const script = one.repeat(8);
  const time = (cmd, argv) => {
    const t0 = process.hrtime.bigint();
    const out = execFileSync(cmd, argv, { input: script, maxBuffer: 1 << 26 });
    return { s: Number(process.hrtime.bigint() - t0) / 1e9, lines: out.toString().split('\n').length };
  };
  const native = [], node = [];
  for (let i = 0; i < 5; i++) {
    native.push(time(nativeSim, ['--memory-prefs']).s);
    node.push(time(process.execPath, ['--no-experimental-fetch', webSim, '--memory-prefs']).s);
  }
  const n = median(native), w = median(node);
  console.log(`simulator, level-1 drive x8: native ${n.toFixed(2)} s, Node ${w.toFixed(2)} s (medians of 5): ` +
    `Node runs at ${(n / w).toFixed(2)}x native`);
}

(async () => {
  if (process.argv[3] && process.argv[4]) simulators(process.argv[3], process.argv[4]);
  let total = 0, raw = 0;
  for (const f of fs.readdirSync(webDir)) {
    const b = fs.readFileSync(path.join(webDir, f));
    raw += b.length;
    total += zlib.gzipSync(b, { level: 9 }).length;
  }
  console.log(`download: ${(total / 1e6).toFixed(2)} MB compressed (${(raw / 1e6).toFixed(2)} MB as files)`);
  const server = await new Promise((resolve) => { const s = serve(webDir, 0, (port) => resolve({ s, port })); });
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'rigpark-measure-'));
  const context = await chromium.launchPersistentContext(userData,
    { executablePath: '/usr/bin/chromium', headless: true, args, viewport: { width: 640, height: 360 } });
  const url = `http://127.0.0.1:${server.port}/index.html`;
  for (const visit of ['first visit', 'later visit', 'later visit']) {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.rigpark.firstFrameMs !== null, null, { timeout: 60000 });
    console.log(`first frame, ${visit}: ${(await page.evaluate(() => rigpark.firstFrameMs)).toFixed(0)} ms`);
    await page.waitForTimeout(1500);
    await page.close();
  }
  for (const q of [0, 1, 2]) {
    const page = await context.newPage();
    await page.goto(`${url}?quality=${q}`);
    await page.waitForFunction(() => window.rigpark.firstFrameMs !== null, null, { timeout: 60000 });
    await page.waitForTimeout(2000);
    const fps = await page.evaluate(() => new Promise((resolve) => {
      let n = 0; const t0 = performance.now();
      function f() { n++; if (performance.now() - t0 < 4000) requestAnimationFrame(f); else resolve(n / ((performance.now() - t0) / 1000)); }
      requestAnimationFrame(f);
    }));
    console.log(`menu at 640x360, quality ${q}: ${fps.toFixed(1)} frames/s`);
    await page.close();
  }
  await context.close();
  server.s.close();
  fs.rmSync(userData, { recursive: true, force: true });
})();
