// The browser build against the real leaderboard server over loopback: the
// test starts the server (SQLite in a temporary directory, 127.0.0.1 only,
// the page's origin allowed) and builds a page for it as the README tells
// a user to (PP_SERVER_URL=... scripts/build_web.sh, into a directory of its
// own, reusing build-web/'s build trees); a native player posts a run, then
// the page signs in, posts the run it has queued and shows both on its
// leaderboard pop-up; a page of an origin the server was not given gets
// nothing.
//
// Needs build-web/ (scripts/build_web.sh), the native game and the server
// (PP_NATIVE_EXE, PP_SERVER_EXE; defaults under build/).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  build_page, launch_browser, load_game, open_page, run_native, start_board_server, start_server, stop_board_server,
} from './harness.mjs';

let pages, other_pages, browser, scratch, board, board_url;

function start_board(dir, origins) {
  return start_board_server(['--data-dir', dir, ...origins.flatMap((o) => ['--allow-origin', o])]);
}

async function top() {
  const r = await fetch(`${board_url}/v1/leaderboards/ranking/top?limit=10`);
  return (await r.json()).entries;
}

before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), 'pp-web-online-'));
  // The board needs the page's origin before the page exists: a port first.
  const page_dir = path.join(scratch, 'web');
  pages = await start_server(page_dir);
  other_pages = await start_server(page_dir);
  board = await start_board(path.join(scratch, 'board'), [pages.url]);
  board_url = board.url;
  await build_page(page_dir, board_url);
  browser = await launch_browser();
}, { timeout: 600_000 });

after(async () => {
  await browser?.close();
  await pages?.close();
  await other_pages?.close();
  await stop_board_server(board);
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

test('the page signs in, posts its queued run and shows the board with both players', { timeout: 240_000 }, async () => {
  // A native player on the board first: a campaign, then a menu start that posts it.
  const native_dir = path.join(scratch, 'native');
  const played = ['--headless', '--scene', 'splash', '--data-dir', native_dir, '--server', board_url];
  await run_native([...played, '--bot', '--seed', '1', '--set', 'nome=Alpha'], 180_000);
  await run_native([...played, '--seconds', '10'], 120_000);
  const first = await top();
  assert.equal(first.length, 1, JSON.stringify(first));
  // The page's own run: recorded natively, queued where the page keeps it.
  const run_file = path.join(scratch, 'web_run.ppr');
  await run_native(['--headless', '--scene', 'splash', '--bot', '--seed', '7', '--record', run_file], 180_000);
  const run = readFileSync(run_file);
  const claimed = await run_native(['--headless', '--replay', run_file, '--verify', '--report', path.join(scratch, 'r.json')]);
  assert.equal(claimed, '');
  const score = JSON.parse(readFileSync(path.join(scratch, 'r.json'), 'utf8')).score;
  assert.ok(score > 0 && score !== first[0].score, `a score apart from the first player's: ${score}`);

  const page = await open_page(browser);
  try {
    await page.goto(`${pages.url}/test/audio_ring.js`, { waitUntil: 'load' });
    await page.evaluate((b64) => localStorage.setItem('parsec-patrol.online_post', b64), run.toString('base64'));
    await load_game(page, pages.url);
    await page.evaluate((s) => {
      pp_test.set_int('highscore', s);
      pp_test.set_string('nome', 'WebAce');
    }, score);
    // The menu's start posts the queued run; the server plays it again.
    await page.waitForFunction(() => pp_test.scene() === 'menu', { timeout: 30_000 });
    await page.waitForFunction(() => pp_test.logs.some((l) => l.startsWith('{"playerId"')), { timeout: 60_000 });
    const entries = await top();
    assert.equal(entries.length, 2, JSON.stringify(entries));
    assert.ok(entries.some((e) => e.player_name.startsWith('WebAce#') && e.score === score), JSON.stringify(entries));
    assert.equal(await page.evaluate(() => localStorage.getItem('parsec-patrol.online_post')), null,
      'the posted run leaves the queue');
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('parsec-patrol.online_account')));
    assert.equal(kept.accounts.length, 1, JSON.stringify(kept.accounts.map((a) => a.server)));
    const account = kept.accounts[0];
    assert.equal(account.server, board_url);
    assert.match(account.token, /^[0-9a-f]{64}$/);

    // The leaderboard pop-up shows both, best first, and the page's rank.
    const at = await page.evaluate(() => pp_test.ui_client_of('bt_ranking'));
    await page.mouse.click(at.x, at.y);
    // The rows are hidden while the board loads, so wait for a name, not just for no dash.
    await page.waitForFunction(() => ![null, '-'].includes(pp_test.text('nome2')), { timeout: 20_000 });
    const shown = await page.evaluate(() => ({
      rows: [1, 2].map((i) => [pp_test.text(`nome${i}`), pp_test.text(`pontos${i}`)]),
      third_row: pp_test.active_named('linha3'),
      rank: pp_test.text('posicaoatual'), me: pp_test.text('nomeatual'), offline: pp_test.active_named('offline'),
    }));
    const best_first = [...entries].sort((a, b) => a.rank - b.rank);
    const five = (n) => String(n).padStart(5, '0');
    assert.deepEqual(shown.rows.slice(0, 2),
      best_first.map((e) => [e.player_name, five(e.score)]), JSON.stringify(shown));  // with the tag
    assert.equal(shown.third_row, false, 'a board of two shows two rows');
    assert.equal(shown.rank, String(best_first.findIndex((e) => e.player_name.startsWith('WebAce#')) + 1));
    assert.equal(shown.me, 'WebAce');
    assert.equal(shown.offline, false);
    // The other boards, as the page's own fetch() reads them from the server
    // (the player's entry with the token, across origins): the week's tab
    // shows that board and the page's rank there, the level tab the level's.
    for (const [tab, board_id] of [['aba_semana', 'weekly'], ['aba_fase', 'level-1']]) {
      const asked = `GET /v1/leaderboards/${board_id}/me`;
      const want = (await (await fetch(`${board_url}/v1/leaderboards/${board_id}/top?limit=10`)).json()).entries;
      const at_tab = await page.evaluate((n) => pp_test.ui_client_of(n), tab);
      await page.mouse.click(at_tab.x, at_tab.y);
      for (let i = 0; i < 200 && !board.log().includes(asked); ++i) await new Promise((r) => setTimeout(r, 100));
      assert.ok(board.log().includes(asked), `the page did not ask for ${board_id}`);
      await page.waitForFunction(() => !pp_test.active_named('loading'), { timeout: 20_000 });
      const view = await page.evaluate((n) => ({
        rows: Array.from({ length: n }, (_, i) => [pp_test.text(`nome${i + 1}`), pp_test.text(`pontos${i + 1}`)]),
        state: pp_test.active_named('estado') ? pp_test.text('estado') : '',
        rank: pp_test.text('posicaoatual'),
      }), want.length);
      assert.deepEqual(view.rows, want.map((e) => [e.player_name, five(e.score)]), `${board_id}: ${JSON.stringify(view)}`);
      assert.equal(view.state, want.length ? '' : 'NO ENTRIES YET', board_id);
      const mine = want.findIndex((e) => e.player_name.startsWith('WebAce#'));
      assert.equal(view.rank, mine >= 0 ? String(mine + 1) : 'NO ENTRY YET', board_id);
    }
    // The token went nowhere near the log.
    const logs = await page.evaluate(() => pp_test.logs.join('\n'));
    assert.ok(!logs.includes(account.token), 'the token was logged');
    assert.ok(!board.log().includes(account.token), 'the server logged the token');
    // A board without the player's entry answers its "me" with a 404, the
    // browser says so once for each; nothing else went wrong.
    const no_entry = page.problems.filter((p) => /^HTTP 404: .*\/v1\/leaderboards\/[a-z0-9-]+\/me$/.test(p));
    const said_404 = page.problems.filter((p) => /^console error: Failed to load resource: .* status of 404 /.test(p));
    assert.equal(said_404.length, no_entry.length, JSON.stringify(page.problems));
    assert.deepEqual(page.problems.filter((p) => !no_entry.includes(p) && !said_404.includes(p)), [],
      'the page reported problems');
  } finally {
    await page.context_close();
  }
});

test('a page of an origin the server was not given cannot read its answers, and says offline', { timeout: 60_000 }, async () => {
  const page = await open_page(browser);
  try {
    await load_game(page, other_pages.url);
    await page.evaluate(() => pp_test.set_string('nome', 'Stranger'));
    await page.waitForFunction(() => pp_test.scene() === 'menu', { timeout: 30_000 });
    const at = await page.evaluate(() => pp_test.ui_client_of('bt_ranking'));
    await page.mouse.click(at.x, at.y);
    await page.waitForFunction(() => pp_test.active_named('offline'), { timeout: 20_000 });
    assert.equal(await page.evaluate(() => localStorage.getItem('parsec-patrol.online_account')), null,
      'no sign-in reached the page');
    assert.equal(await page.evaluate(() => pp_test.text('nomeatual')), 'Stranger');
    // The browser itself refused the answers: the page saw only failures.
    assert.ok(page.problems.every((p) => /CORS|request failed|net::ERR_FAILED/.test(p)), JSON.stringify(page.problems));
  } finally {
    await page.context_close();
  }
});
