// Plays the browser build in the system's headless Chromium at a phone's viewport, by touch, and
// checks what the player sees (screenshots) and what the game stored (its preference store, read
// back from IndexedDB).
//   node play.test.js URL ASSET_DIR SCREENSHOT_DIR
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { storedFiles, storedPrefs } from './stored.js';
import { bottomPoint, centredPoint, drag, launchChromium, loaded, sleep, tap, viewport, worldPoint } from './phone.js';

const [url, assetDir, shotDir] = process.argv.slice(2);
const firstFrameBudgetMs = 2000;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// Mean and worst time between animation frames over `ms`, in milliseconds.
async function frameTimes(page, ms) {
  return page.evaluate(
    (ms) =>
      new Promise((resolve) => {
        const times = [];
        const end = performance.now() + ms;
        const step = (t) => {
          times.push(t);
          if (t < end) requestAnimationFrame(step);
          else {
            const gaps = times.slice(1).map((t, i) => t - times[i]);
            resolve({ mean: gaps.reduce((a, b) => a + b, 0) / gaps.length, worst: Math.max(...gaps) });
          }
        };
        requestAnimationFrame(step);
      }),
    ms,
  );
}

async function shot(page, name) {
  const file = join(shotDir, name);
  await page.screenshot({ path: file });
  return readFileSync(file);
}

// The page's message in a browser started with `flags` (and `hide` run before the page's own
// scripts), or '' when it shows none.
async function problemShown(flags, hide) {
  const browser = await launchChromium(flags);
  try {
    const page = await browser.newPage();
    if (hide) await page.evaluateOnNewDocument(hide);
    await page.goto(url, { waitUntil: 'load' });
    await sleep(500);
    return await page.evaluate(() =>
      getComputedStyle(document.getElementById('problem')).display !== 'none' ? document.getElementById('reason').textContent : '');
  } finally {
    await browser.close();
  }
}

const browser = await launchChromium();
const log = [];
try {
  let page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));

  // First launch: level 1, won with its own solution stroke, drawn by a finger.
  await page.goto(url, { waitUntil: 'load' });
  const firstFrame = await loaded(page);
  console.log(`first frame ${Math.round(firstFrame)} ms after navigation`);
  check(firstFrame <= firstFrameBudgetMs, `first frame within ${firstFrameBudgetMs} ms`);
  await sleep(1500);
  const level = await shot(page, 'web_first_run.png');
  const loads = log.filter((l) => l.includes('SendEventLoadLevel'));
  check(loads.length === 1 && loads[0].endsWith('LevelLoaded_01'), `the first launch opens level 1 (${loads.join(', ')})`);
  check(log.some((l) => l.includes('Remote config: fetched')) && log.some((l) => l.includes('Fetch completed successfully!')),
    'the SDK clients work on the page: the bundled remote configuration is fetched and applied');
  // A phone's browser lets audio start only with a gesture, and the first touch starts it.
  // Headless Chromium does not hold audio back, so the test suspends it as a phone would.
  const audioState = () => page.evaluate(() => (window.Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  await page.evaluate(() => window.Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.suspend());
  const audioBefore = await audioState();

  // The consent panel asks first; nothing is recorded before the player agrees.
  const before = (await storedFiles(page, ['events.jsonl']))['events.jsonl'];
  check(!before || !before.toString().includes('LevelLoaded'), 'no analytics event is stored before consent');
  await tap(page, centredPoint(150, 140));
  await sleep(800);
  const audioAfter = await audioState();
  check(audioBefore === 'suspended' && audioAfter === 'running', `audio starts on the first touch (${audioBefore}, then ${audioAfter})`);
  check(log.some((l) => l.includes('Consent: analytics on')), 'the consent panel accepts all with one tap');
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  const idle = await frameTimes(page, 2000);
  console.log(`frames in level 1: mean ${idle.mean.toFixed(1)} ms, worst ${idle.worst.toFixed(1)} ms`);


  const solution = JSON.parse(readFileSync(join(assetDir, 'Levels/Level_1.json'), 'utf8')).meta.solution;
  const step = Math.max(1, Math.floor(solution.length / 60));
  const stroke = solution.filter((_, i) => i % step === 0).concat([solution[solution.length - 1]]).map(worldPoint);
  await drag(page, stroke);
  await sleep(5000);
  const won = await shot(page, 'web_win_dialog.png');
  const afterWin = await storedPrefs(page);
  const events = (await storedFiles(page, ['events.jsonl']))['events.jsonl'];
  check(!!events && events.toString().trim().length > 0, `analytics events are stored after consent (${events ? events.toString().slice(0, 200) : 'none'})`);
  check(afterWin.BiggestPlayLevelKey === 2, `the win is stored (BiggestPlayLevelKey ${afterWin.BiggestPlayLevelKey})`);
  check(log.some((l) => l.endsWith('Complete 01')) && !won.equals(level), 'level 1 is won and the win dialog replaces it');

  // A closed tab loses nothing: a new tab finds the progress.
  await page.close();
  page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  await loaded(page);
  check((await storedPrefs(page)).BiggestPlayLevelKey === 2, 'a closed tab keeps the progress');

  // A reload keeps the progress: the main menu of a returning player.
  await page.reload({ waitUntil: 'load' });
  await loaded(page);
  await sleep(1500);
  await shot(page, 'web_main_menu.png');
  const afterReload = await storedPrefs(page);
  check(afterReload.BiggestPlayLevelKey === 2, 'a reload keeps the progress');

  // The settings switches persist across a reload.
  await tap(page, bottomPoint(110, 1055));
  await sleep(800);
  await tap(page, bottomPoint(110, 720));
  await sleep(300);
  // The write-back of the second switch fails once, as on a full disk: it is tried again a
  // second later, with nothing else changing meanwhile.
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () {
      IDBObjectStore.prototype.put = put;
      throw new DOMException('the test fills the disk', 'QuotaExceededError');
    };
  });
  await tap(page, bottomPoint(110, 885));
  await sleep(2500);
  await shot(page, 'web_settings.png');
  const switched = await storedPrefs(page);
  check(log.some((l) => l.includes('Storage: saved files could not be written to IndexedDB')) &&
    log.some((l) => l.includes('Storage: saved files written to IndexedDB again')),
    'a write-back that failed is logged and tried again');
  check(switched.SoundKey === 0 && switched.MusicKey === 0, `sound and music switched off (${switched.SoundKey}, ${switched.MusicKey})`);
  await page.reload({ waitUntil: 'load' });
  await loaded(page);
  await sleep(1000);
  const kept = await storedPrefs(page);
  check(kept.SoundKey === 0 && kept.MusicKey === 0, 'the switches stay off after a reload');

  // The level grid scrolls by a touch drag.
  await tap(page, bottomPoint(610, 1055));
  await sleep(1500);
  const gridBefore = await shot(page, 'web_level_grid.png');
  await sleep(500);
  const gridStill = await shot(page, 'web_level_grid_still.png');
  const x = viewport.width / 2;
  const path = [];
  for (let i = 0; i <= 12; i++) path.push({ x, y: 650 - i * 30 });
  const [scrolling] = await Promise.all([frameTimes(page, 600), drag(page, path, 20)]);
  console.log(`frames while the grid scrolls: mean ${scrolling.mean.toFixed(1)} ms, worst ${scrolling.worst.toFixed(1)} ms`);
  await sleep(1200);
  const gridAfter = await shot(page, 'web_level_grid_scrolled.png');
  check(gridBefore.equals(gridStill) && !gridAfter.equals(gridBefore), 'the level grid scrolls by touch drag');
  const pageMoved = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale }));
  check(pageMoved.x === 0 && pageMoved.y === 0 && pageMoved.scale === 1, 'the page itself neither scrolls nor zooms');
  rmSync(join(shotDir, 'web_level_grid_still.png'));
} catch (e) {
  check(false, `the run went through: ${e.message}`);
} finally {
  await browser.close();
}
// A browser without WebAssembly, or without WebGL, gets a clear message instead of the game.
const noWasm = await problemShown([], () => delete globalThis.WebAssembly);
check(noWasm.includes('WebAssembly'), `without WebAssembly the page says so ("${noWasm}")`);
const noWebGl = await problemShown(['--disable-3d-apis']);
check(noWebGl.includes('WebGL'), `without WebGL the page says so ("${noWebGl}")`);

const errors = log.filter((l) => /page error|abort|Aborted/i.test(l));
check(errors.length === 0, 'no page errors' + (errors.length ? `: ${errors.join(' | ')}` : ''));
if (failures) {
  console.log('--- console of the page ---\n' + log.join('\n'));
  process.exit(1);
}
console.log('web test: all checks passed');
