// Loopback servers for the browser version's service test, each on its own free port of
// 127.0.0.1 (so every service is another origin, as in a real deployment, and needs CORS):
// the page (the built files and a services.json naming the others), the remote configuration
// (and a promotion video),
// the push event stream and the analytics collector.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { requestPath, serveFile } from './static_files.js';

function listen(handler, port = 0) {
  const server = createServer(handler);
  const sockets = new Set();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return new Promise((resolve) =>
    server.listen(port, '127.0.0.1', () =>
      resolve({
        origin: `http://127.0.0.1:${server.address().port}`,
        port: server.address().port,
        close: () =>
          new Promise((done) => {
            for (const s of sockets) s.destroy();
            server.close(() => done());
          }),
      }),
    ),
  );
}

// The answer to a cross-origin preflight, and the headers every cross-origin answer carries.
const cors = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Allow-Headers': 'Accept, Cache-Control, Content-Type, Device-Token, Last-Event-ID',
  'Access-Control-Allow-Methods': 'GET, POST',
  'Access-Control-Expose-Headers': 'Retry-After',
};
function preflight(request, response) {
  if (request.method !== 'OPTIONS') return false;
  response.writeHead(204, cors).end();
  return true;
}

// `video`: the bytes of the promotion video the configuration server also serves.
export async function startServers(root, video) {
  const state = {
    settings: {}, // services.json, changed by the test between phases
    configDocument: {},
    configRequests: 0,
    pushToken: '',
    records: [], // analytics records received, parsed
    swVersion: '', // set: sw.js is served as the build of that version
  };

  const servePage = (request, response) => {
    const path = requestPath(request);
    if (path === '/services.json') {
      response.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
      response.end(JSON.stringify(state.settings));
      return;
    }
    if (path === '/sw.js' && state.swVersion) {
      const text = readFileSync(join(root, 'sw.js'), 'utf8');
      response.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
      response.end(text.replace(/const VERSION = '[^']*'/, `const VERSION = '${state.swVersion}'`));
      return;
    }
    serveFile(root, path, response);
  };
  let page = await listen(servePage);
  const pagePort = page.port;

  const config = await listen((request, response) => {
    if (preflight(request, response)) return;
    if (request.url === '/promo.mp4') {
      response.writeHead(200, { ...cors, 'Content-Type': 'video/mp4', 'Content-Length': video.length });
      response.end(video);
      return;
    }
    if (request.url === '/huge.json') {
      // 2 MiB without a length: the limit must be found while the body arrives.
      response.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
      const chunk = ' '.repeat(64 << 10);
      for (let i = 0; i < 32; i++) response.write(chunk);
      response.end('{}');
      return;
    }
    state.configRequests++;
    response.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
    response.end(JSON.stringify(state.configDocument));
  });

  // One message on each stream, then the stream stays open with keep-alives.
  const push = await listen((request, response) => {
    if (preflight(request, response)) return;
    state.pushToken = request.headers['device-token'] || '';
    response.writeHead(200, { ...cors, 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-store' });
    const message = {
      messageId: '42',
      from: '/topics/' + new URL(request.url, 'http://localhost').searchParams.get('topic'),
      notification: { title: 'New levels', body: 'Ten more pictures' },
      data: { level: '141' },
    };
    response.write(': connected\n\nid: 42\ndata: ' + JSON.stringify(message) + '\n\n');
    const keepAlive = setInterval(() => response.write(': keep-alive\n\n'), 1000);
    response.on('close', () => clearInterval(keepAlive));
  });

  // Also the failures: a stream that refuses cross-origin requests, a busy collector.
  const collector = await listen((request, response) => {
    if (request.url.startsWith('/no-cors')) {
      response.writeHead(request.method === 'OPTIONS' ? 204 : 200, { 'Content-Type': 'text/event-stream' }).end();
      return;
    }
    if (preflight(request, response)) return;
    if (request.url === '/busy') {
      response.writeHead(503, cors).end();
      return;
    }
    let body = '';
    request.setEncoding('utf8');
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      for (const line of body.split('\n')) if (line) state.records.push(JSON.parse(line));
      response.writeHead(200, cors).end();
    });
  });

  return Object.assign(state, {
    page: page.origin + '/',
    config: config.origin,
    push: push.origin,
    collector: collector.origin,
    stopPage: () => page.close(),
    startPage: async () => {
      page = await listen(servePage, pagePort);
    },
    close: async () => {
      await Promise.allSettled([page.close(), config.close(), push.close(), collector.close()]);
    },
  });
}
