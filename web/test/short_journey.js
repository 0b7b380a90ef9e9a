// The short journey played in each browser engine: a first visit opens level 1 behind the consent
// panel, one tap accepts, level 1's solution drawn as one stroke wins and is stored, and a reload
// starts from the stored progress. The engine is given as an object with
//   open(url), reload()         navigation, resolved once the page has loaded
//   evaluate(fn, arg)           fn(arg) run in the page (a promise is awaited)
//   lines()                     the page's console lines since the last navigation
//   tap(point), drag(points)    one finger (or the mouse), in viewport pixels
//   screenshot()                a PNG of the page (kept in the screenshot folder)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { centredPoint, sleep, worldPoint } from './phone.js';

// Runs in the page: the game's saved files (IndexedDB's copy of /onestroke) named in `names`,
// base64-encoded by name.
function savedFiles(names) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/onestroke');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const store = open.result.transaction('FILE_DATA').objectStore('FILE_DATA');
      const keys = store.getAllKeys();
      const values = store.getAll();
      values.onsuccess = () => {
        const out = {};
        keys.result.forEach((key, i) => {
          const name = String(key).split('/').pop();
          const contents = values.result[i].contents;
          if (names.includes(name) && contents) {
            let text = '';
            for (const byte of new Uint8Array(contents)) text += String.fromCharCode(byte);
            out[name] = btoa(text);
          }
        });
        open.result.close();
        resolve(out);
      };
    };
  });
}

// The preference store as saved (database and write-ahead log), read with SQLite.
async function savedPrefs(engine) {
  const files = await engine.evaluate(savedFiles, ['prefs.db', 'prefs.db-wal']);
  if (!files['prefs.db']) return {};
  const dir = mkdtempSync(join(tmpdir(), 'onestroke-prefs-'));
  try {
    for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), Buffer.from(data, 'base64'));
    const rows = execFileSync('python3', ['-c',
      'import json, sqlite3, sys\n' +
      'print(json.dumps(dict(sqlite3.connect(sys.argv[1]).execute("SELECT * FROM prefs").fetchall())))',
      join(dir, 'prefs.db')], { encoding: 'utf8' });
    return JSON.parse(rows);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Polls `probe` until it returns something truthy or `ms` pass; returns the last result.
async function until(probe, ms) {
  const end = Date.now() + ms;
  let result = await probe();
  while (!result && Date.now() < end) {
    await sleep(200);
    result = await probe();
  }
  return result;
}

export async function shortJourney(engine, { url, assetDir, shotDir, check }) {
  const { name } = engine;
  const logged = (pattern, ms) => until(async () => (await engine.lines()).find((l) => pattern.test(l)), ms);
  const firstFrame = () => until(() => engine.evaluate(() => window.onestrokeFirstFrameMs), 30000);
  const shot = async (file) => writeFileSync(join(shotDir, `${name}_${file}`), await engine.screenshot());

  await engine.open(url);
  const first = await firstFrame();
  check(typeof first === 'number', `${name}: the game starts (first frame ${Math.round(first)} ms after navigation)`);
  const webGl = await engine.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return !!(canvas.getContext('webgl2') || canvas.getContext('webgl'));
  });
  check(webGl, `${name}: the game draws with WebGL`);
  check(await logged(/SendEventLoadLevel LevelLoaded_01$/, 3000), `${name}: the first visit opens level 1`);
  await sleep(1000);
  await shot('first_run.png');

  await engine.tap(centredPoint(150, 140));
  check(await logged(/Consent: analytics on/, 5000), `${name}: one tap on the consent panel accepts all`);
  await sleep(500);

  const solution = JSON.parse(readFileSync(join(assetDir, 'Levels/Level_1.json'), 'utf8')).meta.solution;
  const step = Math.max(1, Math.floor(solution.length / 40));
  await engine.drag(solution.filter((_, i) => i % step === 0).concat([solution.at(-1)]).map(worldPoint));
  check(await logged(/\] Complete 01$/, 10000), `${name}: level 1 is won by the drawn stroke`);
  const stored = await until(async () => (await savedPrefs(engine)).BiggestPlayLevelKey === 2, 5000);
  check(stored, `${name}: the win is stored`);
  await shot('level_won.png');

  // A returning player starts at the main menu, from the progress read back.
  const firstVisit = await engine.lines();
  await engine.reload();
  check(typeof (await firstFrame()) === 'number', `${name}: the game starts again after a reload`);
  await sleep(1500);
  check((await savedPrefs(engine)).BiggestPlayLevelKey === 2, `${name}: a reload keeps the progress`);
  const lines = await engine.lines();
  check(!lines.some((l) => /SendEventLoadLevel/.test(l)), `${name}: after the reload the game opens no level by itself`);
  await shot('main_menu.png');
  const errors = firstVisit.concat(lines).filter((l) => /page error|abort/i.test(l));
  check(errors.length === 0, `${name}: no page errors${errors.length ? `: ${errors.join(' | ')}` : ''}`);
}
