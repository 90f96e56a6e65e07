// The room server's admin page in Debian's Chromium, driven by playwright-core
// (never a downloaded browser). The caller (tests/net/admin_page_test.cpp)
// runs the real server with two players in room "brawl" and keeps them
// connected; this script works the page as an operator would.
//   node admin_page.mjs <http base url> <admin token>
// Exit 0 when every check passed, 1 when one failed, 77 when it cannot run.
import { existsSync } from 'node:fs';

const [base, token] = process.argv.slice(2);
const SKIP = 77;
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('SKIP: playwright-core is not installed (scripts/setup-browser-tests.sh)');
  process.exit(SKIP);
}
const CHROMIUM = '/usr/bin/chromium';
if (!existsSync(CHROMIUM)) {
  console.log("SKIP: Debian's chromium is not installed (scripts/setup-deps.sh)");
  process.exit(SKIP);
}

let failed = false;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed = true;
}

// The sandbox needs user namespaces, which root in a container lacks.
const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args });
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(8000);
  await page.goto(`${base}/admin`);
  check((await page.title()) === 'Room server admin', 'the page loads');

  await page.fill('#token', 'not-the-token');
  await page.click('#load');
  await page.waitForFunction(() => document.querySelector('#status').textContent.length > 0);
  check((await page.textContent('#status')) === 'wrong or missing admin token', 'a wrong token is refused');
  check((await page.locator('tr[data-room]').count()) === 0, 'and shows nothing');

  await page.fill('#token', token);
  await page.click('#load');
  await page.waitForSelector('tr[data-room="brawl"]');
  check((await page.textContent('h2[data-region="local"]')).includes('2 players'), 'the region counts two players');
  const who = await page.textContent('tr[data-room="brawl"]');
  check(who.includes('alice (master)') && who.includes('bob'), 'the room lists both players');
  check(who.includes('2 / 10'), 'and its seats');
  if (process.env.ADMIN_PAGE_SHOT) await page.screenshot({ path: process.env.ADMIN_PAGE_SHOT });

  await page.click('tr[data-room="brawl"] span[data-user="bob"] button.kick');
  await page.waitForFunction(() => !document.querySelector('span[data-user="bob"]'));
  check((await page.textContent('#status')) === 'Kicked bob', 'kick removes bob');
  check((await page.textContent('tr[data-room="brawl"]')).includes('alice'), 'alice stays');

  await page.click('tr[data-room="brawl"] button.close');
  await page.waitForFunction(() => !document.querySelector('tr[data-room="brawl"]'));
  check((await page.textContent('#status')) === 'Closed brawl', 'close room removes it');
} catch (e) {
  check(false, `the page works: ${e.message}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
