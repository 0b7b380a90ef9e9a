// The journey's driver (journey.js) over puppeteer: touch, the console and the browser's back in
// the system's headless Chromium, at the phone's viewport.
import { viewport } from './phone.js';

// `init`, when given, runs in every page before the page's own scripts (to take a browser
// feature away).
export async function chromiumDriver(context, init) {
  const page = await context.newPage();
  if (init) await page.evaluateOnNewDocument(init);
  const log = [];
  page.on('console', (m) => log.push(m.type() === 'log' || m.type() === 'info' ? m.text() : `${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`error: page error: ${e.message}`));
  return {
    page,
    log,
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    reload: () => page.reload({ waitUntil: 'load' }),
    async tap({ x, y }) {
      await page.touchscreen.touchStart(x, y);
      await new Promise((r) => setTimeout(r, 60));
      await page.touchscreen.touchEnd();
    },
    async drag(points) {
      await page.touchscreen.touchStart(points[0].x, points[0].y);
      for (const p of points.slice(1)) {
        await page.touchscreen.touchMove(p.x, p.y);
        await new Promise((r) => setTimeout(r, 16));
      }
      await page.touchscreen.touchEnd();
    },
    // The browser's own back (its history list, as the back button), not the page's script.
    async back() {
      const cdp = await page.createCDPSession();
      const { currentIndex, entries } = await cdp.send('Page.getNavigationHistory');
      await cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
      await cdp.detach();
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    setViewport: (size) => page.setViewport({ ...viewport, ...size }),
    url: async () => page.url(),
    openTab: () => chromiumDriver(context, init),
  };
}
