// The page's frame pacing on displays of different rates, without a browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { frame_pacer } from '../../web/frame_pacer.js';

// Runs `seconds` of animation frames at `hz` (with a little jitter when
// asked) and returns how many game frames ran and the time they covered.
function simulate(hz, target, seconds = 2, jitter = 0) {
  const p = new frame_pacer();
  let frames = 0, covered = 0, first = null, last = 0;
  const count = Math.round(hz * seconds);
  for (let i = 0; i <= count; ++i) {
    const wobble = jitter ? Math.sin(i * 12.9898) * jitter : 0;
    const now = 1000 + (i * 1000) / hz + wobble;
    const dt = p.tick(now, target);
    first ??= now;
    if (dt !== null) {
      ++frames;
      covered += dt;
      last = now;
    }
  }
  return { frames, covered, span: (last - first) / 1000 };
}

const cases = [
  { hz: 60, target: 60, fps: 60 },
  { hz: 60, target: 300, fps: 60 },   // asks for more than 60: held to 60
  { hz: 60, target: -1, fps: 60 },    // the platform's default
  { hz: 60, target: 30, fps: 30 },
  { hz: 75, target: 60, fps: 60 },
  { hz: 90, target: 60, fps: 60 },
  { hz: 120, target: 60, fps: 60 },
  { hz: 144, target: 60, fps: 60 },
  { hz: 240, target: 60, fps: 60 },
  { hz: 30, target: 60, fps: 30 },
  { hz: 50, target: 60, fps: 50 },
];

for (const c of cases) {
  test(`${c.hz} Hz display, target ${c.target}: about ${c.fps} frames a second`, () => {
    for (const jitter of [0, 1.5]) {
      const r = simulate(c.hz, c.target, 2, jitter);
      assert.ok(Math.abs(r.frames - 2 * c.fps) <= 2, `${r.frames} frames in 2 s (jitter ${jitter} ms)`);
      // Frame times add up to the real time: the game neither runs fast nor slow.
      assert.ok(Math.abs(r.covered - r.span) < 1e-9, `covered ${r.covered} s of ${r.span} s`);
    }
  });
}

test('a long gap comes back as one long frame (the core caps it)', () => {
  const p = new frame_pacer();
  assert.equal(p.tick(0, 60), null);
  assert.ok(Math.abs(p.tick(1000 / 60, 60) - 1 / 60) < 1e-9);
  const woken = p.tick(5 * 60 * 1000, 60);
  assert.ok(Math.abs(woken - (5 * 60 - 1 / 60)) < 1e-6, `${woken}`);
  // And the timeline starts again from there: the next frame is a normal one.
  assert.equal(p.tick(5 * 60 * 1000 + 8, 60), null);
  assert.ok(Math.abs(p.tick(5 * 60 * 1000 + 1000 / 60, 60) - 1 / 60) < 1e-9);
});

test('after a reset the first animation frame only starts the clock', () => {
  const p = new frame_pacer();
  p.tick(0, 60);
  p.tick(17, 60);
  p.reset();
  assert.equal(p.tick(10_000, 60), null);
  assert.ok(Math.abs(p.tick(10_017, 60) - 0.017) < 1e-9);
});

test('time going backwards gives no negative frame time', () => {
  const p = new frame_pacer();
  p.tick(1000, 60);
  p.tick(1017, 60);
  const dt = p.tick(900, 60);
  assert.ok(dt === null || dt >= 0);
});
