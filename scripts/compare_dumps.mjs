// Compares two object dumps line by line: the same lines in the same order,
// words equal, numbers equal within a tolerance (float results differ in the
// last digits between libcs). Prints the first difference and exits 1.
//   node scripts/compare_dumps.mjs expected.txt actual.txt [--tolerance 1e-4]
//   node scripts/compare_dumps.mjs --self-test
import { readFileSync } from 'node:fs';
import { argv, exit } from 'node:process';

const number_pattern = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

function lines_of(text) {
  return text.split('\n').map((l) => l.trimEnd()).filter((l) => l.length > 0);
}

function same_word(a, b, tolerance) {
  if (a === b) return true;
  if (!number_pattern.test(a) || !number_pattern.test(b)) return false;
  const x = Number(a);
  const y = Number(b);
  return Math.abs(x - y) <= tolerance * Math.max(1, Math.abs(x), Math.abs(y));
}

// Returns null when the dumps agree, else a description of the first difference.
function first_difference(expected, actual, tolerance = 1e-4) {
  const want = lines_of(expected);
  const got = lines_of(actual);
  if (want.length === 0) return 'expected dump is empty';
  const n = Math.min(want.length, got.length);
  for (let i = 0; i < n; ++i) {
    const a = want[i].split(/\s+/);
    const b = got[i].split(/\s+/);
    const same = a.length === b.length && a.every((w, k) => same_word(w, b[k], tolerance));
    if (!same) return `line ${i + 1} differs:\n  expected: ${want[i]}\n  actual:   ${got[i]}`;
  }
  if (want.length !== got.length) {
    const extra = want.length > got.length ? `missing: ${want[n]}` : `extra: ${got[n]}`;
    return `line counts differ (${want.length} expected, ${got.length} actual); first ${extra}`;
  }
  return null;
}

function self_test() {
  const base = 'obj0 1.000000 2.000000\nobj1 -3.500000 0.000000\n';
  const cases = [
    ['identical', base, true],
    ['within tolerance', 'obj0 1.000050 2.000000\nobj1 -3.500100 0.000000\n', true],
    ['no trailing newline', base.trimEnd(), true],
    ['number off by 1e-3', 'obj0 1.001000 2.000000\nobj1 -3.500000 0.000000\n', false],
    ['sign flipped', 'obj0 1.000000 2.000000\nobj1 3.500000 0.000000\n', false],
    ['other name', 'obj0 1.000000 2.000000\nobj9 -3.500000 0.000000\n', false],
    ['line missing', 'obj0 1.000000 2.000000\n', false],
    ['line extra', base + 'obj2 0.000000 0.000000\n', false],
    ['field missing', 'obj0 1.000000\nobj1 -3.500000 0.000000\n', false],
    ['nan', 'obj0 nan 2.000000\nobj1 -3.500000 0.000000\n', false],
    ['empty actual', '', false],
  ];
  let failed = 0;
  for (const [name, actual, should_match] of cases) {
    const matched = first_difference(base, actual) === null;
    if (matched !== should_match) {
      console.error(`self-test "${name}": expected ${should_match ? 'match' : 'difference'}`);
      ++failed;
    }
  }
  if (first_difference('', '') === null) {
    console.error('self-test "both empty": an empty dump must not pass');
    ++failed;
  }
  console.log(failed ? `${failed} self-test case(s) failed` : `all ${cases.length + 1} cases passed`);
  return failed ? 1 : 0;
}

function main(args) {
  if (args[0] === '--self-test') return self_test();
  let tolerance = 1e-4;
  const t = args.indexOf('--tolerance');
  if (t >= 0) {
    tolerance = Number(args[t + 1]);
    args.splice(t, 2);
  }
  if (args.length !== 2 || !(tolerance >= 0)) {
    console.error('usage: compare_dumps.mjs expected.txt actual.txt [--tolerance 1e-4]');
    return 2;
  }
  const diff = first_difference(readFileSync(args[0], 'utf8'), readFileSync(args[1], 'utf8'), tolerance);
  if (diff) {
    console.error(`dumps differ (${args[0]} vs ${args[1]}): ${diff}`);
    return 1;
  }
  console.log(`dumps agree (${lines_of(readFileSync(args[0], 'utf8')).length} lines)`);
  return 0;
}

exit(main(argv.slice(2)));
