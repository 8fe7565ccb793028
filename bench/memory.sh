#!/usr/bin/env bash
# Peak memory of the real game on one of bench/fps.sh's camera paths at one quality (Mesa's
# llvmpipe under a private Xvfb, 1280 × 760): the peak resident memory of a plain run, then from a
# run under heaptrack the heap at its peak and what holds it, grouped by the game's call sites
# (driver memory shows under the game function that asked for it). A benchmark, not a test.
#   bash bench/memory.sh [build dir] [quality] [path] [seconds] [call-site depth]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
quality=${2:-2} name=${3:-city300} secs=${4:-4} depth=${5:-3}
game=$build/orlindar
[ -x "$game" ] || { echo "no $game: build first (cmake --build build)" >&2; exit 1; }
for tool in Xvfb heaptrack heaptrack_print python3; do
  command -v $tool >/dev/null || { echo "needs $tool (tools/deps.sh test)" >&2; exit 1; }
done
path=$(grep -o "\"$name:[^\"]*\"" "$root/bench/fps.sh" | tr -d '"' | cut -d: -f2)
[ -n "$path" ] || { echo "no path $name in bench/fps.sh" >&2; exit 1; }

source "$root/bench/private_x.sh"

run() {  # wrapper... -> runs the game on the path in a fresh folder
  rm -rf "$work/run"; mkdir -p "$work/run"
  printf 'quality=%s\nshadows=1\nbloom=1\npost=1\nrenderscale=1.0\n' "$quality" >"$work/run/settings.ini"
  (cd "$work/run" && "$@" "$game" --test view --ip "$path" --time "$secs" --size 1280x760 >/dev/null 2>&1)
}

run /usr/bin/time -v -o "$work/time"
rss=$(awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$work/time")
run heaptrack -o "$work/heap"
heaptrack_print -f "$work"/heap.* -F "$work/peak.txt" --flamegraph-cost-type peak >/dev/null 2>&1

echo "cores: $(nproc)  quality $quality  path $name  ${secs} s  load $(cut -d' ' -f1 /proc/loadavg)"
echo "peak resident memory (plain run): $rss MB"
python3 - "$work/peak.txt" "$depth" <<'PY'
import sys, collections
# Each line: frames from the outermost, ';'-separated, then the bytes live at the heap's peak.
# Unresolved frames (driver code) and the C runtime's are dropped; the first game frames below
# runGame name the call site.
held = collections.Counter()
for line in open(sys.argv[1]):
    stack, _, cost = line.rstrip('\n').rpartition(' ')
    frames = [f.split(' (')[0] for f in stack.split(';') if f and not f.startswith(('0x', '_', 'clone', 'start_thread'))]
    if 'runGame(int, char**)' in frames:
        frames = frames[frames.index('runGame(int, char**)') + 1:]
    held[' > '.join(frames[:int(sys.argv[2])]) or '(start-up of the libraries)'] += int(cost)
total = sum(held.values())
print(f"heap at its peak: {total / 1e6:.1f} MB")
print(f"{'MB':>7}  call site")
for site, b in held.most_common(25):
    print(f"{b / 1e6:7.1f}  {site[:140]}")
PY
