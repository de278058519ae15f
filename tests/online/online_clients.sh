#!/usr/bin/env bash
# The desktop clients against the real leaderboard server over loopback:
# two players sign in, play (autopilot), post at the next menu start and
# read the board, and each one's leaderboard pop-up shows both, on the
# all-time board and on the week's, the day's and the levels' tabs; an edited
# replay is refused and the client says so; a token the server no longer
# knows gets a new sign-in; with the server stopped a post stays queued,
# the pop-up says offline, and the post lands once the server is back.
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
# The menu with its leaderboard pop-up opened, and what the pop-up shows
# then, one line a field: "rank R", "me NAME SCORE", "row N NAME SCORE",
# "offline 0|1", and "stored HIGHSCORE" from the settings.
popup() {  # NAME [--server URL]
  # The start-up's house ad closes once it lets itself be closed.
  printf '8 press ad_close\n9 press bt_ranking\n' > "$work/$1.input"
  "$game" --headless --scene splash --seconds 12 --data-dir "$work/$1" --log "$work/$1.popup.log" \
    --input "$work/$1.input" --dump-at 11.5 --dump "$work/$1.dump" --report "$work/$1.report" "${@:2}" > /dev/null
  python3 - "$work/$1.dump" "$work/$1.report" <<'PY'
import json, sys
frame = json.loads(open(sys.argv[1]).readline())
print("stored", json.load(open(sys.argv[2]))["settings"].get("highscore", 0))
by = {o["name"]: o for o in frame["objects"]}
text = lambda n: by[n].get("text", "")
print("rank", text("posicaoatual"))
print("me", text("nomeatual"), text("melhor_ponto"))
for i in range(1, 11):
    print("row", i, text("nome%d" % i) or "-", text("pontos%d" % i))
print("offline", int(by["offline"]["active"]))
PY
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
if grep -q "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["accounts"][0]["token"])' "$work/Alpha/online_account.json")" \
    "$work/Alpha.play.log" "$work/server.log"; then fail "the token was logged"; fi
[[ -f "$work/Alpha/online_post.ppr" ]] || fail "the best run is not queued for posting"
menu Alpha
[[ ! -f "$work/Alpha/online_post.ppr" ]] || fail "Alpha's post did not land: $(cat "$work/Alpha.menu.log")"
id_before="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["accounts"][0]["player_id"])' "$work/Alpha/online_account.json")"
menu Alpha  # a later start reuses the sign-in
id_after="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["accounts"][0]["player_id"])' "$work/Alpha/online_account.json")"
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

# Each one's pop-up shows both players, best first, and their own rank.
if [[ "$a_score" -ge "$b_score" ]]; then first=Alpha second=Bravo; else first=Bravo second=Alpha; fi
hi=$(( a_score > b_score ? a_score : b_score )); lo=$(( a_score > b_score ? b_score : a_score ))
for who in Alpha Bravo; do
  shown="$(popup "$who")"
  want_rank=$(( $([[ "$who" == Alpha ]] && echo "$want_a" || echo "$want_b") + 1 ))
  # Names show with the server's tag, so equal names stay apart.
  grep -Eqx "row 1 $first#[0-9]{4} $(printf %05d "$hi")" <<< "$shown" || fail "$who's pop-up: first row is not $first: $shown"
  grep -Eqx "row 2 $second#[0-9]{4} $(printf %05d "$lo")" <<< "$shown" || fail "$who's pop-up: second row is not $second: $shown"
  grep -qx "rank $want_rank" <<< "$shown" || fail "$who's pop-up shows the wrong rank: $shown"
  grep -qx "offline 0" <<< "$shown" || fail "$who's pop-up says offline: $shown"
done

# From the pop-up, the best entry's run downloads and plays on a world of
# its own; the player's high score and progress stay as they were.
printf '8 press ad_close\n9 press bt_ranking\n10.5 press assistir1\n' > "$work/watch.input"
"$game" --headless --scene splash --seconds 14 --data-dir "$work/Bravo" --log "$work/watch.log" \
  --input "$work/watch.input" --report "$work/watch.report" > /dev/null
grep -q "replays: watching the leaderboard's run" "$work/watch.log" || fail "the entry's run did not play: $(cat "$work/watch.log")"
[[ "$(grep -Ec 'GET /v1/(replays|runs)/' "$work/server.log")" -ge 1 ]] || fail "the run was not downloaded"
python3 - "$work/Bravo.report" "$work/watch.report" <<'PY' || fail "watching changed the player's settings"
import json, sys
before, after = (json.load(open(p))["settings"] for p in sys.argv[1:3])
for key in ("highscore", "fase1", "fase2", "estrelas1", "gravou", "nome"):
    assert before.get(key) == after.get(key), (key, before.get(key), after.get(key))
PY

# The pop-up's other boards: the week, the day, levels 1 and 2 (the level
# tab, then its arrow). What each view shows (rows, the player's rank, the
# list's state line) is what the server's own routes answer for that board.
printf '8 press ad_close\n9 press bt_ranking\n10 press aba_semana\n11 press aba_hoje\n12 press aba_fase\n13 press bt_fase_mais\n14 press aba_sempre\n' \
  > "$work/boards.input"
"$game" --headless --scene splash --seconds 15 --data-dir "$work/Alpha" --log "$work/boards.log" \
  --input "$work/boards.input" --dump-at 9.8,10.8,11.8,12.8,13.8,14.8 --dump "$work/boards.dump" > /dev/null
python3 - "$work/boards.dump" "http://127.0.0.1:$port" "$work/Alpha/online_account.json" <<'PY' || fail "a board view differs from the server's board: $(cat "$work/boards.log")"
import json, sys, urllib.error, urllib.request
dump, server, account = sys.argv[1:4]
token = json.load(open(account))["accounts"][0]["token"]
def get(path, signed=False):
    req = urllib.request.Request(server + path, headers={"Authorization": "Bearer " + token} if signed else {})
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.load(r)
    except urllib.error.HTTPError as e:
        if e.code == 404: return None
        raise
def clock(ms):
    if ms is None: return ""
    t = ms // 100
    return "%d:%02d.%d" % (t // 600, t // 10 % 60, t % 10)
frames = [json.loads(line) for line in open(dump)]
views = ["ranking", "weekly", "daily", "level-1", "level-2", "ranking"]
captions = ["LEVEL 1"] * 4 + ["LEVEL 2"] * 2  # the level tab keeps the level last chosen
assert len(frames) == len(views), len(frames)
for board, frame, caption in zip(views, frames, captions):
    by = {o["name"]: o for o in frame["objects"]}
    text = lambda n: by[n].get("text", "")
    top = get("/v1/leaderboards/%s/top?limit=10" % board)["entries"]
    me = get("/v1/leaderboards/%s/me" % board, signed=True)
    shown = [(text("lugar%d" % i), text("nome%d" % i), text("pontos%d" % i), text("tempo%d" % i))
             for i in range(1, 11) if i <= len(top)]
    want = [(str(e["rank"] + 1), e["player_name"], "%05d" % e["score"], clock(e.get("time_ms"))) for e in top]
    assert shown == want, (board, shown, want)
    for i in range(1, 6):
        assert by["linha%d" % i]["active"] == (i <= len(top)), (board, "row", i, "shown with", len(top), "entries")
    assert text("posicaoatual") == (str(me["rank"] + 1) if me else "NO ENTRY YET"), (board, text("posicaoatual"), me)
    state = text("estado") if by["estado"]["active"] else ""
    assert state == ("" if top else "NO ENTRIES YET"), (board, state)
    assert text("aba_fase_txt") == caption, (board, text("aba_fase_txt"), caption)
    assert not by["offline"]["active"], board
# The two players posted this week and today: those boards are not empty.
assert all(get("/v1/leaderboards/%s/top?limit=10" % b)["entries"] for b in ("weekly", "daily"))
PY

# A queued run damaged on the device (one bit flipped): the game does not
# post it, keeps its bytes aside with one log line, and the board stays
# without it.
play Charlie 3
python3 - "$work/Charlie/online_post.ppr" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
b[len(b) // 2] ^= 0x40
open(p, "wb").write(bytes(b))
PY
menu Charlie
grep -q "online: the queued run is not a replay this game reads; kept" "$work/Charlie.menu.log" \
  || fail "the damaged queued run was not set aside: $(cat "$work/Charlie.menu.log")"
[[ ! -f "$work/Charlie/online_post.ppr" ]] || fail "a damaged run stayed queued"
ls "$work/Charlie/"online_post.ppr.damaged-* > /dev/null || fail "the damaged run's bytes were not kept"
[[ -z "$(entry_of Charlie)" ]] || fail "a damaged replay reached the board"

# The server forgot the player (its database was reset, say): the first
# call's 401 brings one new sign-in, kept the same way, and the call is
# made again, so the queued post lands for the new player.
play Echo 9
old_id="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["accounts"][0]["player_id"])' "$work/Echo/online_account.json")"
python3 - "$work/Echo/online_account.json" <<'PY'
import json, sys
p = sys.argv[1]
a = json.load(open(p))
a["accounts"][0]["token"] = "f" * len(a["accounts"][0]["token"])
open(p, "w").write(json.dumps(a))
PY
sign_ins_before="$(grep -c 'POST /v1/players ' "$work/server.log")"
menu Echo
grep -q "does not know the kept sign-in; signing in afresh" "$work/Echo.menu.log" || fail "no fresh sign-in after a 401: $(cat "$work/Echo.menu.log")"
[[ "$(grep -c 'POST /v1/players ' "$work/server.log")" == $(( sign_ins_before + 1 )) ]] || fail "not exactly one fresh sign-in"
new_id="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["accounts"][0]["player_id"])' "$work/Echo/online_account.json")"
[[ "$new_id" != "$old_id" ]] || fail "the new sign-in was not kept"
[[ "$(stat -c %a "$work/Echo/online_account.json")" == 600 ]] || fail "the new sign-in is readable by others"
if grep -q "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["accounts"][0]["token"])' "$work/Echo/online_account.json")" \
    "$work/Echo.menu.log" "$work/server.log"; then fail "the new token was logged"; fi
[[ ! -f "$work/Echo/online_post.ppr" ]] || fail "the post was not made again after the new sign-in: $(cat "$work/Echo.menu.log")"
[[ -n "$(entry_of Echo)" ]] || fail "the post after the new sign-in did not land, or the name did not follow: $(board)"

# The server goes away mid-way: the game plays on, the post stays queued,
# and lands at the first menu start once the server is back.
menu Delta --server "http://127.0.0.1:$port"  # signs in
[[ -f "$work/Delta/online_account.json" ]] || fail "Delta did not sign in"
stop_server
play Delta 5
menu Delta
grep -q "it stays queued and is tried again later" "$work/Delta.menu.log" || fail "no queued-post line: $(cat "$work/Delta.menu.log")"
[[ -f "$work/Delta/online_post.ppr" ]] || fail "the failed post was not kept"
shown="$(popup Delta)"
grep -qx "offline 1" <<< "$shown" || fail "no offline mark while the server is away: $shown"
stored="$(sed -n 's/^stored //p' <<< "$shown")"
[[ "${stored:-0}" -gt 0 ]] || fail "Delta has no high score: $shown"
grep -qx "me Delta $(printf %05d "$stored")" <<< "$shown" \
  || fail "the offline pop-up does not show the stored nickname and high score: $shown"
start_server
menu Delta
[[ ! -f "$work/Delta/online_post.ppr" ]] || fail "the queued post was not sent again"
[[ -n "$(entry_of Delta)" ]] || fail "the queued post did not land: $(board)"
echo "online clients: ok"
