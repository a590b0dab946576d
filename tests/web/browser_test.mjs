// Plays the browser build in headless chromium as a phone would, with touches only, and
// compares it with the native build. Run by scripts/web --test:
//   node tests/web/browser_test.mjs --site build-web/site --node-build build-web/bin/quarrybeam-node.js
//        --native build-check/bin/quarrybeam --npm build-web/npm [--only NAME] [--save DIR]
// --save keeps the browser's picture of the comparison as DIR/browser.png.
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const puppeteer = createRequire(path.resolve(options.npm) + '/')('puppeteer-core');
const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'qb-web-'));

function chromiumPath() {
  if (process.env.QB_CHROMIUM) return process.env.QB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set QB_CHROMIUM)');
}

// A phone's screen: 360 x 640 CSS pixels at 1.5 pixels each, so the canvas draws 540 x 960 as
// the native window does.
const phone = { width: 360, height: 640, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true };

async function openBrowser(profile) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // A background tab must not be slowed: the frame-time figures are read from it.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  // The sandbox cannot start as root; anyone else keeps it.
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    userDataDir: path.join(temp, profile) });
}

async function openPage(browser, query) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  await page.setViewport(phone);
  await page.goto(`${server.url}${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.qb && window.Module && Module.calledRun && qb.status().frames > 5,
    { timeout: 60000 });
  return page;
}

const status = (page) => page.evaluate(() => qb.status());
async function waitFor(page, what, test, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const now = await status(page);
    if (test(now)) return now;
    if (Date.now() > until) throw new Error(`${what}: not within ${seconds} s; last status ${JSON.stringify(now)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
async function locate(page, name) {
  const at = await page.evaluate((n) => qb.locate(n), name);
  if (at.error) throw new Error(at.error);
  return at;
}
async function tap(page, name) {
  const at = await locate(page, name);
  await page.touchscreen.tap(at.x, at.y);
}

// A finger pressed on the joystick, swung `turns` times round at its edge, then lifted.
async function swing(page, turns) {
  const stick = await locate(page, 'Joystick');
  const field = await locate(page, 'Background');
  const radius = Math.min(field.w, field.h) * 0.5;
  const client = await page.createCDPSession();
  const touch = (type, x, y) => client.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  await touch('touchStart', stick.x, stick.y);
  const steps = Math.round(turns * 40);
  for (let i = 1; i <= steps; ++i) {
    const angle = Math.PI / 2 + (2 * Math.PI * turns * i) / steps;
    await touch('touchMove', stick.x + radius * Math.cos(angle), stick.y - radius * Math.sin(angle));
    await new Promise((resolve) => setTimeout(resolve, 16));
  }
  await touch('touchEnd');
  await client.detach();
}

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'scripts/web_server.py'), '--root', options.site, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (data) => {
      const match = /(http:\/\/\S+)/.exec(data.toString());
      if (match) resolve({ url: match[1], child });
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

// An 8-bit RGB or RGBA PNG without interlacing, as stb and chromium write them, to RGBA.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
  const out = Buffer.alloc(width * height * 4), row = Buffer.alloc(stride), prior = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = prior[x], c = x >= channels ? prior[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (line[x] + predicted) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    }
    row.copy(prior);
  }
  return { width, height, rgba: out };
}

const tests = {
  // Home screen, a tap on PLAY, money rising, a swing that builds a combo, an upgrade bought,
  // and a reload that keeps what was earned and bought.
  async playsWithTouchesAndKeepsProgressOverAReload() {
    const browser = await openBrowser('play');
    try {
      const page = await openPage(browser, '/?seed=11');
      const home = await status(page);
      check(home.status === 'Ready' && home.menu === 'menu_Home', `home screen: ${JSON.stringify(home)}`);
      check(home.width === 540 && home.height === 960, `canvas at the pixel ratio: ${home.width} x ${home.height}`);
      await tap(page, 'btn_Play');
      await waitFor(page, 'PLAY starts the game', (s) => s.status === 'Playing');
      log('playing');
      const first = await waitFor(page, 'money comes in', (s) => s.money > 0);
      await waitFor(page, 'money keeps rising', (s) => s.money > first.money);
      log(`money ${first.money}`);
      await swing(page, 3);
      await waitFor(page, 'the swing builds a combo', (s) => s.bestCombo > 0, 10);

      // Open the panel and try every upgrade; while it is open the turrets hold fire, so it
      // closes again to earn more.
      const upgrades = ['Power', 'Income', 'FireRate', 'TurnSpeed', 'AttackCapacity'].map((u) => `btn_Upgrade_${u}`);
      const until = Date.now() + 120000;
      let bought = await status(page);
      while (bought.purchases === 0) {
        if (Date.now() > until) throw new Error(`no upgrade bought in 120 s: ${JSON.stringify(bought)}`);
        await tap(page, 'btn_UpgradeMenu');
        await page.waitForFunction(() => !qb.locate('btn_UpgradeClose').error, { timeout: 5000 });
        for (const button of upgrades) {
          if (!(await page.evaluate((n) => qb.locate(n).error, button))) await tap(page, button);
          await new Promise((resolve) => setTimeout(resolve, 150));
        }
        await tap(page, 'btn_UpgradeClose');
        bought = await status(page);
        if (bought.purchases === 0) await new Promise((resolve) => setTimeout(resolve, 3000));
      }
      const saved = await status(page);
      log(`bought at ${saved.money}`);
      // Progress goes to IndexedDB after each commit anyway; this waits for one that began
      // after the purchase, as a player who reloads a moment later would have.
      await page.evaluate(() => new Promise((resolve) => {
        const target = Module.qbStorage.syncs + 2;
        Module.qbSyncStorage();
        const wait = () => (Module.qbStorage.syncs >= target ? resolve() : setTimeout(wait, 20));
        wait();
      }));
      const before = await status(page);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.qb && Module.calledRun && qb.status().frames > 5, { timeout: 60000 });
      const after = await status(page);
      check(after.status === 'Ready', `a reload shows the home screen: ${after.status}`);
      check(after.money >= saved.money - 0.01 && after.money <= before.money + 0.01,
        `money kept: ${after.money} after a reload, ${saved.money}..${before.money} before`);
      check(JSON.stringify(after.progress) === JSON.stringify(before.progress),
        `upgrades, unlocks and broken blocks kept:\n  before ${JSON.stringify(before.progress)}\n  after  ${JSON.stringify(after.progress)}`);
      check(after.errors === 0, `no console errors: ${after.errors}`);
      console.log(`  money ${first.money} -> ${saved.money}, best combo ${saved.bestCombo}, ${saved.purchases} purchase(s); ` +
        `after the reload ${after.money}`);
    } finally {
      await browser.close();
    }
  },

  // The same seed and frames draw the same picture in the browser as in the native window.
  async drawsWhatTheNativeBuildDraws() {
    const frames = 360, seed = 5;
    const nativeShot = path.join(temp, 'native.png');
    execFileSync(options.native, ['--screenshot', nativeShot, '--frames', `${frames}`, '--seed', `${seed}`,
      '--autoplay', '--data-dir', path.join(temp, 'native-data')],
      { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, stdio: ['ignore', 'ignore', 'inherit'] });
    const browser = await openBrowser('picture');
    try {
      const page = await openPage(browser, `/?seed=${seed}&fixed-dt=${1 / 60}&frames=${frames}&autoplay`);
      await waitFor(page, `${frames} frames`, (s) => s.stopped, 120);
      const canvas = await page.$('#canvas');
      const png = Buffer.from(await canvas.screenshot({ encoding: 'binary', type: 'png' }));
      if (options.save) fs.writeFileSync(path.join(options.save, 'browser.png'), png);
      const web = decodePng(png);
      const native = decodePng(fs.readFileSync(nativeShot));
      check(web.width === native.width && web.height === native.height,
        `sizes: ${web.width} x ${web.height} in the browser, ${native.width} x ${native.height} native`);
      let differing = 0;
      for (let i = 0; i < web.rgba.length; i += 4) {
        let most = 0;
        for (let k = 0; k < 3; ++k) most = Math.max(most, Math.abs(web.rgba[i + k] - native.rgba[i + k]));
        if (most > 48) ++differing;
      }
      const share = differing / (web.width * web.height);
      console.log(`  ${(share * 100).toFixed(3)} % of pixels differ`);
      // Edges of text and lines are rasterised a little differently; the scene itself is not.
      check(share < 0.01, `${(share * 100).toFixed(2)} % of pixels differ from the native picture (bound 1 %)`);
    } finally {
      await browser.close();
    }
  },

  // Frame times with five turrets at full fire, read from the page: the save an hour of
  // native autoplay leaves (with every turret unlocked) is put into the page's IndexedDB, then
  // bench/window/full_fire.json plays it in real time. Not in the default run: the save takes
  // a while to make.
  async fullFireFrameTimes() {
    const save = path.join(temp, 'save');
    execFileSync(options.native, ['--headless', '--autoplay', '--seconds', '3600', '--seed', '1', '--data-dir', save],
      { stdio: 'ignore' });
    // Whatever turrets the hour left locked are unlocked in the saved record itself.
    execFileSync('python3', ['-c', `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
key = "__ENTITY(LaserUpgradeData)#default"
record = json.loads(db.execute("SELECT value FROM settings WHERE key=?", (key,)).fetchone()[0])
for laser in record["laserUpgrades"]:
    laser["isUnlocked"] = True
db.execute("UPDATE settings SET value=? WHERE key=?", (json.dumps(record), key))
db.commit()
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
`, path.join(save, 'settings.sqlite3')]);
    const browser = await openBrowser('fps');
    try {
      let page = await openPage(browser, '/');
      const files = {};
      for (const name of fs.readdirSync(save)) {
        if (name.startsWith('settings.sqlite3')) files[name] = fs.readFileSync(path.join(save, name)).toString('base64');
      }
      files['full_fire.json'] = fs.readFileSync(path.join(root, 'bench/window/full_fire.json')).toString('base64');
      // The home screen changes nothing, so the running page writes none of it back.
      await page.evaluate((given) => new Promise((resolve) => {
        for (const name of Module.FS.readdir('/data')) {
          if (name.startsWith('settings.sqlite3')) Module.FS.unlink('/data/' + name);
        }
        for (const [name, text] of Object.entries(given)) {
          Module.FS.writeFile('/data/' + name, Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
        }
        const target = Module.qbStorage.syncs + 1;
        Module.qbSyncStorage();
        const wait = () => (Module.qbStorage.syncs >= target && !Module.qbStorage.syncing ? resolve() : setTimeout(wait, 20));
        wait();
      }), files);
      await page.close();
      page = await openPage(browser, '/?seed=1&input=/data/full_fire.json');
      const loaded = await status(page);
      check(loaded.unlocked === 5, `the save unlocks five turrets: ${loaded.unlocked}`);
      // The swing ends 11.5 s in; the window of frame times then holds full fire only.
      await new Promise((resolve) => setTimeout(resolve, 12500));
      const run = await status(page);
      // The figures depend on how busy the machine is: its load goes beside them.
      const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
      console.log(`  five turrets at full fire, machine load ${load}: ${run.timed_frames} frames, ` +
        `between frames p50 ${run.interval_p50_ms} ms, ` +
        `p99 ${run.interval_p99_ms} ms; work in a frame p99 ${run.work_p99_ms} ms; ${run.shots} shots`);
      check(run.errors === 0, `no console errors: ${run.errors}`);
    } finally {
      await browser.close();
    }
  },

  // The WebAssembly build under node prints the native build's summary, to the byte.
  async nodeBuildPrintsTheNativeSummary() {
    const args = ['--headless', '--frames', '900', '--seed', '5', '--autoplay'];
    const last = (text) => text.trim().split('\n').pop();
    const native = execFileSync(options.native, [...args, '--data-dir', path.join(temp, 'n1')]).toString();
    const wasm = execFileSync('node', ['--no-experimental-fetch', options['node-build'], ...args,
      '--assets', path.join(root, 'assets'), '--data-dir', path.join(temp, 'n2')]).toString();
    check(last(wasm) === last(native), `summaries differ:\n  native ${last(native)}\n  wasm   ${last(wasm)}`);
  },
};

// Run only when asked for by --only.
const optional = new Set(['fullFireFrameTimes']);
let failures = 0;
let started = Date.now();
const log = (what) => console.log(`  ${((Date.now() - started) / 1000).toFixed(1)} s: ${what}`);
function check(ok, message) {
  if (!ok) throw new Error(message);
}

const server = await startServer();
try {
  for (const [name, test] of Object.entries(tests)) {
    if (options.only ? options.only !== name : optional.has(name)) continue;
    const start = started = Date.now();
    try {
      await test();
      console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failures;
      console.log(`FAIL ${name}: ${error.stack ?? error}`);
    }
  }
} finally {
  server.child.kill();
  fs.rmSync(temp, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
