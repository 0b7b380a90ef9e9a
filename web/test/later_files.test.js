// The music and the later levels come in a package the page fetches after the first frame: the
// game is told when they are in place, and no track is reported missing meanwhile.
//   node later_files.test.js URL
import { launchChromium, loaded, sleep } from './phone.js';

const [url] = process.argv.slice(2);
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await loaded(page);
  const inPlace = () => lines.some((l) => l.includes('the music and the later levels are in place'));
  for (let i = 0; i < 100 && !inPlace(); i++) await sleep(100);
  check(inPlace(), 'the later package is in place within 10 s of the first frame');
  const missing = lines.filter((l) => /no sound file|a playlist without tracks|cannot load clip/.test(l));
  check(missing.length === 0, `no track reported missing${missing.length ? ': ' + missing[0] : ''}`);
  check(errors.length === 0, `no page errors${errors.length ? ': ' + errors[0] : ''}`);
} finally {
  await browser.close();
}
process.exit(failures ? 1 : 0);
