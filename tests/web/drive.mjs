// Quick look: loads the page from a URL in Debian's Chromium and screenshots it.
import { chromium } from 'playwright-core';
const [url, out] = process.argv.slice(2);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
page.on('console', m => console.log('console:', m.text()));
page.on('pageerror', e => console.log('pageerror:', e.message));
const t0 = Date.now();
await page.goto(url);
await page.waitForSelector('body[data-first-frame]', { timeout: 60000 });
console.log('first frame after', Date.now() - t0, 'ms');
await page.waitForTimeout(Number(process.env.WAIT || 3000));
await page.screenshot({ path: out });
await browser.close();
