// A small WebDriver client for WebKitGTK: starts Debian's WebKitWebDriver on a free port, opens
// a session in WebKitGTK's MiniBrowser and speaks plain WebDriver over HTTP (fetch). Needs a
// display (run it under xvfb-run).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function freePort() {
  const server = createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  return port;
}

export class WebKitSession {
  // A session whose page area (the window's inner size) is `viewport` CSS pixels high and at
  // least that wide (MiniBrowser's toolbar gives its window a minimum width); the size it has is
  // in `session.viewport`.
  static async start(viewport) {
    if (!process.env.DISPLAY) throw new Error('WebKit needs a display: DISPLAY is not set (run under xvfb-run)');
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'inherit'] });
    const exited = new Promise((resolve) => driver.once('exit', resolve).once('error', resolve));
    const failed = once(driver, 'error').then(([e]) => {
      throw new Error(`cannot start WebKitWebDriver (Debian's webkit2gtk-driver): ${e.message}`);
    });
    failed.catch(() => {}); // seen by the race below; later, close() waits for the end either way
    const session = new WebKitSession(`http://127.0.0.1:${port}`, driver, exited);
    try {
      await Promise.race([session.waitReady(), failed]);
      const created = await session.call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
      });
      session.base += `/session/${created.sessionId}`;
      session.opened = true;
      session.viewport = await session.fitViewport(viewport);
    } catch (e) {
      await session.close().catch(() => {});
      throw e;
    }
    return session;
  }

  constructor(base, driver, exited) {
    this.base = base;
    this.driver = driver;
    this.exited = exited;
  }

  async waitReady() {
    for (let i = 0; i < 100; i++) {
      try {
        if ((await this.call('GET', '/status')).ready) return;
      } catch {
        // not listening yet
      }
      await sleep(100);
    }
    throw new Error('WebKitWebDriver did not answer within 10 s');
  }

  async call(method, path, body) {
    // A browser that never starts (no usable display) leaves the driver waiting.
    const response = await fetch(this.base + path, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(60000),
    }).catch((e) => {
      throw new Error(`WebDriver ${method} ${path}: ${e.name === 'TimeoutError' ? 'no answer within 60 s' : e.message}`);
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  }

  // The window's frame (the toolbar) is measured and added to the size asked for.
  async fitViewport({ width, height }) {
    let inner = await this.execute('return { width: innerWidth, height: innerHeight }');
    for (let i = 0; i < 3 && (inner.width < width || inner.height !== height); i++) {
      const outer = await this.call('GET', '/window/rect');
      await this.call('POST', '/window/rect', { width: outer.width + width - inner.width, height: outer.height + height - inner.height });
      inner = await this.execute('return { width: innerWidth, height: innerHeight }');
    }
    if (inner.width < width || inner.height !== height)
      throw new Error(`MiniBrowser's page is ${inner.width} x ${inner.height}, not ${width} x ${height}`);
    return inner;
  }

  goto(url) {
    return this.call('POST', '/url', { url });
  }

  reload() {
    return this.call('POST', '/refresh', {});
  }

  execute(script, args = []) {
    return this.call('POST', '/execute/sync', { script, args });
  }

  // Runs `fn(arg)` in the page and returns what it returns (or the promise resolves to).
  evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn})(arguments[0])).then((value) => done({ value }), (e) => done({ error: String(e) }));`;
    return this.call('POST', '/execute/async', { script, args: [arg] }).then((r) => {
      if (r.error) throw new Error(`in the page: ${r.error}`);
      return r.value;
    });
  }

  // One pointer's moves, down, pauses and up (WebDriver's pointer actions) at viewport points.
  async pointer(type, steps) {
    await this.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: type }, actions: steps }] });
    await this.call('DELETE', '/actions');
  }

  async screenshot() {
    return Buffer.from(await this.call('GET', '/screenshot'), 'base64');
  }

  // Ends the session and the driver (which closes the browser), waiting for both.
  async close() {
    try {
      if (this.opened) await this.call('DELETE', '');
    } finally {
      this.driver.kill('SIGTERM');
      await this.exited;
    }
  }
}
