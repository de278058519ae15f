// What the browser tests share: a static server for the web build on the
// loopback address, headless Chromium driven through puppeteer-core, pages
// that record console errors, scripted touches, and PNG comparison.
import { spawn } from 'node:child_process';
import { createReadStream, existsSync, readFileSync, statSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const web_dir = path.resolve(repo, process.env.PP_WEB_BUILD_DIR ?? 'build-web');
export const native_exe = path.resolve(repo, process.env.PP_NATIVE_EXE ?? 'build/parsec-patrol');
export const chromium = process.env.PP_CHROMIUM ?? '/usr/bin/chromium';
export const server_exe = path.resolve(repo, process.env.PP_SERVER_EXE ?? 'build/parsec-patrol-server');

// ---- static server ----------------------------------------------------------

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

// Serves dir on 127.0.0.1 at a free port; no caching, so reloads see a rebuild.
export async function start_server(dir = web_dir) {
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/favicon.ico') {
      res.writeHead(204).end();  // asked for by pages other than ours
      return;
    }
    let file = path.normalize(path.join(dir, decodeURIComponent(url.pathname)));
    if (!file.startsWith(dir)) {
      res.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// ---- the leaderboard server -----------------------------------------------------

// parsec-patrol-server with these arguments on a free loopback port; resolves
// once it listens, with its address and its log so far.
export function start_board_server(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(server_exe, [...args, '--port', '0'], { stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${log}`)), 20_000);
    child.stderr.on('data', (d) => {
      log += d;
      const m = log.match(/listening on 127\.0\.0\.1 port (\d+)/);
      if (m && timer) {
        clearTimeout(timer);
        resolve({ url: `http://127.0.0.1:${m[1]}`, child, log: () => log });
      }
    });
    child.on('error', reject);
    child.on('close', (code) => reject(new Error(`the server exited ${code}: ${log}`)));
  });
}

export async function stop_board_server(board) {
  if (!board) return;
  const closed = new Promise((resolve) => board.child.once('close', resolve));
  board.child.kill('SIGTERM');
  await closed;
}

// scripts/build_web.sh with the page's server set (PP_SERVER_URL), as a user
// runs it, into a directory of its own, reusing build-web/'s build trees.
export function build_page(out, server) {
  return new Promise((resolve, reject) => {
    const env = { ...process.env, PP_SERVER_URL: server, PP_WEB_BUILD_DIR: out, PP_WEB_TREES: web_dir };
    const child = spawn('bash', [path.join(repo, 'scripts/build_web.sh')], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    child.stdout.on('data', (d) => { said += d; });
    child.stderr.on('data', (d) => { said += d; });
    child.on('error', reject);
    child.on('close', (code) => (code === 0 ? resolve() : reject(new Error(`build_web.sh exited ${code}: ${said}`))));
  });
}

// ---- browser ------------------------------------------------------------------

// Headless Chromium with a fresh profile that talks to nothing but us.
export async function launch_browser() {
  const profile = await mkdtemp(path.join(tmpdir(), 'pp-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-default-browser-check', '--mute-audio', '--disable-dev-shm-usage',
    '--autoplay-policy=user-gesture-required',  // as on phones
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, ignoreDefaultArgs: true, args, pipe: true,
    protocolTimeout: 60_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page in a context of its own (own local storage) that records console
// errors, uncaught exceptions and failed requests.
export async function open_page(browser, { width = 1280, height = 720, mobile = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: mobile, deviceScaleFactor: 1 });
  page.problems = [];
  page.core_aborts = [];
  page.on('console', (m) => {
    if (m.type() === 'error') page.problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => {
    const problem = `request failed: ${r.url()} ${r.failure()?.errorText}`;
    // Chromium now and then reports the core's download as aborted after the
    // streaming compile has taken the whole module (the bytes after its end
    // are what is cut). A download really cut short leaves the core unstarted,
    // which every test's wait for the game catches, so it is kept aside.
    if (/\/parsec_patrol(_nosimd)?\.wasm net::ERR_ABORTED$/.test(problem)) page.core_aborts.push(problem);
    else page.problems.push(problem);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  page.context_close = () => context.close();
  return page;
}

// Loads the test page and waits until the core runs.
export async function load_game(page, base, query = '') {
  await page.goto(`${base}/test/${query ? `?${query}` : ''}`, { waitUntil: 'load', timeout: 20_000 });
  await page.waitForFunction(() => window.pp_test && window.pp_test.active(), { timeout: 20_000 });
}

// ---- touches --------------------------------------------------------------------

// Raw touch events through the DevTools protocol, so a test can hold two
// fingers at once. points: [{id, x, y}] in page coordinates.
export async function touch(page, type, points) {
  const cdp = page.cdp ??= await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id ?? 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// ---- pictures -------------------------------------------------------------------

export function read_png(file_or_buffer) {
  const data = Buffer.isBuffer(file_or_buffer) ? file_or_buffer : readFileSync(file_or_buffer);
  return PNG.sync.read(data);
}

export function png_from_data_url(url) {
  return read_png(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// How far two pictures of one size differ, on the colour channels.
export function compare_pictures(a, b, threshold = 24) {
  if (a.width !== b.width || a.height !== b.height) {
    return { same_size: false, differing: Infinity, fraction: 1, mean: Infinity };
  }
  let differing = 0, sum = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > threshold) ++differing;
  }
  const pixels = a.width * a.height;
  return { same_size: true, differing, fraction: differing / pixels, mean: sum / (pixels * 3) };
}

// Distinct colours in a picture, up to a bound; a blank frame has one.
export function colour_count(png, bound = 64) {
  const seen = new Set();
  for (let i = 0; i < png.data.length && seen.size < bound; i += 4) {
    seen.add((png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2]);
  }
  return seen.size;
}

// ---- the native game --------------------------------------------------------------

export function run_native(args, timeout_ms = 60_000) {
  return new Promise((resolve, reject) => {
    const child = spawn(native_exe, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => { stderr += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout_ms);
    child.on('error', reject);
    child.on('close', (code) => {
      clearTimeout(timer);
      if (code === 0) resolve(stderr);
      else reject(new Error(`${native_exe} ${args.join(' ')} exited ${code}: ${stderr}`));
    });
  });
}

// Frames the headless runner runs to take its screenshot at `at` seconds.
export function frames_until(at, dt) {
  let t = 0, n = 0;
  for (;;) {
    ++n;
    if (t + dt >= at - 1e-9) return n;
    t += dt;
  }
}
