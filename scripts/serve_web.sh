#!/usr/bin/env bash
# Serves the browser build on this machine only: http://127.0.0.1:8000/
# (the first argument picks another port, 0 a free one). Build it first
# with scripts/build_web.sh. Browsers that accept brotli or gzip get the
# compressed copies the build wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${PP_WEB_BUILD_DIR:-build-web}
port=${1:-8000}
if [[ ! -f "$out/index.html" ]]; then
  echo "serve_web: no $out/index.html; run bash scripts/build_web.sh first" >&2
  exit 1
fi
exec python3 scripts/serve_web.py "$out" "$port"
