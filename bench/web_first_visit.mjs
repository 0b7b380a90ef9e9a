// A first visit to the browser version on a phone's link, in headless Chromium: the time from
// navigation to the game's first frame over a 10 Mbit/s link with 40 ms round trips (Chromium's
// network throttling), with a cold cache (a fresh browser context each run, no service worker),
// and the bytes that came over the link before it, by file and encoding.
//   node bench/web_first_visit.mjs URL [RUNS]
import { launchChromium, loaded } from '../web/test/phone.js';

const [url, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);
const link = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

async function visit(browser) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    await client.send('Network.emulateNetworkConditions', link);
    const files = new Map();
    client.on('Network.responseReceived', ({ requestId, response }) =>
      files.set(requestId, { name: new URL(response.url).pathname, encoding: response.headers['content-encoding'] || response.headers['Content-Encoding'] || '-', bytes: 0 }),
    );
    // Counted as they arrive: a body the page reads as a stream may finish after the first frame.
    client.on('Network.dataReceived', ({ requestId, encodedDataLength }) => {
      const f = files.get(requestId);
      if (f) f.bytes += encodedDataLength;
    });
    client.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      const f = files.get(requestId);
      if (f) f.bytes = Math.max(f.bytes, encodedDataLength);
    });
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const firstFrame = await loaded(page);
    // What had arrived when the first frame was seen.
    const before = [...files.values()].map((f) => ({ ...f })).filter((f) => f.bytes > 0);
    await client.detach();
    return { firstFrame, before };
  } finally {
    await context.close();
  }
}

const browser = await launchChromium();
try {
  for (let run = 1; run <= runs; run++) {
    const { firstFrame, before } = await visit(browser);
    const total = before.reduce((sum, f) => sum + f.bytes, 0);
    console.log(`first visit ${run}: first frame ${(firstFrame / 1000).toFixed(2)} s after navigation, ${(total / 1e6).toFixed(2)} MB over the link`);
    if (run === 1)
      for (const f of before.sort((a, b) => b.bytes - a.bytes).slice(0, 8))
        console.log(`  ${f.name} ${f.encoding} ${(f.bytes / 1e6).toFixed(3)} MB`);
  }
} finally {
  await browser.close();
}
