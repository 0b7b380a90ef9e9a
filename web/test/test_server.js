// The page's server for the journey test, on a free port of 127.0.0.1, serving the build with
// what real static servers and networks do: a Last-Modified date and Range requests, caching
// headers of the test's choice (none at all, as many servers send), and on request a missing
// file, a connection dropped in the middle of a file, or no server at all for a while (stop(),
// then start() on the same port).
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { requestPath } from './static_files.js';
import { join, extname, normalize, sep } from 'node:path';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };

export async function startTestServer(root) {
  root = normalize(root);
  const state = {
    cacheControl: null, // the Cache-Control header, or none
    lastModified: new Date(Date.now() - 86400000), // of every file not replaced
    missing: new Set(), // paths answered with 404
    dropAt: new Map(), // path -> the byte after which the connection is cut
    replaced: new Map(), // path -> [bytes, Last-Modified]: a newer build's file
    ranges: 0, // Range requests answered with a part
  };
  const sockets = new Set();
  const handler = (request, response) => {
    let path = requestPath(request);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    let body;
    let modified = state.lastModified;
    try {
      if (state.missing.has(path) || !file.startsWith(root + sep)) throw new Error('missing');
      if (state.replaced.has(path)) [body, modified] = state.replaced.get(path);
      else body = readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[extname(path)] || 'application/octet-stream', 'Last-Modified': modified.toUTCString(), 'Accept-Ranges': 'bytes' };
    if (state.cacheControl) headers['Cache-Control'] = state.cacheControl;
    const since = Date.parse(request.headers['if-modified-since'] || '');
    if (since && Math.floor(modified.getTime() / 1000) <= since / 1000) {
      response.writeHead(304, headers).end();
      return;
    }
    const range = /^bytes=(\d+)-$/.exec(request.headers.range || '');
    if (range && request.headers['if-range'] === headers['Last-Modified'] && Number(range[1]) < body.length) {
      state.ranges++;
      const from = Number(range[1]);
      response.writeHead(206, { ...headers, 'Content-Range': `bytes ${from}-${body.length - 1}/${body.length}`, 'Content-Length': body.length - from });
      response.end(body.subarray(from));
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    if (state.dropAt.has(path)) {
      response.write(body.subarray(0, state.dropAt.get(path)), () => setTimeout(() => request.socket.destroy(), 50));
      return;
    }
    response.end(body);
  };
  let server = null;
  let port = 0;
  const start = () =>
    new Promise((resolve) => {
      server = createServer(handler);
      server.on('connection', (s) => {
        sockets.add(s);
        s.on('close', () => sockets.delete(s));
      });
      server.listen(port, '127.0.0.1', () => {
        port = server.address().port;
        resolve();
      });
    });
  const stop = () =>
    new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(() => resolve());
    });
  await start();
  return Object.assign(state, {
    url: `http://127.0.0.1:${port}/`,
    start,
    stop,
    // A newer build: sw.js of another version and onestroke.js that says which build it is.
    replaceBuild(version) {
      const now = new Date(Date.now() - 3600000);
      const sw = readFileSync(join(root, 'sw.js'), 'utf8').replace(/const VERSION = '[^']*'/, `const VERSION = '${version}'`);
      state.replaced.set('/sw.js', [Buffer.from(sw), now]);
      const js = readFileSync(join(root, 'onestroke.js'), 'utf8') + `\nwindow.onestrokeBuild = '${version}';\n`;
      state.replaced.set('/onestroke.js', [Buffer.from(js), now]);
    },
  });
}
