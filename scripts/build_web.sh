#!/usr/bin/env bash
# Builds the browser version into build-web/: the page, its scripts and the
# core as WebAssembly (assets are inside the wasm), once with wasm SIMD and
# once without for older browsers. build-web/test/ gets the same page with
# the test build of the core, which the browser tests drive. Each file gets
# gzip and brotli copies (.gz, .br) that serve_web.sh sends when accepted.
# PP_WEB_BUILD_DIR chooses another directory. PP_SERVER_URL sets where the
# page's leaderboard server is: empty (the default) for the page's own
# origin, "local" for the leaderboard kept in the browser, or an http(s)
# address (the server must then allow the page's origin, --allow-origin).
# The test page keeps the local board unless PP_SERVER_URL is given (it then
# gets the same setting, so a test meets the page a user builds) or its
# address says ?server=. PP_WEB_TREES chooses where the cmake build trees
# live (default: the output directory), so a second page can reuse a build.
# PP_JOBS limits the parallel compiles (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."

server_url=${PP_SERVER_URL-}
server_url=${server_url%/}
# In a bracket expression ']' is taken as itself only first, so the host's
# set starts with "][" (brackets for an IPv6 address).
address='^https?://[][A-Za-z0-9.:-]+(/[A-Za-z0-9._~/-]*)?$'
if [[ -n "$server_url" && "$server_url" != local && ! "$server_url" =~ $address ]]; then
  echo "build_web: PP_SERVER_URL must be empty, \"local\" or an http(s) address (no user, query or fragment)" >&2
  exit 2
fi

out=${PP_WEB_BUILD_DIR:-build-web}
trees=${PP_WEB_TREES:-$out}
tree="$trees/cmake"
plain_tree="$trees/cmake-nosimd"
jobs=${PP_JOBS:-$(nproc)}

configure() {
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake \
        -DPP_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=MinSizeRel -DPP_WASM_SIMD="$2" >/dev/null
}
configure "$tree" ON
cmake --build "$tree" -j"$jobs" --target parsec_patrol_web parsec_patrol_web_test
configure "$plain_tree" OFF
cmake --build "$plain_tree" -j"$jobs" --target parsec_patrol_web

# Copies the page next to a core; a copy, not a link, so any server serves it.
place() {
  local dir=$1 wasm=$2
  mkdir -p "$dir"
  cp web/*.html web/*.js "$dir/"
  cp "$wasm" "$dir/parsec_patrol.wasm"
}
place "$out" "$tree/parsec_patrol_web.wasm"
cp "$plain_tree/parsec_patrol_web.wasm" "$out/parsec_patrol_nosimd.wasm"
place "$out/test" "$tree/parsec_patrol_web_test.wasm"
set_server() {
  sed -i "s|<meta name=\"parsec-patrol-server\" content=\"[^\"]*\">|<meta name=\"parsec-patrol-server\" content=\"$2\">|" "$1/index.html"
}
set_server "$out" "$server_url"
if [[ -n "${PP_SERVER_URL+given}" ]]; then set_server "$out/test" "$server_url"; else set_server "$out/test" local; fi
# gzip and brotli copies beside each file, for servers that send them.
node --no-warnings scripts/compress_web.mjs "$out" "$out/test"

size=$(wc -c <"$out/parsec_patrol.wasm")
echo "build_web: $out/index.html ready ($((size / 1024)) KiB of wasm)"
