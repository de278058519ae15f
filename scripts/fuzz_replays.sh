#!/usr/bin/env bash
# Mutation fuzzing of replays, the long form (ctest runs a short one): a
# build with the address, undefined-behaviour and float-cast-overflow
# sanitizers (stopping at the first report), a whole campaign recorded by
# it, and CASES mutated replays (default 100 000) read and checked as the
# server checks a posted run, in PP_JOBS processes (default 4). It fails on
# any sanitizer report, any fault the harness sees, or a check that takes
# longer than the campaign's own for a run as long (a longer run may take
# as much longer as it is; half again is allowed for a busy machine).
#   bash scripts/fuzz_replays.sh [CASES] [SEED]
# A failing case is named with the command that repeats it (the campaign it
# may have mutated is kept in fuzz-failures/).
set -Eeuo pipefail
cd "$(dirname "$0")/.."

cases=${1:-100000}
seed=${2:-1}
jobs=${PP_JOBS:-4}
build=${PP_FUZZ_BUILD_DIR:-build-fuzz}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DPP_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target pp_replay_fuzz parsec-patrol >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/parsec-patrol" --headless --scene splash --bot --record "$work/campaign.ppr" --log /dev/null
echo "campaign: $(stat -c %s "$work/campaign.ppr") bytes; $cases cases of seed $seed in $jobs processes"

per=$(( (cases + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; j++)); do
  first=$(( j * per ))
  n=$(( cases - first < per ? cases - first : per ))
  (( n > 0 )) || break
  mkdir -p "$work/$j"
  "$build/pp_replay_fuzz" --seed "$seed" --first "$first" --cases "$n" --keep "$work/$j" --quiet --trace \
    "$work/campaign.ppr" >"$work/$j/summary.json" 2>"$work/$j/log.txt" &
  pids+=($!)
done

failed=0
for j in "${!pids[@]}"; do
  if ! wait "${pids[$j]}"; then
    failed=1
    echo "process $j failed:"
    { grep -v '^pp_replay_fuzz: case ' "$work/$j/log.txt" || true; } | tail -n 30
    echo "in $(grep '^pp_replay_fuzz: case ' "$work/$j/log.txt" | tail -n 1 | sed 's/^pp_replay_fuzz: //')"
    mkdir -p fuzz-failures
    cp "$work/campaign.ppr" fuzz-failures/campaign.ppr
    echo "repeat it with: $build/pp_replay_fuzz --seed $seed --first CASE --cases 1 fuzz-failures/campaign.ppr"
    if [[ -f "$work/$j/failing.ppr" ]]; then
      cp "$work/$j/failing.ppr" "fuzz-failures/seed-$seed-process-$j.ppr"
      echo "the case itself: fuzz-failures/seed-$seed-process-$j.ppr"
    fi
  fi
done

node --no-warnings - "$work"/*/summary.json <<'JS'
const fs = require('fs');
const runs = process.argv.slice(2).filter((f) => fs.statSync(f).size > 0)
  .map((f) => JSON.parse(fs.readFileSync(f, 'utf8')));
const sum = (k) => runs.reduce((a, r) => a + r[k], 0);
const worst = runs.reduce((a, r) => (r.slowest > a.slowest ? r : a), runs[0]);
console.log(`cases ${sum('cases')}: refused ${sum('refused')}, played ${sum('played')} (${sum('matched')} as claimed), ` +
            `faults ${sum('faults')}`);
console.log(`the campaign's own check: ${worst.unchanged_cpu.toFixed(3)} s of CPU for ${worst.unchanged_ticks} ticks; ` +
            `the slowest case ${worst.slowest_cpu.toFixed(3)} s for ${worst.slowest_ticks} ticks ` +
            `(${worst.slowest.toFixed(2)} of what its length allows; case ${worst.slowest_case}: ${worst.slowest_edits})`);
if (sum('faults') > 0 || worst.slowest > 1.5) {
  console.log('the harness saw a fault, or a check took longer than the campaign\'s own for a run as long');
  process.exit(1);
}
JS
[[ $failed == 0 ]]
