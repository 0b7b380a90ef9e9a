// The short journey (short_journey.js) in Debian's Firefox ESR, driven by puppeteer-core over
// WebDriver BiDi, at a phone's viewport with touch; then the game drawn in software on a canvas
// that gives it no WebGL. Firefox has WebGL here only with a display (run it under xvfb-run),
// through Mesa's rasteriser on the CPU.
//   node firefox.test.js URL ASSET_DIR SCREENSHOT_DIR
import puppeteer from 'puppeteer-core';
import { drag, sleep, tap, viewport } from './phone.js';
import { shortJourney } from './short_journey.js';

const [url, assetDir, shotDir] = process.argv.slice(2);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

if (!process.env.DISPLAY) {
  console.log('FAIL firefox: no display (DISPLAY is not set): run under xvfb-run');
  process.exit(1);
}
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: '/usr/bin/firefox-esr',
  headless: false,
  extraPrefsFirefox: { 'webgl.force-enabled': true },
  defaultViewport: { width: viewport.width, height: viewport.height, deviceScaleFactor: 1 },
});
let log = [];
try {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  const firefox = {
    name: 'firefox',
    open: (to) => ((log = []), page.goto(to, { waitUntil: 'load' })),
    reload: () => ((log = []), page.reload({ waitUntil: 'load' })),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    lines: async () => log.slice(),
    tap: (point) => tap(page, point),
    drag: (points) => drag(page, points),
    screenshot: async () => Buffer.from(await page.screenshot()),
  };
  await shortJourney(firefox, { url, assetDir, shotDir, check });

  // A canvas that gives the game no WebGL context (the page's own check found WebGL on another
  // canvas): the game draws with SDL's software renderer through the canvas's 2D context.
  const context = await browser.createBrowserContext();
  const plain = await context.newPage();
  plain.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await plain.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return this.id === 'canvas' && type.startsWith('webgl') ? null : getContext.call(this, type, ...rest);
    };
  });
  log = [];
  await plain.goto(url, { waitUntil: 'load' });
  await plain.waitForFunction(() => window.onestrokeFirstFrameMs !== undefined, { timeout: 30000 });
  await sleep(1000);
  const centre = await plain.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d')?.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data;
    return pixels ? Array.from(pixels) : null;
  });
  check(centre && centre[3] === 255 && centre[0] + centre[1] + centre[2] > 0 && !log.some((l) => l.startsWith('page error')),
    `firefox: without WebGL on its canvas the game draws in software (centre pixel ${centre})`);
  await context.close();
} catch (e) {
  check(false, `firefox: the run went through: ${e.message}`);
} finally {
  await browser.close();
}
if (failures) {
  console.log('--- console of the page ---\n' + log.join('\n'));
  process.exit(1);
}
console.log('firefox test: all checks passed');
