// The service worker of the browser version: it keeps the game's files in a cache named after the
// build, so the game starts and plays offline after the first visit. scripts/web-app.sh fills in
// the build's hash and its file list.
//
// A new build is found by the browser itself (this file changes with every build); it fetches
// the new files into their own cache while the old version keeps running, and takes over once the
// page says the running game has everything it needs (js/install.js), so one page never mixes the
// files of two builds. Old builds' caches are then removed: a build's cache is complete before it
// takes over, since installing fails unless every file arrived. The files are fetched past the
// browser's HTTP cache, which may still hold the old build's files whatever headers the server
// sends (an old Last-Modified and no Cache-Control make them fresh for hours).
const VERSION = '@BUILD_HASH@';
const FILES = @BUILD_FILES@;
const PREFIX = 'onestroke-';
const CACHE = PREFIX + VERSION;
// Always asked of the server first while online, so a new page or new service settings show at
// once; the cached copy serves offline.
const NETWORK_FIRST = new Set(['./', './index.html', './services.json']);

self.addEventListener('install', (event) => {
  // The service settings too, where the deployment has them, so an offline start knows them.
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      cache
        .addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))
        .then(() => cache.add(new Request('./services.json', { cache: 'reload' })).catch(() => {})),
    ),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
  // Old builds' caches go now that this one is complete and in charge. Taking over does not wait
  // for it: the browser may hold a deleted cache until the old worker has let go of it.
  caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'onestroke-update') self.skipWaiting();
});

function relative(url) {
  const scope = new URL(self.registration.scope);
  return './' + url.pathname.slice(scope.pathname.length);
}

async function networkFirst(request, key) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request, { cache: 'no-cache' });
    if (response.status === 200) await cache.put(key, response.clone());
    return response;
  } catch (e) {
    const cached = await cache.match(key);
    if (cached) return cached;
    throw e;
  }
}

async function cacheFirst(request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(request, { ignoreSearch: true });
  if (cached) return cached;
  const response = await fetch(request);
  // A part of a file (a resumed download's Range request) is not kept.
  if (response.status === 200) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only the game's own files: the studio's services (configuration, push, analytics) and
  // outside pages always go to the network.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (!url.pathname.startsWith(new URL(self.registration.scope).pathname)) return;
  const key = request.mode === 'navigate' ? './' : relative(url);
  if (request.mode === 'navigate' || NETWORK_FIRST.has(key)) {
    event.respondWith(networkFirst(request, key === './index.html' ? './' : key));
  } else if (FILES.includes(key)) {
    event.respondWith(cacheFirst(request));
  }
});
