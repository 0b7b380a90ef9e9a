// The short journey (short_journey.js) in WebKitGTK (Debian's webkit2gtk-driver: WebKitWebDriver
// driving MiniBrowser, the engine of every iPhone browser) at a phone's viewport. Its driver
// sends a touch pointer as mouse events, so the stroke is drawn with the mouse; it reports no
// console output, so the page is served with a first script that keeps the console's lines.
// Needs a display (run it under xvfb-run).
//   node webkit.test.js BUILD_DIR ASSET_DIR SCREENSHOT_DIR
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { sleep, viewport } from './phone.js';
import { shortJourney } from './short_journey.js';
import { requestPath, serveFile } from './static_files.js';
import { WebKitSession } from './webkit_driver.js';

const [buildDir, assetDir, shotDir] = process.argv.slice(2);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// Runs first in the page: console lines and uncaught errors into window.onestrokeConsole.
const keepConsole = `<script>
window.onestrokeConsole = [];
for (const level of ['log', 'info', 'warn', 'error']) {
  const write = console[level].bind(console);
  console[level] = (...args) => { onestrokeConsole.push(args.join(' ')); write(...args); };
}
addEventListener('error', (e) => onestrokeConsole.push('page error: ' + e.message));
addEventListener('unhandledrejection', (e) => onestrokeConsole.push('page error: ' + e.reason));
</script>`;

const page = readFileSync(join(buildDir, 'index.html'), 'utf8').replace(/<head[^>]*>/, (head) => `${head}\n${keepConsole}`);
if (!page.includes(keepConsole)) {
  console.log('FAIL webkit: the page has no <head> to put the console script in');
  process.exit(1);
}
const server = createServer((request, response) => {
  const path = requestPath(request);
  if (path !== '/' && path !== '/index.html') return serveFile(buildDir, path, response);
  response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' }).end(page);
}).listen(0, '127.0.0.1');
await new Promise((resolve) => server.once('listening', resolve));

let session;
let log = [];
try {
  session = await WebKitSession.start({ width: viewport.width, height: viewport.height });
  const mouse = (steps) => session.pointer('mouse', steps);
  // The game's portrait column is centred and its layouts scale with its height, so on a wider
  // page the phone's points move right by half the difference.
  const dx = (session.viewport.width - viewport.width) / 2;
  const at = ({ x, y }) => ({ type: 'pointerMove', x: Math.round(x + dx), y: Math.round(y), duration: 0 });
  const webkit = {
    name: 'webkit',
    open: (to) => session.goto(to),
    reload: () => session.reload(),
    evaluate: (fn, arg) => session.evaluate(fn, arg),
    lines: async () => (log = (await session.execute('return window.onestrokeConsole || []')) || []),
    tap: (point) => mouse([at(point), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 60 }, { type: 'pointerUp', button: 0 }]),
    drag: (points) =>
      mouse([at(points[0]), { type: 'pointerDown', button: 0 },
        ...points.slice(1).flatMap((p) => [{ type: 'pause', duration: 16 }, at(p)]), { type: 'pointerUp', button: 0 }]),
    screenshot: () => session.screenshot(),
  };
  await shortJourney(webkit, { url: `http://127.0.0.1:${server.address().port}/`, assetDir, shotDir, check });
} catch (e) {
  check(false, `webkit: the run went through: ${e.message}`);
} finally {
  if (session) await session.close().catch((e) => check(false, `webkit: the browser closes: ${e.message}`));
  server.close();
}
if (failures) {
  console.log('--- console of the page ---\n' + log.join('\n'));
  process.exit(1);
}
console.log('webkit test: all checks passed');
