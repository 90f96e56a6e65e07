// The browser build in Debian's Chromium, driven by playwright-core (never a
// downloaded browser): the room server serves the page over HTTP, the first
// frame is drawn with content, an offline match starts, and the local
// character walks while a finger holds the on-screen stick.
// With a desktop game binary, a mixed room too: the desktop client (under
// xvfb-run) creates a room on the same server, the browser joins it over a
// WebSocket, and both load the online match.
//   node browser_test.mjs <room-server> <page-dir> <out-dir> [<desktop-game>]
// Exit 77 (skipped) when the web build was not made.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [serverBin, pageDir, outDir, desktopBin] = process.argv.slice(2);
const SKIP = 77;
if (!existsSync(join(pageDir, 'game.html'))) {
  console.log(`SKIP: no browser build in ${pageDir} (scripts/build-web.sh makes it)`);
  process.exit(SKIP);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('SKIP: playwright-core is not installed (scripts/setup-browser-tests.sh runs npm ci in tests/browser)');
  process.exit(SKIP);
}
const CHROMIUM = '/usr/bin/chromium';
if (!existsSync(CHROMIUM)) {
  console.log('SKIP: Debian\'s chromium is not installed (scripts/setup-deps.sh)');
  process.exit(SKIP);
}
mkdirSync(outDir, { recursive: true });

let failed = false;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed = true;
}

// The room server on ephemeral loopback ports; it names its page and name server port.
function startServer() {
  return new Promise((resolve, reject) => {
    const p = spawn(serverBin, ['--bind', '127.0.0.1', '--name-port', '0', '--region', 'local:0',
      '--web-root', pageDir, '--web-port', '0', '--http-port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let done = false;
    const timer = setTimeout(() => reject(new Error('room server did not start: ' + out)), 20000);
    const onData = (d) => {
      out += d;
      const m = /web: (http:\/\/[^\s]+)/.exec(out);
      const n = /name server 127\.0\.0\.1:(\d+)/.exec(out);
      if (!done && m && n) {
        done = true;
        clearTimeout(timer);
        resolve({ proc: p, url: m[1], namePort: Number(n[1]), log: () => out });
      }
    };
    p.stdout.on('data', onData);
    p.stderr.on('data', onData);
    p.on('exit', (code) => { if (!done) reject(new Error(`room server exited (${code}): ${out}`)); });
  });
}

// Colour statistics of a PNG, decoded by the browser itself.
async function pngStats(page, png, other) {
  return page.evaluate(async ([a, b]) => {
    async function pixels(b64) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    }
    const pa = await pixels(a);
    const colours = new Set();
    for (let i = 0; i < pa.length; i += 4 * 7) colours.add((pa[i] << 16) | (pa[i + 1] << 8) | pa[i + 2]);
    let changed = 0;
    if (b) {
      const pb = await pixels(b);
      for (let i = 0; i < pa.length; i += 4) {
        const d = Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
        if (d > 24) changed++;
      }
    }
    return { colours: colours.size, changed: changed / (pa.length / 4) };
  }, [png.toString('base64'), other ? other.toString('base64') : null]);
}

// One finger held on the stick and pushed up for `ms`, through the browser's own touch events.
async function holdStick(cdp, x, y, ms) {
  const pt = (dy) => [{ x, y: y + dy, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: pt(0) });
  for (let i = 1; i <= 5; i++)
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: pt(-12 * i) });
  await new Promise((r) => setTimeout(r, ms));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A desktop client and a browser client in one room of the real server.
async function mixedRoom() {
  const room = '246810';
  let deskOut = '';
  const desk = spawn('xvfb-run', ['-a', desktopBin, '--width', '540', '--height', '960', '--mode', 'online',
    '--room', room, '--server', `127.0.0.1:${server.namePort}`, '--players', '2',
    '--screenshot', join(outDir, 'mixed-desktop.png'), '--after', '20'],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  desk.stdout.on('data', (d) => { deskOut += d; });
  desk.stderr.on('data', (d) => { deskOut += d; });
  const deadline = Date.now() + 30000;
  while (!/in test room/.test(deskOut) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  check(/created room '246810' as actor 1/.test(deskOut), 'desktop client created the room over ENet');
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  await page.goto(`${server.url}?match=${room}&port=${server.namePort}&players=2`);
  const until = async (re, ms) => {
    const end = Date.now() + ms;
    while (!log.some((l) => re.test(l)) && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    return log.some((l) => re.test(l));
  };
  check(await until(/joined room '246810' as actor 2/, 30000), 'browser client joined the room over a WebSocket');
  check(await until(/match scene built: mode Online/, 30000), 'browser client loaded the online match');
  const deskEnd = Date.now() + 30000;
  while (!/match scene built: mode Online/.test(deskOut) && Date.now() < deskEnd) await new Promise((r) => setTimeout(r, 100));
  check(/match scene built: mode Online/.test(deskOut), 'desktop client loaded the online match');
  await page.waitForTimeout(2000);
  await page.screenshot({ path: join(outDir, 'mixed-browser.png') });
  await context.close();
  await new Promise((r) => { desk.on('exit', r); setTimeout(() => { desk.kill('SIGTERM'); r(); }, 30000); });
  writeFileSync(join(outDir, 'mixed-log.txt'), log.join('\n') + '\n--- desktop ---\n' + deskOut);
}

const server = await startServer();
const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: CHROMIUM, args });
const results = {};
try {
  // A phone-sized portrait window with touch.
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));

  const t0 = Date.now();
  const res = await page.goto(server.url);
  check(res && res.ok(), `page served by the room server (${server.url})`);
  await page.waitForSelector('body[data-first-frame]', { timeout: 60000 });
  results.firstMenuFrameMs = Date.now() - t0;
  check(true, `first menu frame drawn after ${results.firstMenuFrameMs} ms`);
  check(log.some((l) => l.includes('OpenGL ES 3.0')), 'WebGL 2 (OpenGL ES 3.0) context');

  check(log.some((l) => /menu scene built/.test(l)), 'the menu scene opened');
  await page.waitForTimeout(1500);
  const first = await page.screenshot({ path: join(outDir, 'browser-menu.png') });
  const s1 = await pngStats(page, first);
  check(s1.colours >= 8, `the menu has content (${s1.colours} colours)`);

  // The menu's offline entry, pressed through the page address.
  log.length = 0;
  await page.goto(server.url + '?mode=offline');
  const built = Date.now() + 30000;
  while (!log.some((l) => /match scene built: mode Offline/.test(l)) && Date.now() < built)
    await page.waitForTimeout(100);
  check(log.some((l) => /match scene built: mode Offline/.test(l)), 'offline match scene built');

  // The role window passes; then the stick moves the character and the camera follows.
  await page.waitForTimeout(7000);
  const cdp = await context.newCDPSession(page);
  const still0 = await page.screenshot();
  await page.waitForTimeout(1200);
  const still1 = await page.screenshot();
  const idle = (await pngStats(page, still0, still1)).changed;
  await holdStick(cdp, 195, 757, 1200);
  const walked = await page.screenshot({ path: join(outDir, 'browser-walked.png') });
  const moved = (await pngStats(page, still1, walked)).changed;
  results.idleChange = idle;
  results.walkChange = moved;
  check(moved > 0.05 && moved > 3 * idle,
    `the view follows the walking character (${(moved * 100).toFixed(1)}% of pixels changed, ` +
    `${(idle * 100).toFixed(1)}% while idle)`);
  // Frame cost of the 10-player offline match: time inside the game's frames, per frame.
  const frameAt = () => page.evaluate(() => [Module.deepstationFrameWorkMs, Module.deepstationFrames]);
  const [w0, f0] = await frameAt();
  await page.waitForTimeout(3000);
  const [w1, f1] = await frameAt();
  results.frameWorkMs = (w1 - w0) / Math.max(1, f1 - f0);
  results.framesPerSecond = (f1 - f0) / 3;
  check(f1 > f0, `frames keep coming: ${results.frameWorkMs.toFixed(2)} ms of work per frame, ` +
    `${results.framesPerSecond.toFixed(0)} frames/s`);
  const errors = log.filter((l) => /pageerror|\[error\]|GL_INVALID/.test(l));
  check(errors.length === 0, `no errors in the page's log${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);
  writeFileSync(join(outDir, 'browser-log.txt'), log.join('\n') + '\n');
  await context.close();
  if (desktopBin) await mixedRoom();
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  await browser.close();
  server.proc.kill('SIGTERM');
}
writeFileSync(join(outDir, 'browser-results.json'), JSON.stringify(results, null, 2) + '\n');
process.exit(failed ? 1 : 0);
