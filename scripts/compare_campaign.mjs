// Records or checks the runner's dumps of whole autopilot runs: the
// campaign from the splash and every single-level scene. A refactor that
// means to change nothing must leave every object, position and static the
// same at the same times.
//   node scripts/compare_campaign.mjs record DIR [--exe build/parsec-patrol]
//   node scripts/compare_campaign.mjs check DIR [--exe build/parsec-patrol]
// check prints the first difference of each run and exits 1 on any.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, existsSync, renameSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { argv, exit } from 'node:process';

// name, start scene, seconds to run at most, dumps every second up to
// (the autopilot's campaign ends on the end scene near 710 s)
const runs = [
  ['campaign', 'splash', 3600, 760],
  ...['fase1_solo', 'fase2', 'fase3', 'fase4', 'fase5', 'fase6', 'fase8'].map((s) => [s, s, 240, 240]),
];

// The report's clock readings differ on every run.
const timing_fields = ['wall_seconds', 'update_us_avg', 'update_us_max'];

function dump_times(until) {
  const times = [];
  for (let t = 1; t <= until; ++t) times.push(t);
  return times.join(',');
}

function run_one(exe, dir, [name, scene, seconds, until], suffix) {
  const dump = join(dir, `${name}${suffix}.jsonl`);
  const report = join(dir, `${name}${suffix}.report.json`);
  execFileSync(exe, ['--headless', '--scene', scene, '--bot', '--seed', '1', '--seconds', String(seconds),
    '--dump-at', dump_times(until), '--dump', dump, '--report', report],
  { stdio: 'ignore' });
  return { dump, report };
}

function report_without_timing(path) {
  const r = JSON.parse(readFileSync(path, 'utf8'));
  for (const f of timing_fields) delete r[f];
  return r;
}

function lines_of(path) {
  return readFileSync(path, 'utf8').split('\n').filter((l) => l.length > 0);
}

// Names the first object or static that differs between two dump lines.
function describe(want, got) {
  const a = JSON.parse(want);
  const b = JSON.parse(got);
  const where = `t=${a.t} frame ${a.frame} scene ${a.scene}`;
  if (a.scene !== b.scene || a.frame !== b.frame) return `${where}: actual is frame ${b.frame} scene ${b.scene}`;
  const n = Math.max(a.objects.length, b.objects.length);
  for (let i = 0; i < n; ++i) {
    const x = JSON.stringify(a.objects[i]);
    const y = JSON.stringify(b.objects[i]);
    if (x !== y) return `${where}: object ${i}\n    expected: ${x}\n    actual:   ${y}`;
  }
  for (const k of new Set([...Object.keys(a.statics), ...Object.keys(b.statics)])) {
    const x = JSON.stringify(a.statics[k]);
    const y = JSON.stringify(b.statics[k]);
    if (x !== y) return `${where}: static ${k} expected ${x}, actual ${y}`;
  }
  return `${where}: lines differ`;
}

function compare(name, base, now) {
  const want = lines_of(base.dump);
  const got = lines_of(now.dump);
  for (let i = 0; i < Math.min(want.length, got.length); ++i) {
    if (want[i] !== got[i]) return `${name}: ${describe(want[i], got[i])}`;
  }
  if (want.length !== got.length) return `${name}: ${want.length} dumps expected, ${got.length} made`;
  const x = JSON.stringify(report_without_timing(base.report));
  const y = JSON.stringify(report_without_timing(now.report));
  if (x !== y) return `${name}: reports differ\n    expected: ${x.slice(0, 400)}\n    actual:   ${y.slice(0, 400)}`;
  return null;
}

function main() {
  const [mode, dir] = argv.slice(2);
  const exe_at = argv.indexOf('--exe');
  const exe = exe_at > 0 ? argv[exe_at + 1] : 'build/parsec-patrol';
  if (!['record', 'check'].includes(mode) || !dir) {
    console.error('usage: compare_campaign.mjs record|check DIR [--exe build/parsec-patrol]');
    exit(2);
  }
  mkdirSync(dir, { recursive: true });
  let failed = 0;
  for (const run of runs) {
    const name = run[0];
    if (mode === 'record') {
      const made = run_one(exe, dir, run, '.new');
      renameSync(made.dump, join(dir, `${name}.jsonl`));
      renameSync(made.report, join(dir, `${name}.report.json`));
      console.log(`${name}: recorded ${lines_of(join(dir, `${name}.jsonl`)).length} dumps`);
      continue;
    }
    const base = { dump: join(dir, `${name}.jsonl`), report: join(dir, `${name}.report.json`) };
    if (!existsSync(base.dump) || !existsSync(base.report)) {
      console.error(`${name}: no recorded base in ${dir}; run record first`);
      exit(2);
    }
    const difference = compare(name, base, run_one(exe, dir, run, '.now'));
    if (difference) {
      ++failed;
      console.log(difference);
    } else {
      console.log(`${name}: ${lines_of(base.dump).length} dumps the same`);
      for (const suffix of ['.now.jsonl', '.now.report.json']) rmSync(join(dir, name + suffix));
    }
  }
  exit(failed ? 1 : 0);
}

main();
