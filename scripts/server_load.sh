#!/usr/bin/env bash
# Measures the leaderboard server on this machine: reads of the best ten,
# sign-ins and name changes on a small board, then `me` and `around-me` on a
# board of a million entries (PP_LOAD_BIG_ENTRIES), first on SQLite, then on
# a throw-away PostgreSQL cluster. Loopback only; every run is bounded in requests and
# seconds. Needs a build (cmake --build build) first.
#   bash scripts/server_load.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/server_helpers.sh
build=${1:-build}
server="$build/parsec-patrol-server"
load="$build/parsec-patrol-load"
entries=${PP_LOAD_ENTRIES:-2000}
big_entries=${PP_LOAD_BIG_ENTRIES:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/pp-load.XXXXXX")
pid=""
trap 'stop_server; rm -rf "$work"' EXIT

# Starts the server with the given storage options and sets $port.
start_server() {
  # Every client is this one address: its caps are off for the measurement.
  "$server" "$@" --port 0 --address-rate 0 --sign-in-rate 0 --player-rate 0 --check-budget-player 0 \
    --check-budget-address 0 --max-connections-per-address 100000 2>"$work/server.log" &
  pid=$!
  port=$(server_port "$work/server.log")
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

# The player's own rank and neighbours on a big board, read as players
# spread over every rank; one connection gives the time of a query alone.
measure_big() {
  local name=$1
  echo "== $name ($big_entries entries on the board)"
  "$load" --fill-$2 "$3" --entries "$big_entries" --tokens "$work/tokens"
  start_server --$4 "$3"
  local scenario
  for scenario in me around-me; do
    "$load" --port "$port" --scenario "$scenario" --connections 1 --threads 1 --requests 5000 --seconds 20 \
      --tokens "$work/tokens"
    "$load" --port "$port" --scenario "$scenario" --connections 32 --requests 100000 --seconds 20 \
      --tokens "$work/tokens"
  done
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
    measure_big SQLite data-dir "$work/sqlite-big" data-dir
    ;;
esac
case "${PP_LOAD_BACKEND:-both}" in
  postgresql|both)
    if [[ -z "${PP_TEST_POSTGRES_HOST:-}" ]]; then
      PP_LOAD_BACKEND=postgresql exec bash scripts/with_postgres.sh bash "$0" "$build"
    fi
    url="postgresql:///postgres?host=$PP_TEST_POSTGRES_HOST&user=$PP_TEST_POSTGRES_USER"
    measure PostgreSQL database "$url" database
    "$(postgres_bin)/createdb" -h "$PP_TEST_POSTGRES_HOST" \
      -U "$PP_TEST_POSTGRES_USER" big
    measure_big PostgreSQL database "postgresql:///big?host=$PP_TEST_POSTGRES_HOST&user=$PP_TEST_POSTGRES_USER" database
    ;;
esac
