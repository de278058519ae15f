#!/usr/bin/env bash
# Sets up, builds and runs every test: the native build and its test suite,
# then the portable core built for wasm32-wasi, run under node's WASI and
# compared with the native build's run of the same program; last the
# browser build, driven in headless Chromium.
# PP_BUILD_DIR, PP_WASM_BUILD_DIR and PP_WEB_BUILD_DIR choose other build
# directories.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

build=${PP_BUILD_DIR:-build}
wasm_build=${PP_WASM_BUILD_DIR:-build-wasm}
web_build=${PP_WEB_BUILD_DIR:-build-web}
jobs=${PP_JOBS:-$(nproc)}

stage="start"
trap 'echo >&2; echo "test.sh: FAILED at stage: $stage" >&2' ERR

begin() {
  stage=$1
  echo
  echo "==> $stage"
}

begin "setup"
bash scripts/setup.sh test

begin "native configure ($build)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release

begin "native build"
cmake --build "$build" -j"$jobs"

begin "native tests (ctest)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs"

begin "wasm configure ($wasm_build)"
cmake -S . -B "$wasm_build" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake \
      -DPP_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Release

begin "wasm build"
cmake --build "$wasm_build" -j"$jobs"

begin "wasm toolchain check"
expected="sum=6 speed=2.50 bad=rejected"
actual=$(node --no-warnings scripts/run_wasi.mjs "$wasm_build/toolchain_check.wasm")
if [[ "$actual" != "$expected" ]]; then
  echo "toolchain_check printed '$actual', expected '$expected'" >&2
  false
fi
echo "$actual"

begin "native/wasm core check"
"$build/core_check_native" >"$build/core_check.txt"
node --no-warnings scripts/run_wasi.mjs "$wasm_build/core_check.wasm" >"$wasm_build/core_check.txt"
node --no-warnings scripts/compare_dumps.mjs "$build/core_check.txt" "$wasm_build/core_check.txt"

begin "native/wasm replays"
PP_BUILD_DIR="$build" PP_WASM_BUILD_DIR="$wasm_build" bash scripts/cross_check_replays.sh 150 1 2

begin "web build ($web_build)"
# The player page keeps its board in the browser here: the tests' page
# server has no leaderboard behind it (the online test brings its own).
PP_SERVER_URL=local PP_WEB_BUILD_DIR="$web_build" bash scripts/build_web.sh

begin "browser tests (headless Chromium)"
# Bounded: every step inside has its own time-out, and this stops the lot.
PP_WEB_BUILD_DIR="$web_build" PP_NATIVE_EXE="$build/parsec-patrol" PP_SERVER_EXE="$build/parsec-patrol-server" \
  timeout --kill-after=15 900 node --test tests/web/frame_pacer.test.mjs tests/web/browser.test.mjs tests/web/online.test.mjs

begin "the server's pages in headless Chromium (SQLite and PostgreSQL)"
PP_WEB_BUILD_DIR="$web_build" PP_NATIVE_EXE="$build/parsec-patrol" PP_SERVER_EXE="$build/parsec-patrol-server" \
  timeout --kill-after=15 600 bash scripts/with_postgres.sh node --test tests/web/watch.test.mjs

trap - ERR
echo
echo "test.sh: all stages passed"
