#!/usr/bin/env bash
# What reading posted replays costs the server's own process: POSTS posts
# at once (default 48), each a 2 MiB replay of two-byte events (the most
# input a body can hold), on loopback; prints their answers and the
# server's peak resident memory. Bounded: one round of posts, each with a
# time-out. Needs a build (cmake --build build).
#   bash scripts/server_decode_memory.sh [BUILD_DIR] [POSTS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/server_helpers.sh
build=${1:-build}
posts=${2:-48}
work=$(mktemp -d "${TMPDIR:-/tmp}/pp-decode.XXXXXX")
pid=""
trap 'stop_server; rm -rf "$work"' EXIT

"$build/pp_replay_fuzz" --flood "$work/flood.ppr" 1040000
echo "replay: $(stat -c %s "$work/flood.ppr") bytes"
# Every client is this one address: its caps are off for the measurement.
"$build/parsec-patrol-server" --data-dir "$work" --port 0 --address-rate 0 --sign-in-rate 0 --player-rate 0 \
  --check-budget-player 0 --check-budget-address 0 --max-connections-per-address 100000 2>"$work/server.log" &
pid=$!
port=$(server_port "$work/server.log")
url="http://127.0.0.1:$port"
echo "server at rest: $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"

tokens=()
for ((i = 0; i < posts; i++)); do
  tokens+=("$(curl -s --max-time 10 -X POST "$url/v1/players" | sed -n 's/.*"token": *"\([0-9a-f]*\)".*/\1/p')")
done
for ((i = 0; i < posts; i++)); do
  curl -s -o /dev/null -w '%{http_code}\n' --max-time 120 -X POST -H "Authorization: Bearer ${tokens[$i]}" \
    -H 'Content-Type: application/octet-stream' --data-binary @"$work/flood.ppr" \
    "$url/v1/leaderboards/ranking/scores" >"$work/status.$i" &
done
wait $(jobs -p | grep -v "^$pid\$") 2>/dev/null || true
echo "answers: $(cat "$work"/status.* | sort | uniq -c | awk '{printf "%s x%s ", $2, $1}')"
echo "server's peak resident memory: $(awk '/VmHWM/ {print $2, $3}' /proc/$pid/status)"
