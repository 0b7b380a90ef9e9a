// The main thread's cost of the browser version on a still screen, against pages that do nothing
// and that animate, in headless Chromium: the busy time of the page's main thread (Chromium's
// TaskDuration and ScriptDuration, from CDP's Performance domain) over a stretch of seconds.
//   node bench/web_rest.mjs URL [SECONDS]
// URL serves build/web (bench/web.sh starts a server). Prints one line per page:
//   "menu at rest: tasks 0.4 % of the main thread, scripts 0.1 %, 60 frames a second"
import { centredPoint, launchChromium, loaded, sleep, tap } from '../web/test/phone.js';

const [url, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);

const staticPage = 'data:text/html,<title>still</title><h1>A still page</h1>';
// A page that animates with a script on every frame: a box moved by requestAnimationFrame.
const animatedPage =
  'data:text/html,<title>animated</title><div id=b style="width:40px;height:40px;background:red;position:absolute"></div>' +
  '<script>function f(t){b.style.left=(t/10%25300)+"px";requestAnimationFrame(f)}requestAnimationFrame(f)</script>';

// The page's main-thread busy time over `seconds`, as shares of the wall time, and how many
// animation frames the page ran in it.
async function measure(page) {
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const read = async () => {
    const { metrics } = await client.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const frames = () =>
    page.evaluate(
      (ms) =>
        new Promise((resolve) => {
          // Counted for one second at the end only, so the counting's own frames cost little.
          let n = 0;
          const end = performance.now() + ms;
          const tick = () => (performance.now() < end ? (n++, requestAnimationFrame(tick)) : resolve(n));
          requestAnimationFrame(tick);
        }),
      1000,
    );
  const before = await read();
  await sleep(seconds * 1000);
  const after = await read();
  const wall = after.Timestamp - before.Timestamp;
  const share = (name) => (100 * (after[name] - before[name])) / wall;
  await client.detach();
  return { tasks: share('TaskDuration'), scripts: share('ScriptDuration'), wall };
}

async function report(name, page) {
  const rests = () => page.evaluate(() => window.Module && Module.onestrokeRest && { rests: Module.onestrokeRest.rests, wakes: { ...Module.onestrokeRest.wakes } });
  const before = await rests();
  const m = await measure(page);
  const after = await rests();
  if (after) {
    const wakes = Object.entries(after.wakes).map(([why, n]) => `${why} ${n - (before.wakes[why] || 0)}`).join(', ');
    console.log(`  rests ${after.rests - before.rests} in ${m.wall.toFixed(1)} s, ended by: ${wakes}`);
  }
  console.log(`${name}: tasks ${m.tasks.toFixed(2)} % of the main thread, scripts ${m.scripts.toFixed(2)} % (${m.wall.toFixed(1)} s)`);
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(staticPage);
  await sleep(1000);
  await report('static page', page);
  await page.goto(animatedPage);
  await sleep(1000);
  await report('page animated by a script', page);

  // A first visit opens level 1 under the consent panel, the tutorial's hand moving beneath it;
  // once the panel has its answer the game starts at the main menu.
  await page.goto(url);
  await loaded(page);
  await sleep(3000);
  await report('game, consent panel over level 1', page);
  await tap(page, centredPoint(150, 140));  // accept all
  await sleep(1000);
  await page.goto(url);
  await loaded(page);
  await sleep(3000);  // the menu's entrance has played, the pictures are made
  await report('game, main menu at rest, its music playing', page);
  // As on a phone before the first touch, or with the music switched off: no audio to mix.
  await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.suspend());
  await sleep(500);
  await report('game, main menu at rest, audio suspended', page);
} finally {
  await browser.close();
}
