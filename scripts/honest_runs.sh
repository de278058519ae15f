#!/usr/bin/env bash
# The long form of the honest-runs test: thousands of random plays from the
# splash (menu waits, ads, retries, continues, next levels, pauses, focus
# losses, classic switches, watched runs, quick taps), every recorded level
# run verified on a fresh host. Seeded: a failure prints its seed, and
#   PP_HONEST_PLAYS=1 PP_HONEST_FIRST_SEED=<seed> build/pp_tests --gtest_filter='honest_runs.*'
# plays it again.
#   bash scripts/honest_runs.sh [PLAYS] [FIRST_SEED]
# PLAYS defaults to 3000, split over PP_JOBS processes (default 8); each
# process is stopped after an hour whatever happens.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

build=${PP_BUILD_DIR:-build}
plays=${1:-3000}
first=${2:-100000}
jobs=${PP_JOBS:-8}
out="$build/honest_runs"
mkdir -p "$out"

per=$(( (plays + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; ++j)); do
  start=$(( first + j * per ))
  count=$(( plays - j * per < per ? plays - j * per : per ))
  (( count > 0 )) || break
  PP_HONEST_PLAYS=$count PP_HONEST_FIRST_SEED=$start \
    timeout 3600 "$build/pp_tests" --gtest_filter='honest_runs.*' >"$out/shard$j.txt" 2>&1 &
  pids+=($!)
done

failed=0
for ((j = 0; j < ${#pids[@]}; ++j)); do
  if ! wait "${pids[$j]}"; then failed=1; fi
  grep -h '^honest runs:' "$out/shard$j.txt" || echo "shard $j: no summary (see $out/shard$j.txt)"
done
if (( failed )); then
  echo "runs that do not verify:" >&2
  grep -h -A1 '^seed ' "$out"/shard*.txt >&2 || true
  exit 1
fi
echo "every recorded run of $plays plays verified"
