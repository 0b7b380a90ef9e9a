// What the browser tests share: a phone's viewport in the system's headless Chromium, the points
// of the game's layouts on it, touches, and the wait for the game's first frame.
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A point of the bottom-anchored layout: the 720 x 1280 reference layout fitted into the
// viewport, anchored at the bottom (the menu's bottom row).
export function bottomPoint(refX, refY) {
  const s = Math.min(viewport.width / 720, viewport.height / 1280);
  return { x: viewport.width / 2 + (refX - 360) * s, y: viewport.height - (1280 - refY) * s };
}
// A point of a panel centred and scaled to the screen's height (the consent panel): reference
// pixels from the screen's centre, y down.
export function centredPoint(refX, refY) {
  const s = viewport.height / 1280;
  return { x: viewport.width / 2 + refX * s, y: viewport.height / 2 + refY * s };
}
// A level's world point (reference pixels from the centre, y up) on the screen.
export function worldPoint([x, y]) {
  const s = viewport.height / 1280;
  return { x: viewport.width / 2 + x * s, y: viewport.height / 2 - y * s };
}

export async function tap(page, { x, y }) {
  await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await page.touchscreen.touchEnd();
}

export async function drag(page, points, stepMs = 16) {
  await page.touchscreen.touchStart(points[0].x, points[0].y);
  for (const p of points.slice(1)) {
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(stepMs);
  }
  await page.touchscreen.touchEnd();
}

// Waits until the game has drawn its first frame; returns its time since navigation.
export async function loaded(page) {
  await page.waitForFunction(() => window.onestrokeFirstFrameMs !== undefined, { timeout: 30000 });
  return page.evaluate(() => window.onestrokeFirstFrameMs);
}

// The system's Chromium, headless with software WebGL, at the phone's viewport; `extra` flags
// are added.
export function launchChromium(extra = []) {
  const args = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return puppeteer.launch({ executablePath, args: args.concat(extra), defaultViewport: viewport });
}
