// The browser build in Debian's Chromium, driven by playwright-core (never a
// downloaded browser): the room server serves the page over HTTP, the first
// frame is drawn with content, an offline match starts, and the local
// character walks while a finger holds the on-screen stick.
// With a desktop game binary, a mixed room too: the desktop client (under
// xvfb-run) creates a room on the same server, the browser joins it over a
// WebSocket, both load the online match, and each sees the other's character move.
// Also: a phone-sized window turned between portrait and landscape, and the page and
// its WebSockets over TLS with a certificate made at test time.
//   node browser_test.mjs <room-server> <page-dir> <out-dir> [<desktop-game>]
// Exit 77 (skipped) when the web build was not made.
import { spawn, spawnSync } from 'node:child_process';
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
function startServer(extra = []) {
  return new Promise((resolve, reject) => {
    const p = spawn(serverBin, ['--config', 'none', '--bind', '127.0.0.1', '--name-port', '0', '--region', 'local:0',
      '--web-root', pageDir, '--web-port', '0', '--http-port', '0', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let done = false;
    const timer = setTimeout(() => reject(new Error('room server did not start: ' + out)), 20000);
    const onData = (d) => {
      out += d;
      const m = /web: (https?:\/\/[^\s]+)/.exec(out);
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

// The trace lines a client logged for the characters of one kind ("local", "remote"):
// name -> positions in order.
function traced(lines, kind) {
  const out = new Map();
  for (const l of lines) {
    const m = /trace: character '([^']*)' (\w+) at \((-?[\d.]+), (-?[\d.]+)\)/.exec(l);
    if (!m || m[2] !== kind) continue;
    if (!out.has(m[1])) out.set(m[1], []);
    out.get(m[1]).push([Number(m[3]), Number(m[4])]);
  }
  return out;
}
// How far the positions of one character spread (metres, the largest distance from the first).
function spread(points) {
  if (!points || points.length < 2) return 0;
  const [x0, z0] = points[0];
  return Math.max(...points.map(([x, z]) => Math.hypot(x - x0, z - z0)));
}
// The one remote character a client traced, and how far it was seen to move.
function remoteMove(lines) {
  const remote = traced(lines, 'remote');
  const [name, pts] = [...remote.entries()][0] || ['', []];
  return { name, count: remote.size, moved: spread(pts) };
}

// A phone-sized window turned from portrait to landscape and back during an offline
// match: the canvas follows the window, the orientation watch reports each turn once
// within about a second (it looks once a second), and the view is laid out afresh.
async function orientation() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.goto(server.url + '?mode=offline&trace=1');
  const until = async (re, ms, from = 0) => {
    const end = Date.now() + ms;
    while (!log.slice(from).some((l) => re.test(l)) && Date.now() < end) await page.waitForTimeout(50);
    return log.slice(from).some((l) => re.test(l));
  };
  const turns = (from) => log.slice(from).filter((l) => /screen orientation: /.test(l))
    .map((l) => /screen orientation: (\w+)/.exec(l)[1]);
  check(await until(/trace: character '[^']*' local/, 60000), 'phone window: the offline match is under way');
  const canvas = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(turns(0).length === 0, `portrait at the start raises nothing (${turns(0).join(', ') || 'none'})`);
  const cp = await canvas();
  const portrait = await page.screenshot({ path: join(outDir, 'phone-portrait.png') });
  const steps = [
    { to: 'landscape', size: { width: 844, height: 390 } },
    { to: 'portrait', size: { width: 390, height: 844 } },
  ];
  const shots = {};
  for (const st of steps) {
    const from = log.length;
    const t0 = Date.now();
    await page.setViewportSize(st.size);
    const seen = await until(new RegExp('screen orientation: ' + st.to), 10000, from);
    const ms = Date.now() - t0;
    await page.waitForTimeout(1500);
    const [w, h] = await canvas();
    check(seen && turns(from).join() === st.to,
      `turned to ${st.to}: the watch reported it once after ${ms} ms (${turns(from).join(', ') || 'nothing'})`);
    check(st.to === 'landscape' ? w > h : h > w, `the canvas follows the ${st.to} window (${w}x${h})`);
    shots[st.to] = await page.screenshot({ path: join(outDir, `phone-${st.to}${st.to === 'portrait' ? '-again' : ''}.png`) });
  }
  check(cp[1] > cp[0], `the canvas starts portrait (${cp[0]}x${cp[1]})`);
  const again = await pngStats(page, portrait, shots.portrait);
  const land = await pngStats(page, shots.landscape);
  check(land.colours >= 8, `the landscape view has content (${land.colours} colours)`);
  results.orientation = { landscapeColours: land.colours, portraitAgainChanged: again.changed };
  const errors = log.filter((l) => /pageerror|\[error\]|GL_INVALID/.test(l));
  check(errors.length === 0, `no errors while turning${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);
  await context.close();
}

// HTTPS: a second room server with a throwaway self-signed certificate (made now by
// Debian's openssl) serves the page over TLS, and the page's menu reaches the room
// service over secure WebSockets (wss://, as a page served over https must).
async function secure() {
  const dir = join(outDir, 'tls');
  mkdirSync(dir, { recursive: true });
  const cert = join(dir, 'cert.pem'), key = join(dir, 'key.pem');
  const made = spawnSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256',
    '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', key, '-out', cert], { stdio: 'ignore', timeout: 20000 });
  if (made.status !== 0) {
    check(false, 'openssl made a test certificate');
    return;
  }
  const tls = await startServer(['--tls-cert', cert, '--tls-key', key]);
  try {
    check(tls.url.startsWith('https://'), `the page is served over TLS (${tls.url})`);
    // The certificate is our own: this browser context accepts it, as a player would
    // accept a real one.
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true,
      isMobile: true, ignoreHTTPSErrors: true });
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
    const res = await page.goto(`${tls.url}?port=${tls.namePort}`);
    check(res && res.ok() && page.url().startsWith('https://'), 'the page loads over https');
    const end = Date.now() + 40000;
    while (!log.some((l) => /Joined Lobby/.test(l)) && Date.now() < end) await page.waitForTimeout(100);
    check(log.some((l) => /Joined Lobby/.test(l)),
      'the page reached the room service\'s lobby over secure WebSockets');
    check(/browser peers on tcp \d+ \(TLS\)/.test(tls.log()), 'the room server\'s WebSockets speak TLS');
    writeFileSync(join(outDir, 'secure-log.txt'), log.join('\n') + '\n--- server ---\n' + tls.log());
    await context.close();
  } finally {
    tls.proc.kill('SIGTERM');
  }
}

// One short tap of a finger.
async function tap(cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 2 }] });
  await new Promise((r) => setTimeout(r, 80));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A desktop client and a browser client in one room of the real server; each walks its
// character (the desktop strolls under injected keys, the page under a finger on the
// stick) and each must see the other's character move. Both log every character's
// position twice a second (--trace-characters, the page's trace=).
async function mixedRoom() {
  const room = '246810';
  let deskOut = '';
  const desk = spawn('xvfb-run', ['-a', desktopBin, '--width', '540', '--height', '960', '--mode', 'online',
    '--room', room, '--server', `127.0.0.1:${server.namePort}`, '--players', '2',
    '--trace-characters', '0.5', '--stroll',
    '--screenshot', join(outDir, 'mixed-desktop.png'), '--after', '60'],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, detached: true });
  desk.stdout.on('data', (d) => { deskOut += d; });
  desk.stderr.on('data', (d) => { deskOut += d; });
  const deskExited = new Promise((r) => desk.on('exit', r));
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  try {
    const deadline = Date.now() + 30000;
    while (!/in test room/.test(deskOut) && Date.now() < deadline) await wait(100);
    check(/created room '246810' as actor 1/.test(deskOut), 'desktop client created the room over ENet');
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    await page.goto(`${server.url}?match=${room}&port=${server.namePort}&trace=0.5`);
    const until = async (re, ms) => {
      const end = Date.now() + ms;
      while (!log.some((l) => re.test(l)) && Date.now() < end) await wait(100);
      return log.some((l) => re.test(l));
    };
    check(await until(/joined room '246810' as actor 2/, 30000), 'browser client joined the room over a WebSocket');
    check(await until(/match scene built: mode Online/, 30000), 'browser client loaded the online match');
    const deskEnd = Date.now() + 30000;
    while (!/match scene built: mode Online/.test(deskOut) && Date.now() < deskEnd) await wait(100);
    check(/match scene built: mode Online/.test(deskOut), 'desktop client loaded the online match');
    const refused = (t) => t.split('\n').filter((l) => /refused object/.test(l));
    check(refused(log.join('\n')).length === 0 && refused(deskOut).length === 0,
      'the room took both clients\' characters' +
      [...refused(log.join('\n')), ...refused(deskOut)].slice(0, 2).map((l) => ' | ' + l).join(''));
    // Play begins once the role window has passed: the page traces its own character then.
    check(await until(/trace: character '[^']*' local/, 40000), 'the browser\'s match is under way');
    // A fresh page asks for advertising consent (the consent check has no answer here): the
    // player declines, as a finger on the dialog's button.
    const cdp = await context.newCDPSession(page);
    await tap(cdp, 370, 536);
    // With consent answered the ads start, and the match's interstitial follows: closed by
    // its X. On a slow machine it may come late and swallow the first walk: then the player
    // closes it and walks again (twice at most).
    const shown = () => log.filter((l) => /\] Showing$/.test(l)).length;
    let closed = 0;
    const closeAd = async (ms) => {
      const end = Date.now() + ms;
      while (shown() === closed && Date.now() < end) await wait(100);
      if (shown() === closed) return;
      closed = shown();
      await wait(600);
      await tap(cdp, 467, 72);
      await wait(800);
    };
    await closeAd(8000);
    await page.screenshot({ path: join(outDir, 'mixed-browser.png') });
    const mark = deskOut.length;
    for (let attempt = 0; attempt < 2; attempt++) {
      const before = log.length;
      for (let i = 0; i < 3; i++) await holdStick(cdp, 195, 757, 1200);
      await wait(1500);
      if (spread([...traced(log.slice(Math.max(0, before - 2)), 'local').values()][0]) > 1) break;
      await closeAd(2000);
    }
    const seenByDesk = remoteMove(deskOut.slice(mark).split('\n'));
    const seenByPage = remoteMove(log);
    check(seenByDesk.count === 1 && seenByDesk.moved > 1,
      `the desktop sees the browser player's character '${seenByDesk.name}' move ` +
      `${seenByDesk.moved.toFixed(2)} m (${seenByDesk.count} remote)`);
    check(seenByPage.count === 1 && seenByPage.moved > 1,
      `the browser sees the desktop player's character '${seenByPage.name}' move ` +
      `${seenByPage.moved.toFixed(2)} m (${seenByPage.count} remote)`);
    const ownPage = [...traced(log, 'local').values()][0];
    check(spread(ownPage) > 1, `the browser's own character walked ${spread(ownPage).toFixed(2)} m under the stick`);
    await page.screenshot({ path: join(outDir, 'mixed-browser-walked.png') });
    writeFileSync(join(outDir, 'mixed-log.txt'), log.join('\n') + '\n--- desktop ---\n' + deskOut);
    await context.close();
  } finally {
    // xvfb-run, its X server and the game are one process group of ours.
    try { process.kill(-desk.pid, 'SIGTERM'); } catch { /* already gone */ }
    await Promise.race([deskExited, wait(10000)]);
  }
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

  // Sound: the page opened a Web Audio device and the game's mixer feeds it. A phone's
  // browser holds it suspended until the player's first gesture (headless Chromium may
  // not: the device is suspended here as a phone would hold it); the first tap
  // (declining the consent dialog) starts it, and the mixer fills it with sound (the
  // menu music and the button's click).
  const audioNow = () => page.evaluate(() => ({
    state: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none',
    frames: Module.deepstationAudioFrames || 0,
    peak: Module.deepstationAudioPeak || 0,
  }));
  const a0 = await audioNow();
  check(a0.state !== 'none', `the page opened a Web Audio device (${a0.state} at the first frame)`);
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await page.waitForTimeout(300);
  const held = await audioNow();
  await page.waitForTimeout(500);
  const still = await audioNow();
  check(still.state === 'suspended' && still.frames === held.frames,
    `a suspended device takes nothing from the mixer (${still.frames - held.frames} frames)`);
  await page.evaluate(() => { Module.deepstationAudioPeak = 0; });
  await tap(await context.newCDPSession(page), 370, 536);
  let a1 = await audioNow();
  for (const end = Date.now() + 8000; Date.now() < end && !(a1.state === 'running' && a1.peak > 0.01);) {
    await page.waitForTimeout(100);
    a1 = await audioNow();
  }
  results.audio = { atFirstFrame: a0.state, afterTap: a1.state, framesMixed: a1.frames, peak: a1.peak };
  check(a1.state === 'running' && a1.frames > 0 && a1.peak > 0.01,
    `sound runs after the first tap (Web Audio ${a1.state}, ${a1.frames} frames mixed, peak ${a1.peak.toFixed(3)})`);

  // The menu's offline entry, pressed through the page address.
  log.length = 0;
  await page.goto(server.url + '?mode=offline&trace=0.5');
  const built = Date.now() + 30000;
  while (!log.some((l) => /match scene built: mode Offline/.test(l)) && Date.now() < built)
    await page.waitForTimeout(100);
  check(log.some((l) => /match scene built: mode Offline/.test(l)), 'offline match scene built');

  // The role window passes (the page traces its own character from then on); then the
  // stick moves the character and the camera follows.
  const playEnd = Date.now() + 40000;
  while (!log.some((l) => /trace: character '[^']*' local/.test(l)) && Date.now() < playEnd)
    await page.waitForTimeout(100);
  check(log.some((l) => /trace: character '[^']*' local/.test(l)), 'the offline match is under way');
  const cdp = await context.newCDPSession(page);
  const still0 = await page.screenshot();
  await page.waitForTimeout(1200);
  const still1 = await page.screenshot();
  const idle = (await pngStats(page, still0, still1)).changed;
  const before = log.length;
  await holdStick(cdp, 195, 757, 1200);
  await page.waitForTimeout(600);
  const walked = await page.screenshot({ path: join(outDir, 'browser-walked.png') });
  const moved = (await pngStats(page, still1, walked)).changed;
  results.idleChange = idle;
  results.walkChange = moved;
  const own = [...traced(log.slice(before - 2), 'local').values()][0];
  check(spread(own) > 1, `the local character walked ${spread(own).toFixed(2)} m under the finger`);
  check(moved > 0.05,
    `the view follows the walking character (${(moved * 100).toFixed(1)}% of pixels changed, ` +
    `${(idle * 100).toFixed(1)}% while idle, where bots walk)`);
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
  await orientation();
  await secure();
  if (desktopBin) await mixedRoom();
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  await browser.close();
  server.proc.kill('SIGTERM');
}
writeFileSync(join(outDir, 'browser-results.json'), JSON.stringify(results, null, 2) + '\n');
process.exit(failed ? 1 : 0);
