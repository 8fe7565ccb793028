#!/usr/bin/env bash
# Frame rate, start-up and memory of the real game on the machine's OpenGL (Mesa's llvmpipe under a
# private Xvfb): four fixed camera paths at each quality, 1280 × 760. A benchmark, not a test.
#   bash bench/fps.sh [build dir] [seconds per run]
#   ORL_QUALITIES="0 1 2" chooses the levels, ORL_SCALE=0.7 the 3-D render scale (default 1.0).
# Per path and quality: median and 5th-percentile fps, triangles and draw calls per frame (median),
# peak resident memory, and from a second run with llvmpipe on one thread (LP_NUM_THREADS=0) and
# glFinish between the passes, the median processor time of each pass: the work of each pass,
# which unlike the frame rate hardly moves with the machine's other load. Start-up: process start to the first menu frame, one frame, exit. cpu_ms: processor
# time of all the game's threads (llvmpipe's included) per frame, less the start-up's: the work a
# frame costs over all threads (spinning rasteriser threads included).
# With GALLIUM_NOOP=1 (the game's own processor time, no rasterising) the rss column means nothing:
# Mesa's no-op driver never retires the batch's buffers, and the resident memory grows by the frame.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
secs=${2:-8}
game=$build/orlindar
[ -x "$game" ] || { echo "no $game: build first (cmake --build build)" >&2; exit 1; }
command -v Xvfb >/dev/null && [ -x /usr/bin/time ] || { echo "needs Xvfb and /usr/bin/time (tools/deps.sh)" >&2; exit 1; }

source "$root/bench/private_x.sh"

# name: eye0 target0 eye1 target1 (x,y,z each, m); the camera moves from the first pose to the second.
paths=(
  "takeoff:0,15,-650,0,14,400,0,180,1400,0,150,3400"
  "city300:600,300,1000,0,40,3300,-400,300,5000,-300,40,7300"
  "river:1250,40,-1100,1000,20,-500,560,40,2300,500,20,2900"
  "climb:2000,80,-1500,4500,500,-5500,3500,1100,-4000,4500,500,-5500"
)

run() {  # quality path-arg perf-file passes -> game's exit; time -v output in $work/time
  local dir=$work/run
  rm -rf "$dir"; mkdir -p "$dir"
  printf 'quality=%s\nshadows=1\nbloom=1\npost=1\nrenderscale=%s\n' "$1" "${ORL_SCALE:-1.0}" >"$dir/settings.ini"
  local threads=()
  [ "$4" = 1 ] && threads=(env LP_NUM_THREADS=0)
  (cd "$dir" && /usr/bin/time -v -o "$work/time" "${threads[@]}" "$game" --test view --ip "$2" --time "$secs" \
      --size 1280x760 --perf "$3" --passes "$4" >/dev/null 2>&1)
}

stats() {  # perf file -> "median p5 tris shadow scene post ui" (first second of frames dropped)
  python3 - "$1" "${2:-}" <<'PY'
import sys, statistics as st
def rows(path):
    out = []
    for line in open(path):
        f = dict(kv.split('=') for kv in line.split()[1:])
        out.append({k: float(v) for k, v in f.items()})
    t, keep = 0, []
    for r in out:
        t += r['ms']
        if t > 1000: keep.append(r)
    return keep or out
fr = rows(sys.argv[1])
fps = sorted(1000 / max(r['ms'], 1e-3) for r in fr)
med, p5 = st.median(fps), fps[int(0.05 * (len(fps) - 1))]
tris = st.median(r['tris'] for r in fr)
calls = st.median(r.get('calls', 0) for r in fr)
cols = [f"{med:7.1f}", f"{p5:6.1f}", f"{tris / 1000:7.0f}k", f"{calls:6.0f}"]
if sys.argv[2]:
    pr = rows(sys.argv[2])
    cols += [f"{st.median(r[k] for r in pr):7.1f}" for k in ("shadow", "scene", "post", "ui")]
print(" ".join(cols))
PY
}

rss() { awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$1"; }
cpu() { awk -F': ' '/User time|System time/ {s += $2} END {printf "%.3f", s}' "$1"; }

echo "cores: $(nproc)  renderer: ${GALLIUM_DRIVER}  window 1280x760  render scale ${ORL_SCALE:-1.0}  ${secs} s per run  load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-8s %-2s %7s %6s %8s %6s %7s %7s %7s %7s %7s %6s %8s\n' path q fps_med fps_p5 tris calls shad_ms scene_ms post_ms ui_ms cpu_ms rss_MB start_s
for q in ${ORL_QUALITIES:-0 1 2}; do
  # Start-up: the same binary with no time to run: first frame, then exit.
  dir=$work/run; rm -rf "$dir"; mkdir -p "$dir"
  printf 'quality=%s\nrenderscale=%s\n' "$q" "${ORL_SCALE:-1.0}" >"$dir/settings.ini"
  t0=$(date +%s.%N)
  (cd "$dir" && /usr/bin/time -v -o "$work/time0" "$game" --test view --time 0 --size 1280x760 >/dev/null 2>&1)
  start=$(echo "$(date +%s.%N) - $t0" | bc)
  cpu0=$(cpu "$work/time0")
  for p in "${paths[@]}"; do
    name=${p%%:*} arg=${p#*:}
    run "$q" "$arg" "$work/fps.txt" 0
    mem=$(rss "$work/time")
    frames=$(wc -l <"$work/fps.txt")
    cpums=$(echo "scale=1; 1000 * ($(cpu "$work/time") - $cpu0) / $frames" | bc)
    run "$q" "$arg" "$work/pass.txt" 1
    printf '%-8s %-2s %s %7s %6s %8.2f\n' "$name" "$q" "$(stats "$work/fps.txt" "$work/pass.txt")" "$cpums" "$mem" "$start"
  done
done
