// The game's saved data as it is in the browser's IndexedDB, read through a driver's evaluate():
// its files below /onestroke, and the preference store read back with SQLite.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The saved files whose names end in one of `names`, by name.
export async function storedFiles(driver, names) {
  const files = await driver.evaluate(
    (names) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('/onestroke');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const out = {};
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve(out);
            return;
          }
          const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) {
              db.close();
              resolve(out);
              return;
            }
            const name = String(c.key).split('/').pop();
            if (names.includes(name) && c.value.contents) {
              let text = '';
              for (const byte of new Uint8Array(c.value.contents)) text += String.fromCharCode(byte);
              out[name] = btoa(text);
            }
            c.continue();
          };
        };
      }),
    names,
  );
  return Object.fromEntries(Object.entries(files).map(([name, data]) => [name, Buffer.from(data, 'base64')]));
}

// The preference store as the game saved it (the database and its write-ahead log).
export async function storedPrefs(driver) {
  const files = await storedFiles(driver, ['prefs.db', 'prefs.db-wal']);
  if (!files['prefs.db']) return {};
  const dir = mkdtempSync(join(tmpdir(), 'onestroke-prefs-'));
  try {
    for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), data);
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
