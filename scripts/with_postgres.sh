#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster: initdb in a new
# temporary directory, the server on a unix socket in it (no TCP port at
# all), run as an unprivileged user when started as root. The command gets
# PP_TEST_POSTGRES_HOST (the socket directory) and PP_TEST_POSTGRES_USER;
# the cluster is stopped by its PID and removed when the command ends.
#   bash scripts/with_postgres.sh COMMAND [ARGS...]
set -euo pipefail

source "$(dirname "$0")/server_helpers.sh"
bin=$(postgres_bin)
if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
  echo "with_postgres: PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 1
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/pp-postgres.XXXXXX")
run_as=()
if [[ "$(id -u)" -eq 0 ]]; then
  # PostgreSQL refuses to run as root.
  chown nobody "$dir"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
user=pp
pid=""

cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill -INT "$pid" 2>/dev/null || true  # fast shutdown
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

"${run_as[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust --no-instructions \
  -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
"${run_as[@]}" "$bin/postgres" -D "$dir/data" -k "$dir" -c listen_addresses='' \
  -c max_connections=200 -c fsync=on >"$dir/server.log" 2>&1 &
pid=$!

for _ in $(seq 1 300); do
  if "$bin/pg_isready" -q -h "$dir" -U "$user" -d postgres; then break; fi
  if ! kill -0 "$pid" 2>/dev/null; then cat "$dir/server.log" >&2; exit 1; fi
  sleep 0.1
done
"$bin/pg_isready" -q -h "$dir" -U "$user" -d postgres || { echo "with_postgres: server did not start" >&2; exit 1; }

export PP_TEST_POSTGRES_HOST="$dir" PP_TEST_POSTGRES_USER="$user"
status=0
"$@" || status=$?
exit "$status"
