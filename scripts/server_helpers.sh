# Helpers that the server's load scripts source (not run on its own).

# The newest installed PostgreSQL's programs (initdb, createdb ...).
postgres_bin() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1; }

# Prints the port a server started with --port 0 reports in LOG, once it
# listens; fails (showing the log) when it does not within ten seconds.
server_port() {
  local log=$1 port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/.*listening on .* port \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    [[ -n "$port" ]] && { echo "$port"; return 0; }
    sleep 0.1
  done
  cat "$log" >&2
  return 1
}

# Stops the server whose process id is in $pid (if any) and waits for it.
stop_server() {
  if [[ -n "${pid:-}" ]]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}
