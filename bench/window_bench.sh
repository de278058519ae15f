#!/usr/bin/env bash
# The window's cost on an X server without a GPU: runs the game under Xvfb
# for a fixed time on the menu and in --demo (the autopilot playing), a few
# times each, and prints the cores it kept busy, its peak memory, the time
# from exec to the first frame on the screen, and frames a second.
#
#   bash bench/window_bench.sh [SECONDS] [RUNS]     (default 20 s, 3 runs)
#
# Needs a built game (build/parsec-patrol) and Xvfb (scripts/setup.sh
# installs it). PP_BENCH_ARGS adds options to every run, for example
# PP_BENCH_ARGS="--renderer gpu" to measure SDL's GL renderer instead.
# PP_BENCH_EXE runs another build of the game; PP_BENCH_MODES="menu" (or
# "demo", "splash") measures only those.
#
# "first frame" is the time from exec to the first frame the window says it
# presented (its report's first_present_unix); "first pixel" is the time
# until build/screen_watch, polling the X server's root window every 5 ms
# from the exec, saw a pixel that is not black (shown when it is built).
set -euo pipefail

seconds="${1:-20}"
runs="${2:-3}"
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${PP_BENCH_EXE:-$root/build/parsec-patrol}"
watch="$root/build/screen_watch"
modes="${PP_BENCH_MODES:-menu demo}"
[[ -x "$exe" ]] || { echo "window_bench: build the game first ($exe)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window_bench: Xvfb is missing (bash scripts/setup.sh)" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "window_bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"  # the same on every machine; the mixer still runs

echo "window under Xvfb 1280x720, $seconds s a run, $(nproc) processors; ${PP_BENCH_ARGS:-default options}"
printf '%-6s %4s %8s %10s %13s %13s %8s %10s  %s\n' mode run cores "peak MiB" "first frame" "first pixel" "frames/s" presented path
one_run() {  # mode, run number, extra options
  local mode="$1" n="$2"; shift 2
  local data="$work/data-$mode-$n" report="$work/report-$mode-$n.json" seen="$work/seen-$mode-$n" start end
  mkdir -p "$data"
  # Each run starts on a black screen.
  sleep 0.3
  start=$(date +%s.%N)
  local run=(timeout -s INT "$seconds" "$exe" --data-dir "$data" --report "$report" "$@")
  # shellcheck disable=SC2206
  run+=(${PP_BENCH_ARGS:-})
  if [[ -x "$watch" ]]; then
    "$watch" first-pixel "$seen" -- "${run[@]}" >"$work/log-$mode-$n.txt" 2>&1 || true
  else
    "${run[@]}" >"$work/log-$mode-$n.txt" 2>&1 || true
  fi
  end=$(date +%s.%N)
  [[ -s "$report" ]] || { echo "window_bench: no report from the $mode run" >&2; cat "$work/log-$mode-$n.txt" >&2; exit 1; }
  node -e '
    const fs = require("fs");
    const [file, seenFile, end, mode, n] = process.argv.slice(1);
    let start = Number(process.argv[6]);
    const r = JSON.parse(fs.readFileSync(file, "utf8"));
    let pixel = "-";
    if (fs.existsSync(seenFile)) {
      const [from, seen] = fs.readFileSync(seenFile, "utf8").trim().split(" ").map(Number);
      start = from;
      pixel = seen > 0 ? ((seen - start) * 1000).toFixed(0) : "none";
    }
    const wall = end - start;
    const first = r.first_present_unix > 0 ? ((r.first_present_unix - start) * 1000).toFixed(0) : "none";
    const pad = (v, w) => String(v).padStart(w);
    console.log(mode.padEnd(6) + " " + pad(n, 4) + " " + pad((r.cpu_seconds / wall).toFixed(3), 8) + " " +
                pad(r.peak_rss_mb.toFixed(1), 10) + " " + pad(first, 10) + " ms " + pad(pixel, 10) + " ms " +
                pad((r.frames / wall).toFixed(1), 8) + " " + pad(r.presented, 10) + "  " + r.renderer);
  ' "$report" "$seen" "$end" "$mode" "$n" "$start"
}
for mode in $modes; do
  case "$mode" in
    menu) for n in $(seq "$runs"); do one_run menu "$n" --scene menu; done ;;
    demo) for n in $(seq "$runs"); do one_run demo "$n" --demo; done ;;
    splash) for n in $(seq "$runs"); do one_run splash "$n"; done ;;
    *) echo "window_bench: no mode \"$mode\" (menu, demo, splash)" >&2; exit 2 ;;
  esac
done
