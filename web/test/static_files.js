// Answers a request with the file below `root` it names (index.html for a folder), uncached, or
// 404 for anything else, also for paths that lead outside `root`. Where the build has the file
// precompressed beside it (NAME.br, NAME.gz) and the request accepts that encoding, the
// compressed copy is sent, as nginx's brotli_static and gzip_static do.
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

// The encodings a request's Accept-Encoding allows (those with a quality above 0).
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && (!q || Number(q.slice(2)) > 0)) accepted.add(name);
  }
  return accepted;
}

// The precompressed copy of `file` to send for `acceptEncoding`, brotli before gzip:
// { path, size, encoding }, or null to send the file itself.
export function precompressed(file, acceptEncoding) {
  const accepted = acceptedEncodings(acceptEncoding);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepted.has(encoding) && !accepted.has('*')) continue;
    try {
      const stat = statSync(file + suffix);
      if (stat.isFile()) return { path: file + suffix, size: stat.size, encoding };
    } catch {
      // not precompressed in this encoding
    }
  }
  return null;
}

export function serveFile(root, path, response, acceptEncoding = '') {
  root = normalize(root);
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  let size = -1;
  try {
    if (file.startsWith(root + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
  } catch {
    size = -1;
  }
  if (size < 0) {
    response.writeHead(404).end();
    return;
  }
  const compressed = precompressed(file, acceptEncoding);
  const headers = {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Content-Length': compressed ? compressed.size : size,
    'Cache-Control': 'no-store',
  };
  if (compressed) headers['Content-Encoding'] = compressed.encoding;
  if (compressed || precompressed(file, '*')) headers.Vary = 'Accept-Encoding';
  response.writeHead(200, headers);
  createReadStream(compressed ? compressed.path : file).pipe(response);
}

// The decoded path of a request's URL.
export function requestPath(request) {
  return decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
}
