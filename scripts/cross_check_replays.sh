#!/usr/bin/env bash
# Replays across builds: the native build records autopilot runs with
# several seeds, at a fixed 1/60 s and at jittery 1/144 to 1/20 s frames;
# the wasm build re-simulates each and must reach the same state_hash; a
# run recorded by the wasm build must verify natively.
#   bash scripts/cross_check_replays.sh [SECONDS] [SEEDS...]
# SECONDS bounds each run (default 150, a short form); 3600 plays whole
# campaigns. Needs build/ and build-wasm/ (PP_BUILD_DIR, PP_WASM_BUILD_DIR).
set -Eeuo pipefail
cd "$(dirname "$0")/.."

build=${PP_BUILD_DIR:-build}
wasm_build=${PP_WASM_BUILD_DIR:-build-wasm}
seconds=${1:-150}
shift || true
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2)
out="$build/replays"
mkdir -p "$out"

native="$build/replay_check_native"
wasm() { node --no-warnings scripts/run_wasi.mjs "$wasm_build/replay_check.wasm" "$@"; }

for seed in "${seeds[@]}"; do
  for mode in fixed jitter; do
    file="$out/native-$seed-$mode.ppr"
    "$native" record "$seed" "$mode" "$seconds" >"$file"
    here=$("$native" verify <"$file")
    there=$(wasm verify <"$file")
    echo "seed $seed $mode ($(stat -c %s "$file") bytes): $here"
    if [[ "$here" != "$there" || "$here" != *"matches=1"* ]]; then
      echo "native and wasm differ on $file:" >&2
      echo "  native: $here" >&2
      echo "  wasm:   $there" >&2
      exit 1
    fi
  done
done

file="$out/wasm-${seeds[0]}-jitter.ppr"
wasm record "${seeds[0]}" jitter "$seconds" >"$file"
"$build/parsec-patrol" --headless --replay "$file" --verify --report "$out/wasm-check.json"
echo "recorded by wasm, verified natively: $(cat "$out/wasm-check.json")"
