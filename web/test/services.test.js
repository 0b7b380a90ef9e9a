// The browser version's services and web app, in the system's headless Chromium at a phone's
// viewport, against loopback servers of its own (all on 127.0.0.1): the remote configuration
// changes the interstitial interval, a push message from an event stream reaches the game,
// analytics events arrive at a collector, sharing hands over the PNG, the manifest passes the
// browser's install check, and after one online visit the game loads and plays with its server
// gone (service worker).
//   node services.test.js BUILD_DIR ASSET_DIR SCREENSHOT_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bottomPoint, centredPoint, drag, launchChromium, loaded, sleep, tap, viewport, worldPoint } from './phone.js';
import { topPoint } from './journey.js';
import { startServers } from './service_servers.js';

const [buildDir, assetDir, shotDir] = process.argv.slice(2);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// Waits until a console line from index `from` on matches; false after the time-out.
async function logged(log, pattern, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (log.slice(from).some((l) => pattern.test(l))) return true;
    await sleep(100);
  }
  return false;
}

// Draws level 1's solution and waits until the win dialog has opened.
async function winLevel1(page, log) {
  const from = log.length;
  const solution = JSON.parse(readFileSync(join(assetDir, 'Levels/Level_1.json'), 'utf8')).meta.solution;
  const step = Math.max(1, Math.floor(solution.length / 60));
  const stroke = solution.filter((_, i) => i % step === 0).concat([solution[solution.length - 1]]).map(worldPoint);
  await drag(page, stroke);
  await logged(log, /\] Complete 01$/, 5000, from);
  await sleep(3500);
}

// From the win dialog: the level list, then level 1's cell, which asks for an interstitial. The
// dialog's buttons grow in, so this is tried until the level loads.
async function openLevel1FromList(page, log) {
  const from = log.length;
  for (let i = 0; i < 6 && !log.slice(from).some((l) => /\] LoadLevel$/.test(l)); i++) {
    await tap(page, bottomPoint(340, 1095));
    await sleep(1500);
    await tap(page, topPoint(133, 320));
    await logged(log, /\] LoadLevel$/, 1500, from);
  }
}

// A first launch asks for consent over level 1: accepting all lets the analytics and ads that
// this test follows leave the page. The panel is centred and scaled to the screen's height.
async function acceptConsent(page, log, from) {
  if (!(await logged(log, /Consent: asking/, 3000, from))) return;
  await tap(page, centredPoint(150, 140));
  await logged(log, /Consent: analytics on/, 3000, from);
}

async function newPage(context, log) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  return page;
}

// A promotion video of one colour, so its pictures can be found on the screen.
const videoDir = mkdtempSync(join(tmpdir(), 'onestroke-video-'));
execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'color=c=0xff00ff:s=320x180:r=15:d=2',
  '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-movflags', '+faststart', join(videoDir, 'promo.mp4')]);
const servers = await startServers(buildDir, readFileSync(join(videoDir, 'promo.mp4')));
rmSync(videoDir, { recursive: true, force: true });

// The share of the screen's pixels that are the promotion video's magenta.
async function magentaShare(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    let hits = 0;
    for (let i = 0; i < pixels.length; i += 4)
      if (pixels[i] > 200 && pixels[i + 1] < 60 && pixels[i + 2] > 200) hits++;
    return hits / (pixels.length / 4);
  }, png);
}
const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
const downloads = mkdtempSync(join(tmpdir(), 'onestroke-downloads-'));
const log = [];
try {
  // 0. Failures, reported as the desktop reports them: a configuration larger than its limit, a
  // push server that refuses cross-origin requests (then reopened after the first wait), a busy
  // collector.
  servers.settings = {
    remoteConfigUrl: `${servers.config}/huge.json`,
    pushUrl: `${servers.collector}/no-cors-events`,
    analyticsUrl: `${servers.collector}/busy`,
  };
  const failing = await browser.createBrowserContext();
  const page0 = await newPage(failing, log);
  const start0 = log.length;
  await page0.goto(servers.page, { waitUntil: 'load' });
  await loaded(page0);
  await acceptConsent(page0, log, start0);
  check(await logged(log, /Remote config: fetch failed: response body larger than 1048576 bytes/, 10000), 'a configuration over its size limit fails with the desktop\'s error');
  check(await logged(log, /event stream of topic .* ended: network error or cross-origin \(CORS\) refusal/, 10000), 'a push server refusing cross-origin requests fails clearly');
  check(await logged(log, /reopening the stream of topic .* in 3000 ms/, 5000), 'the stream is reopened after the first wait');
  check(await logged(log, /Analytics upload failed: HTTP 503; next try in/, 10000), 'a busy collector is tried again later');
  await failing.close();
  const afterFailures = log.length;

  // 1. Every service configured: the configuration sets the interval to 0 s, so the win right
  // after the start is followed by an interstitial; a push message and the uploads arrive.
  servers.settings = {
    remoteConfigUrl: `${servers.config}/config.json`,
    pushUrl: `${servers.push}/events`,
    analyticsUrl: `${servers.collector}/batch`,
  };
  servers.configDocument = {
    adduration: '0',
    ad_inhouse: `1-${servers.config}/promo.mp4-https://studio.example.com/games-Promo`,
  };
  const served = await browser.createBrowserContext();
  const page = await newPage(served, log);
  const start1 = log.length;
  await page.goto(servers.page, { waitUntil: 'load' });
  await loaded(page);
  await acceptConsent(page, log, start1);
  check(await logged(log, /\] key: adduration$/, 10000), 'the remote configuration is fetched and its keys walked');
  check(servers.configRequests > 0, `the configuration server was asked (${servers.configRequests} requests)`);
  check(await logged(log, /\] title: New levels$/, 10000), 'a push message from the event stream is logged');
  check(/^[0-9a-f]{64}$/.test(servers.pushToken || ''), 'the stream was opened with the device token header');
  await sleep(1500);
  check(await logged(log, /\] File Saved!$/, 10000), 'the promotion video is downloaded into the cache');
  await winLevel1(page, log);
  // The win dialog shows the cached promotion, played by the page's video element into the
  // game's texture.
  const videoPlays = await page
    .waitForFunction(() => Object.values(window.Module.onestrokeVideos || {}).some((v) => v.video.currentTime > 0), { timeout: 10000 })
    .then(() => true, () => false);
  check(videoPlays, 'the promotion video plays');
  await sleep(1500);
  const magenta = await magentaShare(page);
  await page.screenshot({ path: join(shotDir, 'web_promotion.png') });
  // The promotion's screen in the win dialog is about 1 % of a phone's screen; a frame that is not
  // drawn leaves none of its magenta.
  check(magenta > 0.004, `its pictures are drawn in the game (${(magenta * 100).toFixed(1)} % of the screen)`);
  check(!log.slice(afterFailures).some((l) => /Video could not be/.test(l)), 'no video errors');

  // A tap on the promotion opens its page in a new tab (window.open).
  const opened = browser.waitForTarget((t) => t.url().startsWith('https://studio.example.com/games'), { timeout: 6000 });
  await tap(page, { x: 67, y: 694 });
  const outside = await opened.then((t) => t, () => null);
  check(!!outside, 'a tap on the promotion opens its page in a new tab');
  const tab = outside && (await outside.page());
  if (tab) await tab.close();
  await page.bringToFront();

  // A minimised browser hides the tab: the game pauses until it is shown again.
  const pauseFrom = log.length;
  const cdpWindow = await page.createCDPSession();
  const { windowId } = await cdpWindow.send('Browser.getWindowForTarget');
  await cdpWindow.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
  const paused = await logged(log, /\] Page hidden: the game pauses$/, 3000, pauseFrom);
  await cdpWindow.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
  check(paused && (await logged(log, /\] Page visible: the game goes on$/, 3000, pauseFrom)), 'the game pauses while its tab is hidden and goes on when it is shown');

  // The page's online state is followed.
  const networkFrom = log.length;
  await page.setOfflineMode(true);
  const wentOffline = await logged(log, /^Network: offline$/, 3000, networkFrom);
  await page.setOfflineMode(false);
  check(wentOffline && (await logged(log, /^Network: online$/, 3000, networkFrom)), 'reachability follows the online and offline events');

  const shownBefore = log.length;
  await openLevel1FromList(page, log);
  check(await logged(log, /House ad shown: interstitial/, 5000, shownBefore),
    'with the remote interval of 0 s, opening a level shows an interstitial');
  const uploaded = await (async () => {
    const end = Date.now() + 10000;
    while (Date.now() < end && !servers.records.some((r) => r.name === 'LevelLoaded_01')) await sleep(200);
    return servers.records;
  })();
  check(uploaded.some((r) => r.name === 'LevelLoaded_01'), `analytics events arrive at the collector (${uploaded.length} records)`);
  check(uploaded.every((r) => /^[0-9a-f]{32}$/.test(r.id)), 'every uploaded record carries its id');
  await served.close();

  // 2. The configuration sets the interval to 600 s: the same way into level 1 shows no
  // interstitial. Before that, the win dialog's share button hands over the PNG. This phase runs
  // in the browser's normal profile, where a web app can be installed.
  servers.settings = { remoteConfigUrl: `${servers.config}/config.json` };
  servers.configDocument = { adduration: '600', ad_inhouse: '' };
  const offline = browser.defaultBrowserContext();
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const before = log.length;
  const page2 = await newPage(offline, log);
  await page2.goto(servers.page, { waitUntil: 'load' });
  await loaded(page2);
  await acceptConsent(page2, log, before);
  check(await logged(log, /\] key: adduration$/, 10000, before), 'the second configuration is walked');
  await sleep(1500);
  await winLevel1(page2, log);
  const canShareFiles = await page2.evaluate(() => !!navigator.canShare);
  // The share button grows in with the dialog: tapped until the game takes the tap.
  for (let i = 0; i < 8 && !log.slice(before).some((l) => /Share text: /.test(l)); i++) {
    await tap(page2, bottomPoint(620, 1095));
    await logged(log, /Share text: /, 1500, before);
  }
  const shared = await (async () => {
    const end = Date.now() + 8000;
    while (Date.now() < end) {
      const files = readdirSync(downloads).filter((f) => f.endsWith('.png'));
      if (files.length) return readFileSync(join(downloads, files[0]));
      await sleep(200);
    }
    return null;
  })();
  if (canShareFiles) {
    check(log.slice(before).some((l) => /Share: /.test(l)), 'share goes to the Web Share API');
  } else {
    check(!!shared && shared.subarray(1, 4).toString() === 'PNG', `without Web Share the picture is downloaded as a PNG (${shared ? shared.length : 0} bytes)`);
  }
  await openLevel1FromList(page2, log);
  await sleep(4000);
  check(!log.slice(before).some((l) => /House ad shown: interstitial/.test(l)), 'with the remote interval of 600 s, opening a level shows no interstitial');

  // 3. The web app: the browser's own install check finds nothing missing.
  const session = await page2.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  check(manifest.errors.length === 0, `the manifest parses without errors${manifest.errors.length ? ': ' + JSON.stringify(manifest.errors) : ''}`);
  const parsed = JSON.parse(manifest.data || '{}');
  check(parsed.display === 'standalone' && parsed.orientation === 'portrait' && /^#/.test(parsed.theme_color || ''), 'standalone, portrait, with a theme colour');
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `installable${installabilityErrors.length ? ': ' + JSON.stringify(installabilityErrors) : ''}`);
  const icons = await page2.evaluate(async (list) => {
    const sizes = [];
    for (const icon of list) {
      const image = new Image();
      image.src = icon.src;
      await image.decode().catch(() => {});
      sizes.push(`${icon.sizes}=${image.naturalWidth}x${image.naturalHeight}`);
    }
    return sizes;
  }, parsed.icons || []);
  check(icons.includes('192x192=192x192') && icons.includes('512x512=512x512'), `icons of 192 and 512 px load (${icons.join(', ')})`);

  // 4. Offline: once the service worker holds the game, the page loads and plays with its server
  // gone.
  await page2.evaluate(() => navigator.serviceWorker.ready);
  await page2.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 10000 }).catch(() => {});
  await servers.stopPage();
  const offlineStart = log.length;
  await page2.reload({ waitUntil: 'load' });
  await loaded(page2);
  await sleep(1500);
  const menu = await page2.screenshot({ path: join(shotDir, 'web_offline_menu.png') });
  await tap(page2, bottomPoint(610, 1055));
  await sleep(2000);
  const playing = await page2.screenshot();
  check(!menu.equals(playing), 'offline, the game starts from the service worker and a tap opens the level grid');
  check(!log.slice(offlineStart).some((l) => /page error|abort/i.test(l)), 'offline, no page errors');

  // 5. A new build on the server: the service worker fetches it while the game runs, takes over
  // once the game has started, and leaves only the new build's cache.
  await servers.startPage();
  servers.swVersion = 'next-build';
  await page2.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const caches = await page2
    .waitForFunction(
      async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === 'onestroke-next-build' ? names : false;
      },
      { timeout: 20000, polling: 250 },
    )
    .then((handle) => handle.jsonValue())
    .catch(async () => page2.evaluate(() => caches.keys()));
  check(caches.length === 1 && caches[0] === 'onestroke-next-build', `a new build replaces the cached one (${caches.join(', ')})`);
} catch (e) {
  check(false, `the run went through: ${e.message}`);
} finally {
  await browser.close();
  await servers.close();
  rmSync(downloads, { recursive: true, force: true });
}
const errors = log.filter((l) => /page error|Aborted/i.test(l));
check(errors.length === 0, 'no page errors' + (errors.length ? `: ${errors.join(' | ')}` : ''));
if (failures) {
  console.log('--- console of the pages ---\n' + log.join('\n'));
  process.exit(1);
}
console.log('web services test: all checks passed');
