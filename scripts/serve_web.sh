#!/usr/bin/env bash
# Serves the browser build on this machine only: http://127.0.0.1:8000/
# (the first argument picks another port). Build it first with
# scripts/build_web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${PP_WEB_BUILD_DIR:-build-web}
port=${1:-8000}
if [[ ! -f "$out/index.html" ]]; then
  echo "serve_web: no $out/index.html; run bash scripts/build_web.sh first" >&2
  exit 1
fi
echo "serve_web: http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
