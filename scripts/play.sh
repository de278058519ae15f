#!/usr/bin/env bash
# Sets up, builds the game (Release) and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh play
build=${PP_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target parsec-patrol
exec "$build/parsec-patrol" "$@"
