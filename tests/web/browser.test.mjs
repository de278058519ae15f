// The browser build in a real headless Chromium: it loads cleanly, plays
// the same frames as the native build, takes touches (and only as
// touches), starts sound on the first tap, keeps settings across reloads,
// survives damaged or missing storage, and shows the portrait picture.
//
// Needs build-web/ (scripts/build_web.sh) and the native game for the
// screenshot comparison (PP_NATIVE_EXE, default build/parsec-patrol).
//
// [SECTION] loading                 player page, SIMD fallback, start scene onward
// [SECTION] pictures                native-matching frames, the portrait picture
// [SECTION] touch                   drag, second finger on a button, cancel, no mouse events
// [SECTION] sound                   started by the first tap
// [SECTION] storage                 reload, damaged text, no storage at all
// [SECTION] page state and pacing   hidden page, a long stall
// [SECTION] device services         links, vibration
// [SECTION] menu                    level button, kept runs, another window, nickname keyboard, link button
// [SECTION] page loading            loading bar, compressed copies from the serve script
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import http, { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import {
  colour_count, compare_pictures, frames_until, launch_browser, load_game, open_page,
  png_from_data_url, read_png, repo, run_native, start_server, touch, web_dir,
} from './harness.mjs';

const DT = 1 / 60;
let server, browser, scratch;

before(async () => {
  server = await start_server();
  browser = await launch_browser();
  scratch = await mkdtemp(path.join(tmpdir(), 'pp-web-test-'));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

// Opens a page, runs fn(page) and checks the page reported no problems.
async function with_page(options, fn) {
  const page = await open_page(browser, options);
  try {
    await fn(page);
    assert.deepEqual(page.problems, [], 'the page reported problems');
  } finally {
    await page.context_close();
  }
}

// A GET as it comes off the wire: no decoding of the body.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const step = (page, frames) => page.evaluate((n, dt) => pp_test.step(n, dt), frames, DT);

describe('loading', () => {
  test('the player page loads without errors and has no test hooks', async () => {
    await with_page({}, async (page) => {
      const started = Date.now();
      await page.goto(`${server.url}/`, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('message'), { timeout: 20_000 });
      console.log(`# player page ready in ${Date.now() - started} ms`);
      assert.equal(await page.evaluate(() => typeof window.pp_test), 'undefined');
      const style = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering);
      assert.equal(style, 'pixelated');
    });
  });

  test('a browser without wasm SIMD gets the build without it', async () => {
    await with_page({}, async (page) => {
      await page.evaluateOnNewDocument(() => {
        const validate = WebAssembly.validate;
        // The host's probe is the only module this small.
        WebAssembly.validate = (bytes) => (bytes.byteLength < 64 ? false : validate(bytes));
      });
      const fetched = [];
      page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
      await page.goto(`${server.url}/`, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('message'), { timeout: 20_000 });
      assert.ok(fetched.includes('/parsec_patrol_nosimd.wasm'), fetched.join(' '));
      assert.ok(!fetched.includes('/parsec_patrol.wasm'), fetched.join(' '));
    });
  });

  test('the start scene leads onward', async (t) => {
    await with_page({}, async (page) => {
      await load_game(page, server.url);
      const { start, names } = await page.evaluate(() => ({ start: pp_test.start_scene(), names: pp_test.scene_names() }));
      assert.equal(await page.evaluate(() => pp_test.scene()), start);
      if (!names.includes('menu')) {
        t.skip(`the game has no "menu" scene yet (start scene "${start}")`);
        return;
      }
      // Real animation frames: the page paces itself.
      await page.waitForFunction((s) => pp_test.scene() !== s, { timeout: 30_000, polling: 100 }, start);
      const now = await page.evaluate(() => pp_test.scene());
      assert.ok(names.includes(now), `moved on to "${now}"`);
    });
  });
});

describe('pictures', () => {
  // The same scene and frame as the native headless runner's screenshot.
  const cases = [
    { scene: 'fase1', at: 2.0 },
    { scene: 'fase1', at: 5.5 },
    { scene: 'start', at: 1.0 },
  ];
  for (const c of cases) {
    test(`canvas matches the native screenshot: ${c.scene} at ${c.at} s`, async () => {
      await with_page({}, async (page) => {
        let scene = c.scene;
        if (scene === 'start') {
          await load_game(page, server.url, 'manual');
          scene = await page.evaluate(() => pp_test.start_scene());
        }
        await load_game(page, server.url, `manual&seed=1&scene=${encodeURIComponent(scene)}`);
        assert.equal(await page.evaluate(() => pp_test.scene()), scene);
        await step(page, frames_until(c.at, DT));
        const web = png_from_data_url(await page.evaluate(() => pp_test.canvas_png()));
        const file = path.join(scratch, `${scene}-${c.at}.png`);
        await run_native(['--headless', '--scene', scene, '--screenshot', file, '--at', String(c.at)]);
        const native = read_png(file);
        assert.ok(colour_count(web) > 8, 'the canvas is not blank');
        const d = compare_pictures(web, native);
        console.log(`# ${scene} at ${c.at} s: ${d.differing} pixels differ, mean ${d.mean.toFixed(3)}`);
        assert.ok(d.same_size, `sizes ${web.width}x${web.height} and ${native.width}x${native.height}`);
        assert.ok(d.fraction <= 0.002, `${(d.fraction * 100).toFixed(2)}% of pixels differ`);
        assert.ok(d.mean <= 0.5, `mean difference ${d.mean}`);
      });
    });
  }

  test('portrait shows the turn-your-phone picture and holds the game', async () => {
    await with_page({ width: 360, height: 640, mobile: true }, async (page) => {
      await page.goto(`${server.url}/test/?scene=fase1`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.pp_test && pp_test.portrait(), { timeout: 20_000 });
      const held = await page.evaluate(() => pp_test.game_time());
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await page.evaluate(() => pp_test.active()), false);
      assert.equal(await page.evaluate(() => pp_test.game_time()), held, 'the game waits while upright');
      const picture = png_from_data_url(await page.evaluate(() => pp_test.canvas_png()));
      assert.ok(picture.height > picture.width, `picture ${picture.width}x${picture.height}`);
      assert.ok(colour_count(picture) >= 3, 'the picture has a drawing on it');
      await page.setViewport({ width: 640, height: 360, hasTouch: true, isMobile: true });
      await page.waitForFunction(() => pp_test.active() && pp_test.game_time() > 0.1, { timeout: 10_000 });
    });
  });
});

describe('touch', () => {
  test('a touch drag moves the ship, and a second finger does not take over', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'manual&scene=fase1');
      await step(page, 60);
      const p0 = await page.evaluate(() => pp_test.ship());
      assert.ok(Number.isFinite(p0.x), 'the level has a ship');
      const at = await page.evaluate((x, y) => pp_test.client_of(x, y), p0.x, p0.y);
      await touch(page, 'touchStart', [{ id: 1, ...at }]);
      await step(page, 3);
      // Right and up by 160 x 80 page pixels (80 x 40 framebuffer pixels).
      for (let i = 1; i <= 10; ++i) {
        await touch(page, 'touchMove', [{ id: 1, x: at.x + 16 * i, y: at.y - 8 * i }]);
        await step(page, 2);
      }
      await step(page, 30);
      const p1 = await page.evaluate(() => pp_test.ship());
      assert.ok(p1.x - p0.x > 1.2, `moved right: ${p0.x} -> ${p1.x}`);
      assert.ok(p1.y - p0.y > 0.6, `moved up: ${p0.y} -> ${p1.y}`);
      // A second finger far away, moving about; the first one stays still.
      const first = { id: 1, x: at.x + 160, y: at.y - 80 };
      await touch(page, 'touchStart', [first, { id: 2, x: 1100, y: 600 }]);
      await step(page, 3);
      for (let i = 1; i <= 5; ++i) {
        await touch(page, 'touchMove', [first, { id: 2, x: 1100 - 60 * i, y: 600 - 40 * i }]);
        await step(page, 3);
      }
      const p2 = await page.evaluate(() => pp_test.ship());
      assert.ok(Math.abs(p2.x - p1.x) < 0.3 && Math.abs(p2.y - p1.y) < 0.3,
        `the ship stayed with the first finger: ${JSON.stringify(p1)} -> ${JSON.stringify(p2)}`);
      await touch(page, 'touchEnd', []);
    });
  });

  test('a second finger presses pause while the first steers; a cancelled one presses nothing', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'manual&scene=fase1');
      await step(page, 60);
      const p0 = await page.evaluate(() => pp_test.ship());
      const at = await page.evaluate((x, y) => pp_test.client_of(x, y), p0.x, p0.y);
      const pause = await page.evaluate(() => pp_test.ui_client_of('bt_pause'));
      assert.ok(pause, 'the level has a pause button');
      const steer = { id: 1, ...at };
      await touch(page, 'touchStart', [steer]);
      await step(page, 3);
      // A second finger on pause, taken away by the system: no pause.
      await touch(page, 'touchStart', [steer, { id: 2, ...pause }]);
      await step(page, 2);
      await touch(page, 'touchCancel', []);
      await step(page, 2);
      let t0 = await page.evaluate(() => pp_test.game_time());
      await step(page, 5);
      assert.ok(await page.evaluate(() => pp_test.game_time()) > t0, 'a cancelled finger did not pause');
      // The first finger again, and a second that taps pause for real.
      await touch(page, 'touchStart', [steer]);
      await step(page, 3);
      await touch(page, 'touchStart', [steer, { id: 3, ...pause }]);
      await step(page, 2);
      await touch(page, 'touchEnd', []);  // both lift; finger 3 went down on pause
      await step(page, 2);
      t0 = await page.evaluate(() => pp_test.game_time());
      await step(page, 10);
      assert.equal(await page.evaluate(() => pp_test.game_time()), t0, 'the second finger paused the game');
      const p1 = await page.evaluate(() => pp_test.ship());
      assert.ok(Math.abs(p1.x - p0.x) < 0.3 && Math.abs(p1.y - p0.y) < 0.3,
        `the ship stayed with the first finger: ${JSON.stringify(p0)} -> ${JSON.stringify(p1)}`);
    });
  });

  test('a tap arrives as a touch only: no mouse events, no scrolling', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'manual&scene=fase1');
      await page.evaluate(() => {
        window.mouse_seen = 0;
        for (const t of ['mousedown', 'mouseup', 'click']) window.addEventListener(t, () => ++window.mouse_seen, true);
      });
      await touch(page, 'touchStart', [{ id: 3, x: 600, y: 400 }]);
      await touch(page, 'touchMove', [{ id: 3, x: 600, y: 200 }]);
      await touch(page, 'touchEnd', []);
      await step(page, 2);
      assert.equal(await page.evaluate(() => window.mouse_seen), 0);
      assert.equal(await page.evaluate(() => window.scrollY + document.scrollingElement.scrollTop), 0);
    });
  });
});

describe('sound', () => {
  test('the audio context starts on the first tap and is fed', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url);
      await new Promise((r) => setTimeout(r, 300));
      assert.equal((await page.evaluate(() => pp_test.audio())).state, 'none', 'no sound before a tap');
      await touch(page, 'touchStart', [{ id: 1, x: 640, y: 360 }]);
      await new Promise((r) => setTimeout(r, 100));
      assert.equal((await page.evaluate(() => pp_test.audio())).state, 'none', 'a finger down is not yet a tap');
      await touch(page, 'touchEnd', []);
      await page.waitForFunction(() => pp_test.audio().state === 'running' && pp_test.audio().mode !== 'none',
        { timeout: 10_000 });
      const a = await page.evaluate(() => pp_test.audio());
      assert.equal(a.mode, 'worklet', 'a secure page plays through the AudioWorklet');
    });
  });
});

describe('storage', () => {
  test('a setting written in one page load is there after a reload', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'manual');
      assert.equal(await page.evaluate(() => pp_test.get_int('web_test_value', -1)), -1);
      await page.evaluate(() => pp_test.set_int('web_test_value', 4242));
      await step(page, 1);  // written at the end of the frame
      const stored = await page.evaluate(() => localStorage.getItem(pp_test.storage_key));
      assert.match(stored, /^parsec-patrol settings 2\n[^]*\nend \d+ [0-9a-f]{8}\n$/);
      assert.match(stored, /"web_test_value" 4242/);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.pp_test && pp_test.active(), { timeout: 20_000 });
      assert.equal(await page.evaluate(() => pp_test.get_int('web_test_value', -1)), 4242);
    });
  });

  test('damaged stored settings are logged, kept where readable, and replaced on the next save', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'manual');
      await page.evaluate(() => pp_test.set_int('kept', 7));
      await step(page, 1);
      const key = await page.evaluate(() => pp_test.storage_key);
      // Leave the game (a hidden page saves), then break every line but one
      // good record from another page of the same origin.
      await page.goto(`${server.url}/test/audio_ring.js`, { waitUntil: 'load' });
      await page.evaluate((k) => {
        const good = localStorage.getItem(k).split('\n').find((l) => l.includes('"kept"'));
        localStorage.setItem(k, `not our header\n${good}\ni "torn" 3 0000\n\u0000\u00ff`);
      }, key);
      await load_game(page, server.url, 'manual');
      assert.equal(await page.evaluate(() => pp_test.get_int('kept', -1)), 7);
      assert.equal(await page.evaluate(() => pp_test.get_int('torn', -1)), -1);
      const logs = await page.evaluate(() => pp_test.logs.filter((l) => /settings/i.test(l)));
      assert.ok(logs.length >= 1, 'the damage is logged');
      await page.evaluate(() => pp_test.set_int('after', 1));
      await step(page, 1);
      const stored = await page.evaluate(() => localStorage.getItem(pp_test.storage_key));
      assert.match(stored, /^parsec-patrol settings 2\n[^]*\nend \d+ [0-9a-f]{8}\n$/);
      assert.doesNotMatch(stored, /torn|not our header/);
      // What was there before that save is kept in an item of its own.
      const copies = await page.evaluate((k) => Object.keys(localStorage).filter((c) => c.startsWith(`${k}.damaged-`))
        .map((c) => [c, localStorage.getItem(c)]), key);
      assert.equal(copies.length, 1, JSON.stringify(copies));
      assert.match(copies[0][0], /\.damaged-\d{8}T\d{6}Z$/);
      assert.match(copies[0][1], /^not our header\n.*"kept"/s);
      assert.match(copies[0][1], /i "torn" 3 0000/);
    });
  });

  test('the local leaderboard is kept in its own item, and a damaged one is logged', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'manual');
      const table = await page.evaluate(() => pp_test.leaderboard());
      const first = table.match(/"name":\s*"([^"]+)"/);
      assert.ok(first, table);
      const key = await page.evaluate(() => pp_test.leaderboard_key);
      await page.goto(`${server.url}/test/audio_ring.js`, { waitUntil: 'load' });
      const renamed = table.replace(first[0], first[0].replace(first[1], 'WebAce'));
      await page.evaluate((k, t) => localStorage.setItem(k, t), key, renamed);
      await load_game(page, server.url, 'manual');
      assert.match(await page.evaluate(() => pp_test.leaderboard()), /"name":\s*"WebAce"/);

      await page.goto(`${server.url}/test/audio_ring.js`, { waitUntil: 'load' });
      await page.evaluate((k) => localStorage.setItem(k, '{not a table'), key);
      await load_game(page, server.url, 'manual');
      const lines = await page.evaluate(() => pp_test.logs.filter((l) => /leaderboard/i.test(l)));
      assert.equal(lines.length, 1, JSON.stringify(lines));
      assert.doesNotMatch(await page.evaluate(() => pp_test.leaderboard()), /WebAce/);
    });
  });

  test('without local storage the game still plays, with one log line', async () => {
    await with_page({}, async (page) => {
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('storage is off', 'SecurityError'); },
        });
      });
      await load_game(page, server.url, 'manual&scene=fase1');
      await page.evaluate(() => pp_test.set_int('web_test_value', 5));
      await step(page, 30);
      assert.equal(await page.evaluate(() => pp_test.get_int('web_test_value', -1)), 5);
      const lines = await page.evaluate(() => pp_test.logs.filter((l) => /storage/i.test(l)));
      assert.equal(lines.length, 1, JSON.stringify(lines));
    });
  });
});

describe('page state and pacing', () => {
  // Stands in for the browser hiding or showing the tab.
  const set_hidden = (page, hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  test('a hidden page holds the game and silences the sound; shown again, both go on', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'scene=fase1');
      await touch(page, 'touchStart', [{ id: 1, x: 640, y: 360 }]);
      await touch(page, 'touchEnd', []);
      await page.waitForFunction(() => pp_test.audio().state === 'running', { timeout: 10_000 });
      await set_hidden(page, true);
      const held = await page.evaluate(() => ({ t: pp_test.game_time(), active: pp_test.active() }));
      assert.equal(held.active, false);
      await page.waitForFunction(() => pp_test.audio().state === 'suspended', { timeout: 5_000 });
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await page.evaluate(() => pp_test.game_time()), held.t, 'no game time passes while hidden');
      await set_hidden(page, false);
      // The level waits on its pause panel; the player resumes.
      await page.waitForFunction(() => pp_test.active() && pp_test.active_named('txtPause'), { timeout: 5_000 });
      await page.waitForFunction(() => pp_test.audio().state === 'running', { timeout: 5_000 });
      const resume = await page.evaluate(() => pp_test.ui_client_of('bt_resume'));
      assert.ok(resume, 'the pause panel has its resume button');
      await touch(page, 'touchStart', [{ id: 2, ...resume }]);
      await touch(page, 'touchEnd', []);
      await page.waitForFunction((t) => pp_test.game_time() > t, { timeout: 5_000 }, held.t);
    });
  });

  test('a level left for another tab or held upright comes back to its pause panel', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'scene=fase1');
      await page.waitForFunction(() => pp_test.game_time() > 0.5, { timeout: 10_000 });
      assert.equal(await page.evaluate(() => pp_test.active_named('txtPause')), false);
      await set_hidden(page, true);
      await set_hidden(page, false);
      await page.waitForFunction(() => pp_test.active() && pp_test.active_named('txtPause'), { timeout: 5_000 });
      const t0 = await page.evaluate(() => pp_test.game_time());
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await page.evaluate(() => pp_test.game_time()), t0, 'the level waits for the player');
    });
    await with_page({ width: 640, height: 360, mobile: true }, async (page) => {
      await load_game(page, server.url, 'scene=fase1');
      await page.waitForFunction(() => pp_test.game_time() > 0.5, { timeout: 10_000 });
      await page.setViewport({ width: 360, height: 640, hasTouch: true, isMobile: true });
      await page.waitForFunction(() => pp_test.portrait(), { timeout: 5_000 });
      await page.setViewport({ width: 640, height: 360, hasTouch: true, isMobile: true });
      await page.waitForFunction(() => pp_test.active() && pp_test.active_named('txtPause'), { timeout: 5_000 });
    });
  });

  test('a long stall of the page comes back as one capped frame', async () => {
    await with_page({}, async (page) => {
      await load_game(page, server.url, 'scene=fase1');
      await page.waitForFunction(() => pp_test.frames() > 5, { timeout: 10_000 });
      const r = await page.evaluate(async () => {
        const t0 = pp_test.game_time(), f0 = pp_test.frames();
        const until = performance.now() + 1500;
        while (performance.now() < until) { /* the tab is busy, or asleep */ }
        await new Promise((resolve) => requestAnimationFrame(resolve));  // after the host's frame
        return { dt: pp_test.game_time() - t0, frames: pp_test.frames() - f0 };
      });
      assert.ok(r.frames >= 1, 'a frame ran after the stall');
      assert.ok(r.dt <= r.frames / 3 + 1e-3, `${r.dt} s of game time in ${r.frames} frame(s)`);
    });
  });
});

describe('device services', () => {
  test('links open in a new tab without an opener; other addresses are refused', async () => {
    await with_page({}, async (page) => {
      await page.evaluateOnNewDocument(() => {
        window.opened = [];
        window.open = (...args) => { window.opened.push(args); return null; };
      });
      await load_game(page, server.url, 'manual');
      await page.evaluate(() => {
        pp_test.open_url('https://example.org/privacy');
        pp_test.open_url('market://details?id=x');
        pp_test.open_url('javascript:alert(1)');
      });
      const opened = await page.evaluate(() => window.opened);
      assert.equal(opened.length, 1, JSON.stringify(opened));
      assert.equal(opened[0][0], 'https://example.org/privacy');
      assert.equal(opened[0][1], '_blank');
      assert.match(opened[0][2], /\bnoopener\b/);
      const refused = await page.evaluate(() => pp_test.logs.filter((l) => /not opening/.test(l)));
      assert.equal(refused.length, 2, JSON.stringify(refused));
    });
  });

  test('vibration goes through the Vibration API', async () => {
    await with_page({}, async (page) => {
      await page.evaluateOnNewDocument(() => {
        window.vibrations = [];
        Object.defineProperty(Navigator.prototype, 'vibrate', {
          value: (ms) => { window.vibrations.push(ms); return true; }, configurable: true,
        });
      });
      await load_game(page, server.url, 'manual');
      await page.evaluate(() => pp_test.vibrate());
      const v = await page.evaluate(() => window.vibrations);
      assert.equal(v.length, 1);
      assert.ok(v[0] > 0);
    });
  });
});

describe('menu', () => {
  // Taps a named interface element with one finger.
  async function tap(page, name) {
    const at = await page.evaluate((n) => pp_test.ui_client_of(n), name);
    assert.ok(at, `the menu has "${name}"`);
    await touch(page, 'touchStart', [{ id: 5, ...at }]);
    await step(page, 2);
    await touch(page, 'touchEnd', []);
    await step(page, 2);
  }

  async function open_menu(page, t) {
    await load_game(page, server.url, 'manual&scene=menu');
    if (await page.evaluate(() => pp_test.scene()) !== 'menu') {
      t.skip('the game has no "menu" scene yet');
      return false;
    }
    await step(page, 90);  // the menu's entrance
    return true;
  }

  test('a touch on the level button starts level 1', async (t) => {
    await with_page({}, async (page) => {
      if (!(await open_menu(page, t))) return;
      await tap(page, 'fase1');
      for (let i = 0; i < 20 && (await page.evaluate(() => pp_test.scene())) !== 'fase1'; ++i) await step(page, 30);
      assert.equal(await page.evaluate(() => pp_test.scene()), 'fase1');
      await step(page, 5);
      assert.ok(Number.isFinite((await page.evaluate(() => pp_test.ship())).x), 'level 1 has its ship');
    });
  });

  test('a run kept from a level is offered on the menu, watched with its controls, and changes nothing', async (t) => {
    await with_page({}, async (page) => {
      // Level 1 entered from the menu, as a player enters it: a run of a
      // level loaded straight away is no run a player can make.
      if (!(await open_menu(page, t))) return;
      const scene = () => page.evaluate(() => pp_test.scene());
      const item = (k) => page.evaluate((key) => localStorage.getItem(key), k);
      const watch = () => page.evaluate(() => pp_test.watch());
      const keys = await page.evaluate(() => pp_test.run_keys);
      assert.equal(await item(keys.best), null, 'a fresh page keeps no run');
      await tap(page, 'fase1');
      for (let i = 0; i < 20 && (await scene()) !== 'fase1'; ++i) await step(page, 30);
      assert.equal(await scene(), 'fase1', 'level 1 starts');
      await step(page, 60 * 6);
      await page.keyboard.press('Escape');  // the back key leaves the level, which ends the run
      for (let i = 0; i < 20 && (await scene()) !== 'menu'; ++i) await step(page, 30);
      assert.equal(await scene(), 'menu');
      await step(page, 90);
      const best = await item(keys.best);
      assert.match(best ?? '', /^[A-Za-z0-9+/]{100,}=*$/, 'the run is kept as the best, in base64');
      assert.ok(await page.evaluate(() => pp_test.ui_shown('bt_assistir')), 'the menu offers it');
      const settings = await item(await page.evaluate(() => pp_test.storage_key));
      const last = await item(keys.last);

      await tap(page, 'bt_assistir');
      assert.equal(await scene(), 'fase1', 'the run plays');
      assert.deepEqual({ ...(await watch()), frames: 0 }, { paused: false, speed: 1, frames: 0 });
      // The bar's speed button, then the keyboard's right arrow.
      const tap_pixel = async (x, y) => {
        const at = await page.evaluate((fx, fy) => pp_test.client_of_pixel(fx, fy), x, y);
        await touch(page, 'touchStart', [{ id: 6, ...at }]);
        await step(page, 1);
        await touch(page, 'touchEnd', []);
        await step(page, 1);
      };
      await tap_pixel(440, 336);
      assert.equal((await watch()).speed, 2);
      await page.keyboard.press('ArrowRight');
      await step(page, 1);
      assert.equal((await watch()).speed, 4);
      // Space pauses: the run holds still; a tap on the picture plays on.
      await page.keyboard.press(' ');
      await step(page, 1);
      const held = await watch();
      assert.equal(held.paused, true);
      await step(page, 30);
      assert.equal((await watch()).frames, held.frames);
      await tap_pixel(320, 180);
      await step(page, 30);
      assert.ok((await watch()).frames >= held.frames + 30 * 4 - 8, 'it plays on at 4x');
      // The back key returns to the menu as it was.
      await page.keyboard.press('Escape');
      await step(page, 2);
      assert.equal(await watch(), null);
      assert.equal(await scene(), 'menu');
      await step(page, 30);
      assert.ok(await page.evaluate(() => pp_test.ui_shown('bt_assistir')));
      assert.equal(await item(await page.evaluate(() => pp_test.storage_key)), settings, 'no progress or score written');
      assert.equal(await item(keys.best), best);
      assert.equal(await item(keys.last), last, 'watching is not a run of the player');
    });
  });

  test('a level under another window waits on its pause panel, and the kept run still verifies', async (t) => {
    await with_page({}, async (page) => {
      if (!(await open_menu(page, t))) return;
      const scene = () => page.evaluate(() => pp_test.scene());
      const paused = () => page.evaluate(() => pp_test.active_named('txtPause'));
      const game_time = () => page.evaluate(() => pp_test.game_time());
      await tap(page, 'fase1');
      for (let i = 0; i < 20 && (await scene()) !== 'fase1'; ++i) await step(page, 30);
      assert.equal(await scene(), 'fase1', 'level 1 starts');
      await step(page, 60 * 3);
      assert.equal(await paused(), false);
      // A notification or another window takes the focus; the page stays shown.
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await step(page, 2);
      assert.equal(await page.evaluate(() => pp_test.active()), true, 'the page still runs and draws');
      assert.equal(await paused(), true, 'the level opens its pause panel');
      const held = await game_time();
      await step(page, 30);
      assert.equal(await game_time(), held, 'no game time passes under the other window');
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      await step(page, 30);
      assert.equal(await paused(), true, 'back on the page, the level waits for the player');
      assert.equal(await game_time(), held);
      await tap(page, 'bt_resume');
      await step(page, 60);
      assert.ok((await game_time()) > held, 'the player resumes');
      // A blur and focus with nothing between them pause as well.
      await page.evaluate(() => {
        window.dispatchEvent(new Event('blur'));
        window.dispatchEvent(new Event('focus'));
      });
      await step(page, 2);
      assert.equal(await paused(), true);
      await tap(page, 'bt_resume');
      await step(page, 60);
      await page.keyboard.press('Escape');  // leaves the level, which ends the run
      for (let i = 0; i < 20 && (await scene()) !== 'menu'; ++i) await step(page, 30);
      assert.equal(await scene(), 'menu');
      // The focus changes are in the kept run: played again natively, it
      // ends where the page's run did.
      const last = await page.evaluate((k) => localStorage.getItem(k), (await page.evaluate(() => pp_test.run_keys)).last);
      assert.ok(last, 'the run is kept');
      const file = path.join(scratch, 'blurred_run.ppr');
      writeFileSync(file, Buffer.from(last, 'base64'));
      const report = path.join(scratch, 'blurred_run.json');
      await run_native(['--headless', '--replay', file, '--verify', '--report', report]);
      assert.equal(JSON.parse(readFileSync(report, 'utf8')).matches, true);
    });
  });

  test('the nickname field takes the keyboard: keys, backspace, text from an input method', async (t) => {
    await with_page({}, async (page) => {
      if (!(await open_menu(page, t))) return;
      await tap(page, 'bt_ranking');
      await step(page, 30);
      assert.equal(await page.evaluate(() => pp_test.typing_focused()), true, 'the on-screen keyboard field is focused');
      await page.keyboard.type('Acexy');
      await page.keyboard.press('Backspace');
      // A virtual keyboard that sends no key codes, only the edit.
      await page.evaluate(() => document.getElementById('typing').dispatchEvent(
        new InputEvent('input', { inputType: 'deleteContentBackward' })));
      await page.keyboard.sendCharacter('é');  // as a virtual keyboard or input method sends it
      await step(page, 2);
      await page.keyboard.press('Enter');
      await step(page, 30);
      assert.equal(await page.evaluate(() => pp_test.get_string('nome')), 'Aceé');
      assert.equal(await page.evaluate(() => pp_test.typing_focused()), false, 'the keyboard goes away');
    });
  });

  test('a link button opens its page in a new tab without an opener', async (t) => {
    await with_page({}, async (page) => {
      await page.evaluateOnNewDocument(() => {
        window.opened = [];
        window.open = (...args) => { window.opened.push(args); return null; };
      });
      if (!(await open_menu(page, t))) return;
      await tap(page, 'bt_politica');
      await step(page, 10);
      const opened = await page.evaluate(() => window.opened);
      assert.equal(opened.length, 1, JSON.stringify(opened));
      assert.match(opened[0][0], /^https:\/\//);
      assert.match(opened[0][2], /\bnoopener\b/);
    });
  });
});

describe('page loading', () => {
  test('a loading bar fills while the wasm downloads', async () => {
    // A slow line: the wasm comes in twenty pieces, 40 ms apart.
    const slow = createServer((req, res) => {
      const name = new URL(req.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
      const file = path.join(web_dir, path.basename(name));
      if (!name || name.includes('/') || !existsSync(file)) {
        res.writeHead(404).end();
        return;
      }
      const data = readFileSync(file);
      const type = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[path.extname(file)];
      res.writeHead(200, { 'Content-Type': type ?? 'application/octet-stream', 'Content-Length': data.length });
      if (!file.endsWith('.wasm')) {
        res.end(data);
        return;
      }
      const piece = Math.ceil(data.length / 20);
      let at = 0;
      const send = () => {
        res.write(data.subarray(at, at + piece));
        at += piece;
        if (at < data.length) setTimeout(send, 40);
        else res.end();
      };
      send();
    });
    await new Promise((resolve) => slow.listen(0, '127.0.0.1', resolve));
    try {
      await with_page({}, async (page) => {
        await page.evaluateOnNewDocument(() => {
          window.seen_progress = [];
          const look = () => {
            const bar = document.getElementById('progress');
            if (bar) window.seen_progress.push(Number(bar.getAttribute('aria-valuenow')));
            if (document.getElementById('message')) setTimeout(look, 10);
          };
          document.addEventListener('DOMContentLoaded', look);
        });
        await page.goto(`http://127.0.0.1:${slow.address().port}/`, { waitUntil: 'load' });
        await page.waitForFunction(() => !document.getElementById('message'), { timeout: 30_000 });
        const seen = await page.evaluate(() => window.seen_progress);
        const between = new Set(seen.filter((p) => p > 0 && p < 100));
        assert.ok(between.size >= 5, `the bar moved on its way: ${seen.join(' ')}`);
        for (let i = 1; i < seen.length; ++i) assert.ok(seen[i] >= seen[i - 1], `it only fills: ${seen.join(' ')}`);
      });
    } finally {
      await new Promise((resolve) => slow.close(resolve));
    }
  });

  test('the serve script sends the brotli or gzip copy the browser accepts', async () => {
    const child = spawn('python3', [path.join(repo, 'scripts/serve_web.py'), web_dir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const base = await new Promise((resolve, reject) => {
        let out = '';
        child.stdout.on('data', (d) => {
          out += d;
          const m = out.match(/http:\/\/127\.0\.0\.1:\d+/);
          if (m) resolve(m[0]);
        });
        child.on('exit', (code) => reject(new Error(`serve_web.py exited ${code}`)));
      });
      const wasm = readFileSync(path.join(web_dir, 'parsec_patrol.wasm'));
      const cases = [
        { accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync },
        { accept: 'gzip', encoding: 'gzip', decode: gunzipSync },
        { accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip', decode: gunzipSync },
        { accept: '', encoding: undefined, decode: (b) => b },
      ];
      for (const c of cases) {
        const r = await get(`${base}/parsec_patrol.wasm`, { 'Accept-Encoding': c.accept });
        assert.equal(r.status, 200, c.accept);
        assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
        assert.equal(r.headers['content-type'], 'application/wasm');
        assert.equal(Number(r.headers['x-decoded-length']), wasm.length);
        assert.ok(c.decode(r.body).equals(wasm), `${c.accept}: the same bytes once decoded`);
        if (c.encoding) assert.ok(r.body.length < wasm.length * 0.6, `${c.encoding} is much smaller: ${r.body.length}`);
      }
      assert.equal((await get(`${base}/../../etc/passwd`, {})).status, 404);
      // And the game plays from it, compressed on the way.
      await with_page({}, async (page) => {
        const encodings = [];
        page.on('response', (r) => {
          if (r.url().endsWith('.wasm')) encodings.push(r.headers()['content-encoding']);
        });
        await page.goto(`${base}/`, { waitUntil: 'load' });
        await page.waitForFunction(() => !document.getElementById('message'), { timeout: 30_000 });
        assert.deepEqual(encodings, ['br']);
      });
    } finally {
      child.kill();
    }
  });
});
