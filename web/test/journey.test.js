// The player's journey (journey.js) in the system's headless Chromium at a phone's viewport, by
// touch, against a server that sends what static servers send (an old Last-Modified, no
// Cache-Control): first visit, consent, level 1 won, the browser's back on every screen, a reload,
// a second tab taking the game over while the first tab's win stays stored, a phone held sideways,
// a clean console; the ad banner opening the App Store page on an iPhone and an iPad; a new build
// arriving within two reloads; a missing file, a dropped connection and a server gone during a
// first visit, each recovered by the retry button.
//   node journey.test.js BUILD_DIR ASSET_DIR
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, sleep } from './phone.js';
import { chromiumDriver } from './chromium_driver.js';
import * as journey from './journey.js';
import { storedPrefs } from './stored.js';
import { startTestServer } from './test_server.js';

const [buildDir, assetDir] = process.argv.slice(2);

let failures = 0;
const logs = [];
async function step(what, run) {
  try {
    const detail = await run();
    console.log(`ok   ${what}${detail ? ` (${detail})` : ''}`);
  } catch (e) {
    console.log(`FAIL ${what}: ${e.message}`);
    failures++;
  }
}

const browser = await launchChromium();
const server = await startTestServer(buildDir);
try {
  // 1. A new build, while the server sends an old Last-Modified and no Cache-Control.
  const updating = await browser.createBrowserContext();
  const player = await chromiumDriver(updating);
  logs.push(player.log);
  await step('a new build arrives within two reloads whatever the caching headers', async () => {
    await player.goto(server.url);
    await journey.started(player);
    // The first version fully installed and in charge, as for a player who played once.
    await journey.until(player, async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return !!navigator.serviceWorker.controller && registration.active.state === 'activated' && !registration.installing && !registration.waiting;
    }, 'the service worker holds the game', 30000);
    server.replaceBuild('next-build');
    for (let reload = 1; reload <= 2; reload++) {
      await player.reload();
      await journey.started(player);
      if (await player.evaluate(() => window.onestrokeBuild === 'next-build')) {
        // and the old build's cache goes.
        await journey.until(player, () => caches.keys().then((k) => k.join() === 'onestroke-next-build' || `0, ${k.join()}`), 'the old build\'s cache goes', 60000);
        return `after ${reload} reload${reload > 1 ? 's' : ''}`;
      }
      // The new version installs meanwhile and takes over; a player reloads a while later.
      await journey.until(player, async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const names = await caches.keys();
        const states = ['installing', 'waiting', 'active'].map((k) => `${k} ${registration[k] ? registration[k].state : '-'}`);
        const done = names.includes('onestroke-next-build') && registration.active.state === 'activated' && !registration.waiting && !registration.installing;
        return done || [0, names.join(), ...states].join(', ');
      }, 'the new build takes over', 30000);
    }
    throw new Error('the old build still runs after two reloads');
  });
  await updating.close();
  server.replaced.clear();

  // 2. The journey, in a profile of its own.
  const profile = await browser.createBrowserContext();
  const tab = await chromiumDriver(profile);
  logs.push(tab.log);
  await step('a first visit asks for consent over level 1', () => journey.firstVisit(tab, server.url));
  await step('level 1 is won by a drawn stroke and the win is stored', () => journey.winLevel1(tab, assetDir));
  await step('back closes the win dialog for the level list, then the list for the menu, and the grid again', () => journey.backThroughScreens(tab));
  await step('a reload keeps the progress', () => journey.reloadKeepsProgress(tab));
  await step('back in a level returns to the main menu', () => journey.backFromLevel(tab));
  await step('a normal start without services leaves a clean console', async () => {
    const bad = journey.unclean(tab.log);
    if (bad.length) throw new Error(bad.join(' | '));
    if (!tab.log.some((l) => /\] Window 390x844, drawing 1170x2532/.test(l))) throw new Error(`the window is not the page's 390 x 844 canvas: ${tab.log.filter((l) => /\] Window /.test(l))}`);
  });
  let second = null;
  await step('a second tab says the game is open elsewhere, and takes it over after the first saved', async () => {
    second = await journey.secondTab(tab, server.url);
    logs.push(second.log);
  });
  if (second) {
    await step('a setting changed in the second tab keeps the first tab\'s win', async () => {
      const prefs = await journey.soundOff(second);
      if (prefs.BiggestPlayLevelKey !== 2) throw new Error(`the win is gone (${JSON.stringify(prefs)})`);
    });
    await step('the first tab, handed over, writes nothing more', async () => {
      await sleep(1500);
      const prefs = await storedPrefs(tab);
      if (prefs.SoundKey !== 0 || prefs.BiggestPlayLevelKey !== 2) throw new Error(JSON.stringify(prefs));
    });
    await step('a phone held sideways (844 x 390) is asked to turn, and plays upright', async () => {
      const asked = await journey.sideways(second);
      await journey.openLevelGrid(second);
      await journey.backInGame(second, /Back: level list to the main menu/);
      return `"${asked}"`;
    });
    await step('back on the main menu leaves the page', () => journey.backLeaves(second));
  }
  await profile.close();

  // The store link of the player's platform: an iPhone and an iPad (whose Safari says it is a Mac
  // with touch points) each tap the ad banner; the tab it opens is observed. (Every other
  // platform keeps the Play link, as the desktop does: the unit tests hold that case.)
  const ipadInit = () => {
    Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });
    Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { get: () => 5 });
  };
  const platforms = [
    ['an iPhone', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1', null, 'https://apps.apple.com/app/id'],
    ['an iPad', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15', ipadInit, 'https://apps.apple.com/app/id'],
  ];
  for (const [who, userAgent, init, store] of platforms) {
    const context = await browser.createBrowserContext();
    const player = await chromiumDriver(context, init);
    await player.page.setUserAgent(userAgent);
    logs.push(player.log);
    await step(`on ${who} the ad banner opens its store's page in a new tab`, async () => {
      await journey.firstVisit(player, server.url);
      const opened = browser.waitForTarget((t) => t.url().startsWith(store), { timeout: 8000 });
      const url = await journey.bannerOpensStore(player);
      if (!url.startsWith(store)) throw new Error(`opened ${url}`);
      await opened;
      return url;
    });
    await context.close();
  }

  // Without Web Locks the tabs agree over their channel, and the win survives the same way.
  const lockless = await browser.createBrowserContext();
  const old = await chromiumDriver(lockless, () => delete Navigator.prototype.locks);
  logs.push(old.log);
  await step('without Web Locks a second tab also waits, takes the game over, and the win stays stored', async () => {
    if (await old.evaluate(() => 'locks' in navigator)) throw new Error('navigator.locks is still there');
    await journey.firstVisit(old, server.url);
    await journey.winLevel1(old, assetDir);
    const other = await journey.secondTab(old, server.url);
    logs.push(other.log);
    const prefs = await journey.soundOff(other);
    if (prefs.BiggestPlayLevelKey !== 2) throw new Error(`the win is gone (${JSON.stringify(prefs)})`);
  });
  await lockless.close();

  // 3. Failed downloads on a first visit: each shows the message, and its button retries.
  const failing = await browser.createBrowserContext();
  const visitor = await chromiumDriver(failing);
  logs.push(visitor.log);
  const failedWith = async (what) => {
    const message = await journey.until(visitor, () => getComputedStyle(document.getElementById('problem')).display !== 'none' && document.getElementById('reason').textContent, what, 15000);
    const shown = await journey.pageMessage(visitor);
    if (!shown.button) throw new Error(`no retry button under "${message}"`);
    return message;
  };
  await step('a missing onestroke.data shows the download message with a retry button', async () => {
    server.missing.add('/onestroke.data');
    await visitor.goto(server.url);
    return `"${await failedWith('the message for a missing file')}"`;
  });
  await step('a connection dropped in the middle of the download shows it again after the retry', async () => {
    server.missing.clear();
    // Half way through the first asset package, whatever its size.
    server.dropAt.set('/onestroke.data', statSync(join(buildDir, 'onestroke.data')).size >> 1);
    await journey.pressMessageButton(visitor);
    await failedWith('the message for a dropped connection');
  });
  await step('with the server gone the retry fails again, and once it is back the retry resumes and the game starts', async () => {
    server.dropAt.clear();
    await server.stop();
    await journey.pressMessageButton(visitor);
    await failedWith('the message with no server');
    await server.start();
    await journey.pressMessageButton(visitor);
    await journey.started(visitor);
    if (server.ranges < 1) throw new Error('the download started again from the beginning');
    return `${server.ranges} resumed download`;
  });
  await failing.close();
} finally {
  await browser.close();
  await server.stop();
}
if (failures) {
  console.log('--- console of the pages ---\n' + logs.map((l) => l.join('\n')).join('\n---\n'));
  process.exit(1);
}
console.log('web journey test: all checks passed');
