// Benchmark of the browser build on a busy level, beside the native build:
//   node tests/web/bench.mjs [--at SECONDS] [--measure SECONDS]
// Runs the level to --at seconds of game time (stepped, fast), then lets the
// page pace itself for --measure seconds of real time and prints frames a
// second and main-thread time per frame. Not a pass/fail test.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launch_browser, load_game, native_exe, open_page, run_native, start_server } from './harness.mjs';

const { values } = parseArgs({
  options: {
    scene: { type: 'string', default: 'fase1' },
    at: { type: 'string', default: '20' },
    measure: { type: 'string', default: '5' },
  },
});
const at = Number(values.at), measure = Number(values.measure);
const DT = 1 / 60;

async function browser_figures() {
  const server = await start_server();
  const browser = await launch_browser();
  try {
    const page = await open_page(browser);
    await load_game(page, server.url, `manual&seed=1&scene=${encodeURIComponent(values.scene)}`);
    const frames = Math.round(at / DT);
    for (let done = 0; done < frames; done += 300) {
      await page.evaluate((n, dt) => pp_test.step(n, dt), Math.min(300, frames - done), DT);
    }
    const scene = await page.evaluate(() => pp_test.scene());
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metric = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    const m0 = await metric();
    const t0 = await page.evaluate(() => {
      pp_test.set_manual(false);
      return pp_test.timing();
    });
    await new Promise((r) => setTimeout(r, measure * 1000));
    const t1 = await page.evaluate(() => {
      pp_test.set_manual(true);
      return pp_test.timing();
    });
    const m1 = await metric();
    const n = t1.frames - t0.frames;
    return {
      scene,
      frames: n,
      fps: n / measure,
      frame_ms: (t1.frame_ms - t0.frame_ms) / Math.max(1, n),
      core_ms: (t1.core_ms - t0.core_ms) / Math.max(1, n),
      task_ms: ((m1.TaskDuration - m0.TaskDuration) * 1000) / Math.max(1, n),
      script_ms: ((m1.ScriptDuration - m0.ScriptDuration) * 1000) / Math.max(1, n),
    };
  } finally {
    await browser.close();
    await server.close();
  }
}

async function native_figures() {
  const dir = await mkdtemp(path.join(tmpdir(), 'pp-bench-'));
  try {
    const report = path.join(dir, 'report.json');
    await run_native(['--headless', '--scene', values.scene, '--seconds', String(at + measure), '--report', report], 300_000);
    return JSON.parse(await readFile(report, 'utf8'));
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

const web = await browser_figures();
console.log(`browser (headless Chromium), "${web.scene}" from ${at} s, ${measure} s paced by the page:`);
console.log(`  ${web.fps.toFixed(1)} frames/s (${web.frames} frames)`);
console.log(`  main thread per frame: ${web.task_ms.toFixed(2)} ms all tasks, ${web.script_ms.toFixed(2)} ms script`);
console.log(`  of which the host's frame: ${web.frame_ms.toFixed(2)} ms (core update and drawing ${web.core_ms.toFixed(2)} ms)`);
try {
  const n = await native_figures();
  console.log(`native headless (${path.relative(process.cwd(), native_exe)}), "${values.scene}" 0..${at + measure} s, no drawing:`);
  console.log(`  update ${(n.update_us_avg / 1000).toFixed(2)} ms/frame average, ${(n.update_us_max / 1000).toFixed(2)} ms worst`);
  console.log(`  ${(n.frames / n.wall_seconds).toFixed(0)} frames/s unpaced, peak ${n.peak_objects} objects`);
} catch (e) {
  console.log(`native figure not available: ${e.message}`);
}
