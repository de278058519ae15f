// The server's own pages in headless Chromium: parsec-patrol-server started
// on loopback with --web-root (the page built with the server's own origin,
// as build_web.sh does by default), on SQLite, and on PostgreSQL too when
// the test runs beside scripts/with_postgres.sh's throw-away cluster. A run
// is posted; the boards' page at / lists it on a phone, its watch link opens
// the game in the watcher (the bar's PAUSE and speed work, MENU comes back
// to the boards) with nothing stored; the game at /play/ talks to the server
// that served it.
//
// Needs build-web/ (scripts/build_web.sh), the native game and the server
// (PP_NATIVE_EXE, PP_SERVER_EXE; defaults under build/).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  build_page, launch_browser, open_page, run_native, start_board_server, stop_board_server,
} from './harness.mjs';

const postgres_host = process.env.PP_TEST_POSTGRES_HOST;
const postgres_user = process.env.PP_TEST_POSTGRES_USER;

let browser, scratch, page_dir, run;

// The server serving the test page (the page's test hooks) as its web root.
function start_board(storage) {
  return start_board_server([...storage, '--web-root', path.join(page_dir, 'test')]);
}

// A player with a chosen name posts the run; answers the player's id and the run's.
async function post_run(url, name) {
  const signed = await (await fetch(`${url}/v1/players`, { method: 'POST' })).json();
  const auth = { Authorization: `Bearer ${signed.token}` };
  const named = await fetch(`${url}/v1/players/me/name`, {
    method: 'PUT', headers: { ...auth, 'Content-Type': 'application/json' }, body: JSON.stringify({ name }),
  });
  assert.equal(named.status, 200, await named.text());
  const posted = await fetch(`${url}/v1/leaderboards/ranking/scores`, {
    method: 'POST', headers: { ...auth, 'Content-Type': 'application/octet-stream' }, body: run,
  });
  assert.equal(posted.status, 200, await posted.text());
  const top = await (await fetch(`${url}/v1/leaderboards/ranking/top`)).json();
  const entry = top.entries.find((e) => e.player_id === signed.player_id);
  return { player: signed.player_id, run_id: entry.run_id };
}

// The watch bar's buttons, framebuffer pixels of their middles.
const bar = { menu: [200, 336], pause: [320, 336], speed: [440, 336] };

async function tap_bar(page, which) {
  const at = await page.evaluate(([x, y]) => pp_test.client_of_pixel(x, y), bar[which]);
  await page.mouse.click(at.x, at.y);
}

before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), 'pp-web-watch-'));
  page_dir = path.join(scratch, 'web');
  // No PP_SERVER_URL, as for a server serving the page: it talks to its own origin.
  await build_page(page_dir, '');
  // A short run of the autopilot's, which the server plays again before it takes it.
  const run_file = path.join(scratch, 'run.ppr');
  await run_native(['--headless', '--scene', 'splash', '--bot', '--seed', '3', '--seconds', '40', '--record', run_file],
    120_000);
  run = readFileSync(run_file);
  browser = await launch_browser();
}, { timeout: 600_000 });

after(async () => {
  await browser?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

const backends = [['SQLite', () => ['--data-dir', path.join(scratch, `board-${Date.now()}`)]]];
if (postgres_host) {
  backends.push(['PostgreSQL', () => ['--database', `postgresql:///postgres?host=${postgres_host}&user=${postgres_user}`]]);
}

for (const [backend, storage] of backends) {
  describe(`the server's pages on ${backend}`, () => {
    let board, player, run_id;
    const name = '<i>Ace&"</i>';

    before(async () => {
      board = await start_board(storage());
      ({ player, run_id } = await post_run(board.url, name));
    }, { timeout: 120_000 });
    after(async () => stop_board_server(board));

    test('the boards page lists the run on a phone, with its name as text and a watch link', { timeout: 60_000 }, async () => {
      const page = await open_page(browser, { width: 390, height: 844, mobile: true });
      try {
        await page.goto(`${board.url}/`, { waitUntil: 'load' });
        const seen = await page.evaluate(() => {
          const row = document.querySelector('#ranking tr:nth-of-type(2)');
          const link = row?.querySelector('td.watch a');
          const box = link?.getBoundingClientRect();
          return {
            name: row?.querySelector('td.name')?.textContent, href: link?.getAttribute('href'),
            injected: document.querySelectorAll('i').length, tall: box?.height, wide: box?.width,
            overflow: document.documentElement.scrollWidth - window.innerWidth,
            headings: [...document.querySelectorAll('h2')].map((h) => h.textContent),
          };
        });
        assert.match(seen.name, /^<i>Ace&"<\/i>#\d{4}$/, JSON.stringify(seen));
        assert.equal(seen.injected, 0, 'a name became markup');
        assert.equal(seen.href, `/watch/run/${run_id}`);
        assert.ok(seen.tall >= 44 && seen.wide >= 44, `a fingertip's target: ${JSON.stringify(seen)}`);
        assert.ok(seen.overflow <= 0, `no sideways scrolling on a phone: ${seen.overflow}px`);
        assert.ok(seen.headings.includes('ALL TIME'), JSON.stringify(seen.headings));
        assert.deepEqual(page.problems, []);
      } finally {
        await page.context_close();
      }
    });

    test('the watch link plays the run in the watcher, stores nothing, and MENU comes back to the boards', { timeout: 120_000 }, async () => {
      const page = await open_page(browser);
      try {
        await page.goto(`${board.url}/`, { waitUntil: 'load' });
        const sign_ins = () => board.log().split('\n').filter((l) => l.includes(' POST /v1/players ')).length;
        const signed_before = sign_ins();
        const served = [];
        page.on('response', (r) => served.push({ url: r.url(), encoding: r.headers()['content-encoding'] }));
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#ranking td.watch a')]);
        assert.equal(new URL(page.url()).pathname, `/watch/run/${run_id}`);
        await page.waitForFunction(() => window.pp_test && pp_test.watch() && pp_test.watch().frames > 30, { timeout: 30_000 });
        assert.equal(await page.evaluate(() => pp_test.scene()), 'fase1');
        const wasm = served.find((s) => s.url.endsWith('/play/parsec_patrol.wasm'));
        assert.ok(wasm && ['br', 'gzip'].includes(wasm.encoding), JSON.stringify(served));
        assert.ok(served.some((s) => s.url === `${board.url}/v1/runs/${run_id}`), JSON.stringify(served));

        await tap_bar(page, 'pause');
        await page.waitForFunction(() => pp_test.watch()?.paused === true, { timeout: 5_000 });
        const held = await page.evaluate(() => pp_test.watch().frames);
        await new Promise((r) => setTimeout(r, 300));
        assert.equal(await page.evaluate(() => pp_test.watch().frames), held, 'paused, the run stands still');
        await tap_bar(page, 'pause');
        await tap_bar(page, 'speed');
        await page.waitForFunction(() => pp_test.watch()?.paused === false && pp_test.watch()?.speed === 2, { timeout: 5_000 });

        assert.equal(await page.evaluate(() => localStorage.length), 0, 'the watch stored something');
        assert.equal(sign_ins(), signed_before, 'the watch signed in');
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), tap_bar(page, 'menu')]);
        assert.equal(new URL(page.url()).pathname, '/');
        assert.ok(await page.$('#ranking td.watch a'), 'back on the boards');
        assert.equal(await page.evaluate(() => localStorage.length), 0);
        assert.deepEqual(page.problems, []);
      } finally {
        await page.context_close();
      }
    });

    test("a player's link plays that player's best run", { timeout: 60_000 }, async () => {
      const page = await open_page(browser);
      try {
        await page.goto(`${board.url}/watch/${player}`, { waitUntil: 'load' });
        await page.waitForFunction(() => window.pp_test && pp_test.watch() && pp_test.watch().frames > 10, { timeout: 30_000 });
        assert.equal(await page.evaluate(() => localStorage.length), 0);
        assert.deepEqual(page.problems, []);
      } finally {
        await page.context_close();
      }
    });

    test('a link to a run the server does not have says so', { timeout: 60_000 }, async () => {
      const page = await open_page(browser);
      try {
        await page.goto(`${board.url}/watch/run/${'0'.repeat(64)}`, { waitUntil: 'load' });
        await page.waitForFunction(() => /no longer on the board/.test(document.getElementById('message')?.textContent ?? ''),
          { timeout: 30_000 });
        assert.equal(await page.evaluate(() => document.querySelector('#message a')?.getAttribute('href')), '/');
        assert.equal(await page.evaluate(() => localStorage.length), 0);
        // The run's 404 alone, as the browser reports it.
        assert.ok(page.problems.length > 0 && page.problems.every((p) => /404/.test(p)), JSON.stringify(page.problems));
      } finally {
        await page.context_close();
      }
    });

    test('the game at /play/ talks to the server that served it, and a row copies its watch link', { timeout: 60_000 }, async () => {
      const page = await open_page(browser);
      try {
        await page.goto(`${board.url}/play/`, { waitUntil: 'load' });
        await page.waitForFunction(() => window.pp_test && pp_test.active(), { timeout: 20_000 });
        await page.waitForFunction(() => localStorage.getItem('parsec-patrol.online_account') !== null, { timeout: 30_000 });
        const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('parsec-patrol.online_account')));
        assert.deepEqual(kept.accounts.map((a) => a.server), [board.url]);
        // The pop-up's copy-link button puts the row's watch address on the clipboard.
        await page.evaluate(() => {
          window.copied = [];
          navigator.clipboard.writeText = (text) => {
            window.copied.push(text);
            return Promise.resolve();
          };
          pp_test.set_string('nome', 'Viewer');
        });
        await page.waitForFunction(() => pp_test.scene() === 'menu', { timeout: 30_000 });
        const at = await page.evaluate(() => pp_test.ui_client_of('bt_ranking'));
        await page.mouse.click(at.x, at.y);
        await page.waitForFunction(() => pp_test.ui_shown('copiar1'), { timeout: 20_000 });
        // Once the pop-up has come to rest (it scales in), where the button stays.
        const copy = await page.evaluate(() => new Promise((resolve) => {
          let last = null;
          const look = () => {
            const at = pp_test.ui_client_of('copiar1');
            if (last && at && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5) resolve(at);
            else setTimeout(look, 250);
            last = at;
          };
          look();
        }));
        await page.mouse.click(copy.x, copy.y);
        await page.waitForFunction(() => window.copied.length > 0, { timeout: 10_000 });
        assert.deepEqual(await page.evaluate(() => window.copied), [`${board.url}/watch/run/${run_id}`]);
        assert.deepEqual(page.problems, []);
      } finally {
        await page.context_close();
      }
    });
  });
}
