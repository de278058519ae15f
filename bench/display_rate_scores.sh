#!/usr/bin/env bash
# The autopilot's campaign at several display rates: the world ticks at
# 1/60 s whatever the frame length, so the mean score over the seeds should
# agree from one rate to the next. Prints each rate's scores, their mean and
# how far that mean is from the 60 Hz one.
#   bash bench/display_rate_scores.sh [SEEDS...]   # default seeds 1 to 5
# PP_BUILD_DIR picks the build tree (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${PP_BUILD_DIR:-build}
exe="$build/parsec-patrol"
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2 3 4 5)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

rates=(30 60 144 240)
for rate in "${rates[@]}"; do
  for seed in "${seeds[@]}"; do
    "$exe" --headless --scene splash --bot --seed "$seed" --dt "$(awk -v r="$rate" 'BEGIN { printf "%.17g", 1 / r }')" \
      --report "$out/$rate-$seed.json" >/dev/null 2>&1 &
  done
  wait
done

node --no-warnings - "$out" "${#seeds[@]}" "${rates[@]}" -- "${seeds[@]}" <<'JS'
const { readFileSync } = require('node:fs');
const args = process.argv.slice(2);
const dir = args[0];
const split = args.indexOf('--');
const rates = args.slice(2, split);
const seeds = args.slice(split + 1);
const mean = {};
for (const rate of rates) {
  const scores = seeds.map((s) => JSON.parse(readFileSync(`${dir}/${rate}-${s}.json`, 'utf8')).score);
  mean[rate] = scores.reduce((a, b) => a + b, 0) / scores.length;
  console.log(`--dt 1/${rate}: scores ${scores.join(' ')}, mean ${mean[rate].toFixed(1)}`);
}
for (const rate of rates) {
  const off = ((mean[rate] - mean[60]) / mean[60]) * 100;
  console.log(`1/${rate} against 1/60: ${off >= 0 ? '+' : ''}${off.toFixed(2)} %`);
}
JS
