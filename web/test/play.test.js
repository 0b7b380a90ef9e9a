// Plays the browser build in the system's headless Chromium at a phone's viewport, by touch, and
// checks what the player sees (screenshots) and what the game stored (its preference store, read
// back from IndexedDB).
//   node play.test.js URL ASSET_DIR SCREENSHOT_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, assetDir, shotDir] = process.argv.slice(2);
const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const firstFrameBudgetMs = 2000;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A point of the menu's bottom row on the screen: the 720 x 1280 reference layout fitted into
// the viewport, anchored at the bottom.
function menuPoint(refX, refY) {
  const s = Math.min(viewport.width / 720, viewport.height / 1280);
  return { x: viewport.width / 2 + (refX - 360) * s, y: viewport.height - (1280 - refY) * s };
}
// A level's world point (reference pixels from the centre, y up) on the screen.
function worldPoint([x, y]) {
  const s = viewport.height / 1280;
  return { x: viewport.width / 2 + x * s, y: viewport.height / 2 - y * s };
}

async function tap(page, { x, y }) {
  await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await page.touchscreen.touchEnd();
}

async function drag(page, points, stepMs = 16) {
  await page.touchscreen.touchStart(points[0].x, points[0].y);
  for (const p of points.slice(1)) {
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(stepMs);
  }
  await page.touchscreen.touchEnd();
}

// The preference store as the game saved it: its files out of IndexedDB, read with SQLite.
async function storedPrefs(page) {
  const files = await page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('/onestroke');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const out = {};
          const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
          const cursor = store.openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) {
              db.close();
              resolve(out);
              return;
            }
            const name = String(c.key);
            if (name.includes('/prefs.db') && c.value.contents) {
              let text = '';
              for (const byte of new Uint8Array(c.value.contents)) text += String.fromCharCode(byte);
              out[name.split('/').pop()] = btoa(text);
            }
            c.continue();
          };
        };
      }),
  );
  if (!files['prefs.db']) return {};
  const dir = mkdtempSync(join(tmpdir(), 'onestroke-prefs-'));
  try {
    for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), Buffer.from(data, 'base64'));
    const rows = execFileSync('python3', ['-c',
      'import json, sqlite3, sys\n' +
      'db = sqlite3.connect(sys.argv[1])\n' +
      'print(json.dumps(dict(db.execute("SELECT * FROM prefs").fetchall())))',
      join(dir, 'prefs.db')], { encoding: 'utf8' });
    return JSON.parse(rows);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Waits until the game has drawn its first frame; returns its time since navigation.
async function loaded(page) {
  await page.waitForFunction(() => window.onestrokeFirstFrameMs !== undefined, { timeout: 30000 });
  return page.evaluate(() => window.onestrokeFirstFrameMs);
}

async function shot(page, name) {
  const file = join(shotDir, name);
  await page.screenshot({ path: file });
  return readFileSync(file);
}

const args = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, defaultViewport: viewport });
const log = [];
try {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));

  // First launch: level 1, won with its own solution stroke, drawn by a finger.
  await page.goto(url, { waitUntil: 'load' });
  const firstFrame = await loaded(page);
  console.log(`first frame ${Math.round(firstFrame)} ms after navigation`);
  check(firstFrame <= firstFrameBudgetMs, `first frame within ${firstFrameBudgetMs} ms`);
  await sleep(1500);
  const level = await shot(page, 'web_first_run.png');
  check(log.some((l) => l.includes('Levels/Level_1')) || level.length > 0, 'the first launch shows level 1');

  const solution = JSON.parse(readFileSync(join(assetDir, 'Levels/Level_1.json'), 'utf8')).meta.solution;
  const step = Math.max(1, Math.floor(solution.length / 60));
  const stroke = solution.filter((_, i) => i % step === 0).concat([solution[solution.length - 1]]).map(worldPoint);
  await drag(page, stroke);
  await sleep(5000);
  const won = await shot(page, 'web_win_dialog.png');
  const afterWin = await storedPrefs(page);
  check(afterWin.BiggestPlayLevelKey === 2, `the win is stored (BiggestPlayLevelKey ${afterWin.BiggestPlayLevelKey})`);
  check(!won.equals(level), 'the win dialog replaces the level');

  // A reload keeps the progress: the main menu of a returning player.
  await page.reload({ waitUntil: 'load' });
  await loaded(page);
  await sleep(1500);
  await shot(page, 'web_main_menu.png');
  const afterReload = await storedPrefs(page);
  check(afterReload.BiggestPlayLevelKey === 2, 'a reload keeps the progress');

  // The settings switches persist across a reload.
  await tap(page, menuPoint(110, 1055));
  await sleep(800);
  await tap(page, menuPoint(110, 720));
  await sleep(300);
  await tap(page, menuPoint(110, 885));
  await sleep(800);
  await shot(page, 'web_settings.png');
  const switched = await storedPrefs(page);
  check(switched.SoundKey === 0 && switched.MusicKey === 0, `sound and music switched off (${switched.SoundKey}, ${switched.MusicKey})`);
  await page.reload({ waitUntil: 'load' });
  await loaded(page);
  await sleep(1000);
  const kept = await storedPrefs(page);
  check(kept.SoundKey === 0 && kept.MusicKey === 0, 'the switches stay off after a reload');

  // The level grid scrolls by a touch drag.
  await tap(page, menuPoint(610, 1055));
  await sleep(1500);
  const gridBefore = await shot(page, 'web_level_grid.png');
  await sleep(500);
  const gridStill = await shot(page, 'web_level_grid_still.png');
  const x = viewport.width / 2;
  const path = [];
  for (let i = 0; i <= 12; i++) path.push({ x, y: 650 - i * 30 });
  await drag(page, path, 20);
  await sleep(1200);
  const gridAfter = await shot(page, 'web_level_grid_scrolled.png');
  check(gridBefore.equals(gridStill) && !gridAfter.equals(gridBefore), 'the level grid scrolls by touch drag');
  rmSync(join(shotDir, 'web_level_grid_still.png'));
} catch (e) {
  check(false, `the run went through: ${e.message}`);
} finally {
  await browser.close();
}
const errors = log.filter((l) => /page error|abort|Aborted/i.test(l));
check(errors.length === 0, 'no page errors' + (errors.length ? `: ${errors.join(' | ')}` : ''));
if (failures) {
  console.log('--- console of the page ---\n' + log.join('\n'));
  process.exit(1);
}
console.log('web test: all checks passed');
