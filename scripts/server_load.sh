#!/usr/bin/env bash
# Measures the leaderboard server on this machine: reads of the best ten,
# sign-ins and name changes, first on SQLite, then on a throw-away
# PostgreSQL cluster. Loopback only; every run is bounded in requests and
# seconds. Needs a build (cmake --build build) first.
#   bash scripts/server_load.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
server="$build/parsec-patrol-server"
load="$build/parsec-patrol-load"
entries=${PP_LOAD_ENTRIES:-2000}
work=$(mktemp -d "${TMPDIR:-/tmp}/pp-load.XXXXXX")
pid=""

stop_server() {
  if [[ -n "$pid" ]]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

# Starts the server with the given storage options and sets $port.
start_server() {
  "$server" "$@" --port 0 --address-rate 0 --sign-in-rate 0 --player-rate 0 2>"$work/server.log" &
  pid=$!
  port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/.*listening on .* port \([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  [[ -n "$port" ]] || { cat "$work/server.log" >&2; exit 1; }
}

measure() {
  local name=$1
  shift
  echo "== $name ($entries entries on the board)"
  "$load" --fill-$1 "$2" --entries "$entries"
  start_server --$3 "$2"
  "$load" --port "$port" --scenario top --connections 64 --requests 400000 --seconds 20
  "$load" --port "$port" --scenario sign-in --connections 32 --requests 40000 --seconds 20
  "$load" --port "$port" --scenario name --connections 32 --requests 40000 --seconds 20
  stop_server
}

# Replay checks: whole campaigns played by the autopilot, each checked in a
# child as the server checks posts; CPU time is user plus system.
verification() {
  local n=${PP_LOAD_CAMPAIGNS:-4} seed
  echo "== replay checks ($n autopilot campaigns)"
  for seed in $(seq 1 "$n"); do
    "$build/parsec-patrol" --headless --scene splash --bot --seed "$seed" --record "$work/c$seed.ppr" \
      --log /dev/null >/dev/null
  done
  local start_cpu end_cpu
  start_cpu=$(awk '{print $16 + $17}' /proc/$$/stat)
  for seed in $(seq 1 "$n"); do
    "$server" --check-replay <"$work/c$seed.ppr"
  done
  end_cpu=$(awk '{print $16 + $17}' /proc/$$/stat)
  local ticks
  ticks=$(getconf CLK_TCK)
  awk -v n="$n" -v c="$((end_cpu - start_cpu))" -v t="$ticks" -v bytes="$(cat "$work"/c*.ppr | wc -c)" \
    'BEGIN { s = c / t; printf "%d campaigns checked in %.2f CPU s = %.2f campaigns per core-second (%.0f KiB a replay)\n", n, s, n / s, bytes / n / 1024 }'
}

case "${PP_LOAD_BACKEND:-both}" in
  sqlite|both)
    verification
    measure SQLite data-dir "$work/sqlite" data-dir
    ;;
esac
case "${PP_LOAD_BACKEND:-both}" in
  postgresql|both)
    if [[ -z "${PP_TEST_POSTGRES_HOST:-}" ]]; then
      PP_LOAD_BACKEND=postgresql exec bash scripts/with_postgres.sh bash "$0" "$build"
    fi
    url="postgresql:///postgres?host=$PP_TEST_POSTGRES_HOST&user=$PP_TEST_POSTGRES_USER"
    measure PostgreSQL database "$url" database
    ;;
esac
