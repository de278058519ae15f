#!/usr/bin/env bash
# Rebuilds the game and checks that autopilot runs play exactly as the
# recorded base: `record` writes the base, `check` (the default) compares.
#   bash scripts/compare_campaign.sh record   # before a refactor
#   bash scripts/compare_campaign.sh          # after each step
# PP_BUILD_DIR picks the build tree (default build), PP_CAMPAIGN_DIR the base
# (default <build>/campaign_base).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-check}
build=${PP_BUILD_DIR:-build}
base=${PP_CAMPAIGN_DIR:-$build/campaign_base}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target parsec-patrol >/dev/null
node --no-warnings scripts/compare_campaign.mjs "$mode" "$base" --exe "$build/parsec-patrol"
