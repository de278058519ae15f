#!/usr/bin/env bash
# The desktop clients against the real leaderboard server over loopback:
# two players sign in, play (autopilot), post at the next menu start and
# read the board; an edited replay is refused and the client says so; with
# the server stopped a post stays queued and lands once it is back.
# Usage: online_clients.sh GAME SERVER
set -euo pipefail
game="$1"
server_exe="$2"
work="$(mktemp -d)"
server_pid=""
stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
cleanup() { stop_server; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

port=0
start_server() {
  # The first start picks a free port; later starts take it again.
  : > "$work/server.log"
  "$server_exe" --data-dir "$work/server" --port "$port" 2> "$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do
    if grep -q "listening on 127.0.0.1 port" "$work/server.log"; then break; fi
    sleep 0.1
  done
  port="$(sed -n 's/.*listening on 127.0.0.1 port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)"
  [[ -n "$port" ]] || fail "server did not start: $(cat "$work/server.log")"
}

# A player's autopilot campaign, then a start that reaches the menu (which
# posts the high score): the answers are waited for before the run exits.
play() {  # NAME SEED
  "$game" --headless --scene splash --bot --seed "$2" --data-dir "$work/$1" --server "http://127.0.0.1:$port" \
    --set "nome=$1" --log "$work/$1.play.log" > /dev/null
}
menu() {  # NAME [--server URL]: later starts use the server kept in the settings
  "$game" --headless --scene splash --seconds 10 --data-dir "$work/$1" --log "$work/$1.menu.log" "${@:2}" > /dev/null
}
board() { curl -sS --max-time 10 "http://127.0.0.1:$port/v1/leaderboards/ranking/top?limit=10"; }
entry_of() {  # NAME: "rank score" of the player's entry on the board
  board | python3 -c '
import json, sys
for e in json.load(sys.stdin)["entries"]:
    if e["player_name"].split("#")[0] == sys.argv[1]: print(e["rank"], int(e["score"]))' "$1"
}

start_server

# Two players, each with a data directory of their own.
play Alpha 1
[[ "$(stat -c %a "$work/Alpha/online_account.json")" == 600 ]] || fail "sign-in file is readable by others"
grep -q token "$work/Alpha/online_account.json" || fail "no token kept"
if grep -q "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["token"])' "$work/Alpha/online_account.json")" \
    "$work/Alpha.play.log" "$work/server.log"; then fail "the token was logged"; fi
[[ -f "$work/Alpha/online_post.ppr" ]] || fail "the best run is not queued for posting"
menu Alpha
[[ ! -f "$work/Alpha/online_post.ppr" ]] || fail "Alpha's post did not land: $(cat "$work/Alpha.menu.log")"
id_before="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["player_id"])' "$work/Alpha/online_account.json")"
menu Alpha  # a later start reuses the sign-in
id_after="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["player_id"])' "$work/Alpha/online_account.json")"
[[ "$id_before" == "$id_after" ]] || fail "a later start signed in afresh"
[[ "$(grep -c 'POST /v1/players ' "$work/server.log")" == 1 ]] || fail "more than one sign-in for one player"

play Bravo 7
menu Bravo
read -r a_rank a_score <<< "$(entry_of Alpha)"
read -r b_rank b_score <<< "$(entry_of Bravo)"
[[ -n "${a_rank:-}" && -n "${b_rank:-}" ]] || fail "board lacks a player: $(board)"
[[ "$a_score" -gt 0 && "$b_score" -gt 0 ]] || fail "a score of 0 on the board: $(board)"
if [[ "$a_score" -ge "$b_score" ]]; then want_a=0 want_b=1; else want_a=1 want_b=0; fi
[[ "$a_rank" == "$want_a" && "$b_rank" == "$want_b" ]] || fail "ranks do not follow the scores: $(board)"

# An edited replay: the server refuses it and the client logs it, and the
# run leaves the queue.
play Charlie 3
python3 - "$work/Charlie/online_post.ppr" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
b[len(b) // 2] ^= 0x40
open(p, "wb").write(bytes(b))
PY
menu Charlie
grep -q "leaderboard: the server refused the posted run" "$work/Charlie.menu.log" || fail "the refusal was not logged"
[[ ! -f "$work/Charlie/online_post.ppr" ]] || fail "a refused run stayed queued"
[[ -z "$(entry_of Charlie)" ]] || fail "an edited replay reached the board"

# The server goes away mid-way: the game plays on, the post stays queued,
# and lands at the first menu start once the server is back.
menu Delta --server "http://127.0.0.1:$port"  # signs in
[[ -f "$work/Delta/online_account.json" ]] || fail "Delta did not sign in"
stop_server
play Delta 5
menu Delta
grep -q "stays queued for the next menu start" "$work/Delta.menu.log" || fail "no queued-post line: $(cat "$work/Delta.menu.log")"
[[ -f "$work/Delta/online_post.ppr" ]] || fail "the failed post was not kept"
start_server
menu Delta
[[ ! -f "$work/Delta/online_post.ppr" ]] || fail "the queued post was not sent again"
[[ -n "$(entry_of Delta)" ]] || fail "the queued post did not land: $(board)"
echo "online clients: ok"
