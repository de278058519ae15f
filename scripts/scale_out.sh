#!/usr/bin/env bash
# Several leaderboard servers on one throw-away PostgreSQL behind HAProxy, all
# on loopback. Measures the best ten, `me`, sign-ins and verified posts a
# second through the proxy with one server and with three; then, with three,
# kill -9s one server under a mixed write load and checks that no
# acknowledged write was lost, that no client saw more than its request in
# flight fail, and that every server reads the same ranks within a second of
# a write. Every load is bounded in requests and seconds. Needs a build
# (cmake --build build) first; installs HAProxy (Debian's) when it is missing.
#   bash scripts/scale_out.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/server_helpers.sh
build=${1:-build}
entries=${PP_SCALE_ENTRIES:-100000}
replays=${PP_SCALE_REPLAYS:-48}
server="$build/parsec-patrol-server"
load="$build/parsec-patrol-load"

# Set-up: HAProxy is this script's alone, so it is installed here and not by setup.sh.
if ! command -v haproxy >/dev/null 2>&1; then
  sudo=()
  [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  echo "scale_out: installing haproxy"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq haproxy >/dev/null
fi
if [[ -z "${PP_TEST_POSTGRES_HOST:-}" ]]; then
  exec bash scripts/with_postgres.sh bash "$0" "$build"
fi
pg_bin=$(postgres_bin)

work=$(mktemp -d "${TMPDIR:-/tmp}/pp-scale.XXXXXX")
declare -a pids=() ports=()
proxy_pid=""

stop_all() {
  [[ -n "$proxy_pid" ]] && { kill -TERM "$proxy_pid" 2>/dev/null || true; wait "$proxy_pid" 2>/dev/null || true; }
  proxy_pid=""
  local p
  for p in "${pids[@]}"; do
    [[ -n "$p" ]] && kill -TERM "$p" 2>/dev/null || true
  done
  for p in "${pids[@]}"; do
    [[ -n "$p" ]] && wait "$p" 2>/dev/null || true
  done
  pids=()
  ports=()
}
# On a failure the logs' last lines show why.
trap 'status=$?; ((status == 0)) || tail -n 5 "$work"/*.log >&2; stop_all; rm -rf "$work"' EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Starts server number $1 on database $2; sets pids[$1] and ports[$1].
start_server() {
  local n=$1 url=$2 log="$work/server$1.log"
  : >"$log"
  # The proxy is trusted with the client's address (and so has no connection cap);
  # the load comes from one address, so its limits and check budgets are off.
  "$server" --database "$url" --port 0 --verify-workers 4 --verify-queue 64 --trusted-proxy 127.0.0.1/32 \
    --address-rate 0 --sign-in-rate 0 --player-rate 0 --check-budget-player 0 --check-budget-address 0 \
    2>>"$log" &
  pids[$n]=$!
  ports[$n]=$(server_port "$log")
}

healthy() {
  local answer
  answer=$( (exec 3<>"/dev/tcp/127.0.0.1/$1" && printf 'GET /healthz HTTP/1.0\r\n\r\n' >&3 && head -n 1 <&3) 2>/dev/null) || return 1
  [[ "$answer" == *" 200 "* ]]
}

# HAProxy in front of every server started: round robin, health checks
# every 500 ms (a busy server has 3 s to answer one), a request that cannot
# reach a server sent to another.
start_proxy() {
  proxy_port=$(free_port)
  {
    echo "global"
    echo "  maxconn 4096"
    echo "defaults"
    echo "  mode http"
    echo "  option forwardfor"
    echo "  timeout connect 2s"
    echo "  timeout client 60s"
    echo "  timeout server 60s"
    echo "  timeout check 3s"
    echo "  retries 3"
    # Each retry goes to another server; a request whose server closed without
    # answering is sent again too (the API takes that: a replay counts once).
    echo "  option redispatch 1"
    echo "  retry-on conn-failure empty-response"
    echo "frontend board"
    echo "  bind 127.0.0.1:$proxy_port"
    echo "  default_backend servers"
    echo "backend servers"
    echo "  balance roundrobin"
    echo "  option httpchk GET /healthz"
    echo "  default-server inter 500ms fall 3 rise 2"
    local n
    for n in "${!ports[@]}"; do echo "  server s$n 127.0.0.1:${ports[$n]} check"; done
  } >"$work/haproxy.cfg"
  haproxy -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
  proxy_pid=$!
  for _ in $(seq 1 100); do
    healthy "$proxy_port" && return 0
    sleep 0.1
  done
  cat "$work/haproxy.log" >&2
  exit 1
}

echo "== recording $((replays + 17)) autopilot campaigns to post"
mkdir -p "$work/throughput" "$work/mixed" "$work/agree"
seq 1 $((replays + 17)) | xargs -P 8 -I{} "$build/parsec-patrol" --headless --scene splash --bot --seed {} \
  --record "$work/c{}.ppr" --log /dev/null >/dev/null
for seed in $(seq 1 $((replays + 17))); do
  if ((seed <= replays)); then dest=throughput; elif ((seed <= replays + 16)); then dest=mixed; else dest=agree; fi
  mv "$work/c$seed.ppr" "$work/$dest/$(printf '%04d' "$seed").ppr"
done

for count in 1 3; do
  db="board$count"
  "$pg_bin/createdb" -h "$PP_TEST_POSTGRES_HOST" -U "$PP_TEST_POSTGRES_USER" "$db"
  url="postgresql:///$db?host=$PP_TEST_POSTGRES_HOST&user=$PP_TEST_POSTGRES_USER"
  "$load" --fill-database "$url" --entries "$entries" --tokens "$work/tokens$count" >/dev/null
  for n in $(seq 1 "$count"); do start_server "$n" "$url"; done
  start_proxy
  echo "== $count server(s) on one PostgreSQL behind HAProxy ($entries entries on the board)"
  "$load" --port "$proxy_port" --scenario top --connections 64 --requests 300000 --seconds 15
  "$load" --port "$proxy_port" --scenario me --connections 32 --requests 100000 --seconds 15 --tokens "$work/tokens$count"
  "$load" --port "$proxy_port" --scenario sign-in --connections 32 --requests 40000 --seconds 15
  "$load" --port "$proxy_port" --scenario post --connections 16 --requests "$replays" --seconds 60 \
    --replays "$work/throughput"
  if ((count == 3)); then
    echo "== kill -9 of one server under a mixed load"
    "$load" --port "$proxy_port" --scenario mixed --connections 48 --requests 2000000 --seconds 12 \
      --journal "$work/journal" --replays "$work/mixed" --posters 8 >"$work/mixed.out" &
    mixed_pid=$!
    sleep 4
    kill -KILL "${pids[2]}"
    wait "${pids[2]}" 2>/dev/null || true
    echo "killed server 2 (pid ${pids[2]}) at $(date -u +%T)"
    status=0
    wait "$mixed_pid" || status=$?
    cat "$work/mixed.out"
    ((status == 0)) || { echo "scale_out: a client saw more than its request in flight fail" >&2; exit 1; }
    start_server 2 "$url"
    echo "restarted server 2 on port ${ports[2]}"
    "$load" --audit-database "$url" --journal "$work/journal"
    "$load" --agree-ports "${ports[1]},${ports[2]},${ports[3]}" --replay "$work/agree/$(printf '%04d' $((replays + 17))).ppr" \
      --within 1.0
  fi
  stop_all
done
