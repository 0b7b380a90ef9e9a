// The build's files come precompressed (NAME.br, NAME.gz beside each) and the test server sends
// them as a static server would: by the request's Accept-Encoding, with Content-Encoding and
// Vary, the body decompressing to the file itself.
//   node compression.test.js URL BUILD_DIR
import { readFileSync } from 'node:fs';
import { get } from 'node:http';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

const [url, build] = process.argv.slice(2);
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

function fetchRaw(path, acceptEncoding) {
  return new Promise((resolve, reject) => {
    get(new URL(path, url), { headers: { 'Accept-Encoding': acceptEncoding } }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decode = { br: brotliDecompressSync, gzip: gunzipSync, identity: (b) => b };
const cases = [
  // [file, Accept-Encoding, the encoding sent]
  ['onestroke.wasm', 'gzip, deflate, br', 'br'],
  ['onestroke.data', 'gzip', 'gzip'],
  ['onestroke.js', 'br;q=0, gzip;q=0.5', 'gzip'],
  ['index.html', '', 'identity'],
  ['icons/icon-192.png', 'br, gzip', 'identity'],  // a PNG is compressed already
];
for (const [file, accept, expected] of cases) {
  const { headers, body } = await fetchRaw(file, accept);
  const sent = headers['content-encoding'] || 'identity';
  const same = sent in decode && decode[sent](body).equals(readFileSync(join(build, file)));
  check(sent === expected && same, `${file} for "${accept}": ${sent}, the file itself once decoded`);
  if (expected !== 'identity' || file.endsWith('.html'))
    check(headers.vary === 'Accept-Encoding', `${file} is sent with Vary: Accept-Encoding`);
}
process.exit(failures ? 1 : 0);
