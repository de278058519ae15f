#!/usr/bin/env bash
# Installs what the project needs on Debian or Ubuntu:
#   setup.sh play   what building and playing the game need
#   setup.sh test   that and what the tests need (the server's libraries,
#                   PostgreSQL, the wasm toolchain, node and the browser
#                   tests' packages, Chromium, a virtual X server)
# Without an argument it installs everything, as `test`.
# Packages already present are skipped, so a second run is quick and offline.
set -euo pipefail

what=${1:-test}
case "$what" in
  play|test) ;;
  *) echo "setup: usage: setup.sh [play|test]" >&2; exit 2 ;;
esac

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev nlohmann-json3-dev
  libcurl4-openssl-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libsqlite3-dev libpq-dev libssl-dev libicu-dev postgresql
  clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32
  libclang-rt-19-dev-wasm32 wasi-libc
  binaryen  # wasm-opt: the size pass over the page's wasm
  chromium
  xvfb  # bench/window_bench.sh and the window tests run the window on a virtual X server
  libx11-dev  # screen_watch reads what that server shows
  libgl1-mesa-dri libglx-mesa0  # a GL on the CPU there, for the GPU path's tests
)

packages=("${play_packages[@]}")
if [[ "$what" == test ]]; then
  packages+=("${test_packages[@]}")
  # Any node with WASI preview1 will do; keep one that is already installed.
  if ! command -v node >/dev/null 2>&1; then
    packages+=(nodejs)
  fi
  if ! command -v npm >/dev/null 2>&1; then
    packages+=(npm)
  fi
fi

# The browser tests' node packages, from the committed lock file; skipped
# when what is installed came from the same lock file.
web_test_packages() {
  [[ "$what" == test ]] || return 0
  local dir stamp
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  stamp="$dir/node_modules/.installed-from-lock"
  [[ -f "$dir/package-lock.json" ]] || return 0
  if [[ -f "$stamp" ]] && cmp -s "$dir/package-lock.json" "$stamp"; then
    return 0
  fi
  echo "setup: installing the browser tests' node packages"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$dir/package-lock.json" "$stamp"
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present ($what)"
  web_test_packages
  exit 0
fi

sudo=()
if [[ "$(id -u)" -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
web_test_packages
