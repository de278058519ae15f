// How soon a fresh page shows the game on a phone's network: the player page
// of build-web/ served as serve_web.sh serves it (brotli copies), loaded in
// the browser tests' headless Chromium with its network and processor
// slowed through the DevTools protocol, the cache off and a fresh profile
// for every load. Prints, for each network, the median and range over the
// runs of the time from navigation to the first frame the core drew on the
// canvas, when the core had started, and the bytes on the wire.
//   node tests/web/page_load_bench.mjs [--runs N] [--cpu RATE]
// Not a pass/fail test.
import { spawn } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launch_browser, open_page, repo, web_dir } from './harness.mjs';

const { values } = parseArgs({
  options: {
    runs: { type: 'string', default: '5' },
    cpu: { type: 'string', default: '4' },
  },
});
const runs = Math.max(1, Number(values.runs));
const cpu_rate = Math.max(1, Number(values.cpu));

// Rates in bits a second, the round trip in ms: the throttling adds the
// latency to every request and shares the rate among them.
const networks = [
  { name: 'Fast 3G', down: 1.6e6, up: 0.75e6, rtt: 150 },
  { name: '4G', down: 9e6, up: 1.5e6, rtt: 60 },
];

function serve() {
  const child = spawn('python3', [path.join(repo, 'scripts/serve_web.py'), web_dir, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (m) resolve({ url: m[0], close: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`serve_web.py exited ${code}`)));
  });
}

// Notes when the canvas first gets a picture that is not all black (the
// page clears it to black), and the page's own log line of the start.
function watch_first_frame() {
  window.pp_bench = { first_frame: null, started: null };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (window.pp_bench.first_frame === null) {
      const px = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.byteLength >> 2);
      for (let i = 0; i < px.length; i += 7) {
        if ((px[i] & 0xffffff) !== 0) {
          window.pp_bench.first_frame = performance.now();
          break;
        }
      }
    }
    return put.call(this, image, ...rest);
  };
  const log = console.log;
  console.log = (...args) => {
    const m = String(args[0]).match(/^game: web: started in (\d+) ms/);
    if (m && window.pp_bench.started === null) window.pp_bench.started = performance.now();
    return log.apply(console, args);
  };
}

async function load_once(browser, base, net) {
  const page = await open_page(browser, { width: 844, height: 390, mobile: true });
  try {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: net.rtt, downloadThroughput: net.down / 8, uploadThroughput: net.up / 8,
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu_rate });
    let wire = 0;
    cdp.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
    await page.evaluateOnNewDocument(watch_first_frame);
    await page.goto(`${base}/`, { waitUntil: 'load', timeout: 60_000 });
    await page.waitForFunction(() => window.pp_bench.first_frame !== null, { timeout: 60_000, polling: 50 });
    const r = await page.evaluate(() => window.pp_bench);
    if (page.problems.length) throw new Error(page.problems.join('; '));
    return { first_frame: r.first_frame, started: r.started, wire };
  } finally {
    await page.context_close();
  }
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const figure = (v) => `${Math.round(median(v))} ms (${Math.round(Math.min(...v))}-${Math.round(Math.max(...v))})`;

const server = await serve();
const browser = await launch_browser();
const results = networks.map(() => ({ first: [], started: [], wire: [] }));
const load0 = loadavg()[0];
try {
  // Interleaved, so a busy moment of the machine falls on every network alike.
  for (let i = 0; i < runs; ++i) {
    for (let n = 0; n < networks.length; ++n) {
      const r = await load_once(browser, server.url, networks[n]);
      results[n].first.push(r.first_frame);
      results[n].started.push(r.started ?? r.first_frame);
      results[n].wire.push(r.wire);
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`page load, ${runs} fresh loads each, ${cpu_rate}x slower processor, median (range); ` +
  `load average ${load0.toFixed(1)} to ${loadavg()[0].toFixed(1)} on ${cpus().length} processors:`);
for (let n = 0; n < networks.length; ++n) {
  const net = networks[n], r = results[n];
  console.log(`  ${net.name} (${net.down / 1e6} Mbps, ${net.rtt} ms round trip): first frame ${figure(r.first)}, ` +
    `core started ${figure(r.started)}, ${Math.round(median(r.wire) / 1024)} KiB on the wire`);
}
