// A player's journey through the browser version, step by step, on any browser engine: each step
// takes a driver, a small interface over the engine's automation (chromium_driver.js is
// puppeteer's):
//   goto(url), reload()            navigate, resolving when the page has loaded
//   tap(point), drag(points)       touch (or mouse where the engine's driver has no touch)
//   back()                         the browser's back, as a back gesture or button
//   evaluate(fn, ...args)          runs fn in the page, resolving with its result
//   setViewport({width, height})   the phone's viewport
//   url()                          the page's address
//   log                            the page's console lines so far (an array that grows)
//   openTab()                      a driver of a new tab in the same browser profile
// Every step throws with what it saw when the game does not do what the step expects.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { bottomPoint, centredPoint, sleep, viewport, worldPoint } from './phone.js';
import { storedPrefs } from './stored.js';

// A point of the top-anchored layout (reference 720 x 1280).
export function topPoint(refX, refY) {
  const s = Math.min(viewport.width / 720, viewport.height / 1280);
  return { x: viewport.width / 2 + (refX - 360) * s, y: refY * s };
}

// Waits until a console line from index `from` on matches `pattern`; throws after `ms`.
export async function logged(driver, pattern, from = 0, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (driver.log.slice(from).some((l) => pattern.test(l))) return;
    await sleep(100);
  }
  throw new Error(`no console line matching ${pattern} within ${ms} ms`);
}

// Waits until `fn` (run in the page) returns something true, and returns it.
export async function until(driver, fn, what, ms = 10000, ...args) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await driver.evaluate(fn, ...args).catch((e) => `(${e.message})`);
    // A string starting "0, " is a false result that says what it saw.
    if (last && !String(last).startsWith('0, ')) return last;
    await sleep(150);
  }
  throw new Error(`${what}: not within ${ms} ms (last ${JSON.stringify(last)})`);
}

// The message the page shows instead of the game ('' when none), and its button's label.
export function pageMessage(driver) {
  return driver.evaluate(() => {
    const problem = document.getElementById('problem');
    if (getComputedStyle(problem).display === 'none') return { text: '', button: '' };
    const action = document.getElementById('action');
    return {
      text: document.getElementById('reason').textContent,
      button: getComputedStyle(action).display === 'none' ? '' : action.textContent,
    };
  });
}

// Taps the button of the page's message.
export async function tapMessageButton(driver) {
  const box = await driver.evaluate(() => {
    const r = document.getElementById('action').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await driver.tap(box);
}

// Presses the button of the page's message at once (the message goes as it is pressed).
export function pressMessageButton(driver) {
  return driver.evaluate(() => document.getElementById('action').click());
}

// Until the game has drawn its first frame.
export async function started(driver, ms = 30000) {
  await until(driver, () => window.onestrokeFirstFrameMs !== undefined, 'the game starts', ms);
  await sleep(1000);
}

// A first visit: the game starts on level 1 and asks for consent, which one tap accepts.
export async function firstVisit(driver, url) {
  const from = driver.log.length;
  await driver.goto(url);
  await started(driver);
  await logged(driver, /SendEventLoadLevel LevelLoaded_01$/, from);
  await logged(driver, /Consent: asking/, from);
  await driver.tap(centredPoint(150, 140));
  await logged(driver, /Consent: analytics on/, from);
}

// Level 1 won by its solution stroke drawn with a finger; the win is stored.
export async function winLevel1(driver, assetDir) {
  const from = driver.log.length;
  const solution = JSON.parse(readFileSync(join(assetDir, 'Levels/Level_1.json'), 'utf8')).meta.solution;
  const step = Math.max(1, Math.floor(solution.length / 60));
  const stroke = solution.filter((_, i) => i % step === 0).concat([solution[solution.length - 1]]).map(worldPoint);
  await driver.drag(stroke);
  await logged(driver, /\] Complete 01$/, from);
  await sleep(3500); // the win dialog grows in, and its buttons with it
  const prefs = await storedPrefs(driver);
  if (prefs.BiggestPlayLevelKey !== 2) throw new Error(`the win is not stored (${JSON.stringify(prefs)})`);
}

// A reload: the main menu of a returning player, the progress still there.
export async function reloadKeepsProgress(driver) {
  await driver.reload();
  await started(driver);
  const prefs = await storedPrefs(driver);
  if (prefs.BiggestPlayLevelKey !== 2) throw new Error(`the progress is gone after a reload (${JSON.stringify(prefs)})`);
}

// The browser's back, taken by the game as its back key: the game logs `expected`, and the page
// is still the game's, with its own history entry back on top.
export async function backInGame(driver, expected) {
  const from = driver.log.length;
  const address = await driver.url();
  await driver.back();
  await logged(driver, expected, from, 5000);
  await until(driver, () => !!(history.state && history.state.onestrokeBack), 'the page puts its history entry back', 3000);
  if ((await driver.url()) !== address) throw new Error(`back left the game's page for ${await driver.url()}`);
  await sleep(1200); // the next screen comes in behind a curtain
}

// Back on the main menu leaves the page, as an Android app gives the screen back.
export async function backLeaves(driver) {
  const from = driver.log.length;
  const address = await driver.url();
  await driver.back();
  await logged(driver, /Back: leaving the game from the main menu/, from, 5000);
  const end = Date.now() + 5000;
  while (Date.now() < end && (await driver.url().catch(() => address)) === address) await sleep(100);
  if ((await driver.url()) === address) throw new Error('back on the main menu stayed on the page');
}

// From the win dialog, back to the level list; from there level 1, and back to the main menu;
// the level grid again and back to the menu.
export async function backThroughScreens(driver) {
  await backInGame(driver, /Back: win dialog to the level list/);
  await backInGame(driver, /Back: level list to the main menu/);
  await openLevelGrid(driver);
  await backInGame(driver, /Back: level list to the main menu/);
}

// The main menu's button to the level grid.
export async function openLevelGrid(driver) {
  await driver.tap(bottomPoint(610, 1055));
  await sleep(1500);
}

// From the main menu: level 1 from the level grid, then back to the menu.
export async function backFromLevel(driver) {
  await openLevelGrid(driver);
  const from = driver.log.length;
  for (let i = 0; i < 4 && !driver.log.slice(from).some((l) => /\] LoadLevel$/.test(l)); i++) {
    await driver.tap(topPoint(133, 320));
    await sleep(1500);
  }
  await logged(driver, /\] LoadLevel$/, from, 3000);
  await sleep(1500);
  await backInGame(driver, /Back: level to the main menu/);
}

// The sound switch in the main menu's settings, switched off; the store then says so.
export async function soundOff(driver) {
  await driver.tap(bottomPoint(110, 1055));
  await sleep(800);
  await driver.tap(bottomPoint(110, 720));
  await sleep(800);
  const prefs = await storedPrefs(driver);
  if (prefs.SoundKey !== 0) throw new Error(`the sound switch is not stored off (${JSON.stringify(prefs)})`);
  return prefs;
}

// A second tab while the first plays: it says the game is open elsewhere; its button hands the
// game over, the first tab saying so. Returns the second tab's driver, playing.
export async function secondTab(first, url) {
  const second = await first.openTab();
  await second.goto(url);
  const blocked = await until(second, () => getComputedStyle(document.getElementById('problem')).display !== 'none', 'the second tab says the game is open elsewhere', 10000);
  const asked = await pageMessage(second);
  if (!asked.button || !/another tab|anderen|otra|autre/i.test(asked.text)) throw new Error(`the second tab's message: ${JSON.stringify(asked)}`);
  if (blocked && (await second.evaluate(() => window.onestrokeFirstFrameMs !== undefined))) throw new Error('the second tab plays too');
  await tapMessageButton(second);
  await started(second);
  const handed = await pageMessage(first);
  if (!handed.button || !handed.text) throw new Error(`the first tab does not say it handed over: ${JSON.stringify(handed)}`);
  return second;
}

// A phone held sideways is asked to be turned; held upright it plays.
export async function sideways(driver) {
  const turn = () => {
    const el = document.getElementById('turn');
    return getComputedStyle(el).display !== 'none' && el.getBoundingClientRect().width >= innerWidth ? el.textContent : '';
  };
  await driver.setViewport({ width: 844, height: 390 });
  const asked = await until(driver, turn, 'the sideways phone is asked to be turned', 3000);
  await driver.setViewport({ width: viewport.width, height: viewport.height });
  await sleep(500);
  if (await driver.evaluate(turn)) throw new Error('the request to turn stays on an upright phone');
  return asked;
}

// A tap on the ad banner at the bottom of the screen opens the promoted game's store page:
// resolves with the URL the game opened.
export async function bannerOpensStore(driver) {
  const from = driver.log.length;
  await sleep(1500); // the banner is loaded and shown after the consent
  await driver.tap({ x: 40, y: viewport.height - 12 });
  await logged(driver, /House ad clicked: /, from, 5000);
  await logged(driver, /Opening URL: /, from, 5000);
  return driver.log.slice(from).find((l) => /Opening URL: /.test(l)).replace(/.*Opening URL: /, '');
}

// Console lines of a normal start that should not be there: errors, warnings, desktop wording.
// Not counted: the browser's notices about what it runs on (headless software GL's performance
// messages; its deprecation of the ScriptProcessorNode SDL's audio plays through).
export function unclean(lines) {
  const notices = /GL Driver Message|ScriptProcessorNode is deprecated/;
  return lines.filter((l) => /^(error|warn)|\[error\]|\[warning\]|on the desktop|Failed to load resource/i.test(l) && !notices.test(l));
}
