// The tasks of the browser version's main thread on a first visit, in headless Chromium at the
// CPU slowdown Lighthouse's mobile audit uses (4x unless given): the first frame's time, the long
// tasks (over 50 ms, as the page's PerformanceObserver sees them) and, from a trace of the first
// seconds, the longest tasks by what ran them (animation frames, timeouts, other). Pictures are
// made in timeouts of their own, one per task. The phone is the tests' (390 x 844 at ratio 3), or
// with `lighthouse` the one Lighthouse's mobile audit emulates (412 x 823 at ratio 1.75).
//   node bench/web_tasks.mjs URL [RUNS] [SLOWDOWN] [lighthouse]
import { launchChromium, loaded, sleep, viewport } from '../web/test/phone.js';

const [url, runsArg, slowdownArg, screen] = process.argv.slice(2);
const runs = Number(runsArg || 3);
const slowdown = Number(slowdownArg || 4);
const lighthouseScreen = { ...viewport, width: 412, height: 823, deviceScaleFactor: 1.75 };
const tracedSeconds = 4; // after the first frame: the pictures of the first screens

// The trace's top-level tasks of the page's main thread, each with what it ran.
function mainThreadTasks(events) {
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain' &&
    events.some((f) => f.pid === e.pid && f.name === 'TimerFire'));
  if (!main) return [];
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
  const tasks = mine.filter((e) => e.name === 'RunTask').map((t) => ({ start: t.ts, end: t.ts + t.dur, ms: t.dur / 1000, kind: 'other' }));
  for (const e of mine) {
    const kind = e.name === 'TimerFire' ? 'timeout' : e.name === 'FireAnimationFrame' ? 'animation frame' : null;
    if (!kind) continue;
    const task = tasks.find((t) => t.start <= e.ts && e.ts < t.end);
    if (task && task.kind === 'other') task.kind = kind;
  }
  return tasks;
}

async function visit(browser) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    if (screen === 'lighthouse') await page.setViewport(lighthouseScreen);
    const client = await page.createCDPSession();
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    await client.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    await page.evaluateOnNewDocument(() => {
      window.onestrokeLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.onestrokeLongTasks.push({ start: e.startTime, ms: e.duration });
      }).observe({ type: 'longtask', buffered: true });
    });
    await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const firstFrame = await loaded(page);
    await sleep(tracedSeconds * 1000);
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    const longTasks = await page.evaluate(() => window.onestrokeLongTasks);
    return { firstFrame, longTasks, tasks: mainThreadTasks(trace.traceEvents || trace) };
  } finally {
    await context.close();
  }
}

const browser = await launchChromium();
try {
  for (let run = 1; run <= runs; run++) {
    const { firstFrame, longTasks, tasks } = await visit(browser);
    const blocking = longTasks.reduce((sum, t) => sum + Math.max(0, t.ms - 50), 0);
    console.log(`tasks ${run} (CPU ${slowdown}x slower${screen === 'lighthouse' ? ", Lighthouse's screen" : ''}): first frame ${firstFrame.toFixed(0)} ms, ` +
      `long tasks ${longTasks.map((t) => `${t.ms.toFixed(0)} ms at ${t.start.toFixed(0)}`).join(', ') || 'none'} ` +
      `(${blocking.toFixed(0)} ms over 50 ms)`);
    for (const kind of ['animation frame', 'timeout', 'other']) {
      const longest = tasks.filter((t) => t.kind === kind).sort((a, b) => b.ms - a.ms).slice(0, 5);
      console.log(`  longest ${kind} tasks: ${longest.map((t) => t.ms.toFixed(1)).join(', ')} ms`);
    }
  }
} finally {
  await browser.close();
}
