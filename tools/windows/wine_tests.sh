#!/usr/bin/env bash
# The Windows build under Wine, in a private X server with Mesa's software OpenGL: the unit tests
# that need no X input, then, in private network and mount namespaces, a scripted take-off to a
# climb, the icon export, and a Windows host that the Linux game joins over 127.0.0.1 (port 27015
# there is ours). The game runs from the unpacked zip with the Windows fonts missing (as in any
# fresh Wine prefix) and Debian's DejaVu folder hidden: only the DejaVu copy beside orlindar.exe
# can give it its text.
# Usage: wine_tests.sh BUILD_WIN ZIP (tools/windows.sh test runs it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
zip=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
if [ -z "${ORL_WINE_X:-}" ]; then
  exec env ORL_WINE_X=1 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash "$0" "$@"
fi
cache=${ORL_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlindar-win}
export WINEPREFIX=$cache/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
linux_game=${ORL_LINUX_BIN:-$root/build/orlindar}
check() { python3 "$here/check.py" "$@"; }
log() { echo "wine_tests: $*"; }
failures=0
fail() { log "FAILED: $*"; failures=$((failures + 1)); }

# A scratch folder on the C: drive with low-quality settings, as the Linux integration tests use.
scratch() {
  local dir=$WINEPREFIX/drive_c/orlindar-tests/$1
  rm -rf "$dir" && mkdir -p "$dir"
  printf 'quality=0\nshadows=0\nbloom=0\npost=1\n' > "$dir/settings.ini"
  echo "$dir"
}

# Waits until the command "$2..." succeeds or the process $1 has ended, at most $3 seconds.
wait_for() {
  local pid=$1 limit=$2; shift 2
  for ((i = 0; i < limit; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || { "$@" >/dev/null 2>&1; return; }
    sleep 1
  done
  return 1
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

unit_tests() {
  local t
  for t in "$@"; do
    log "unit tests test_$t.exe"
    (cd "$build/tests/work_$t" && timeout 900 wine "../test_$t.exe" --gtest_brief=1) || fail "test_$t.exe"
  done
}

# The shipped fonts were read and nothing fell back to raylib's Latin-only default font.
fonts_from_package() {
  grep -q 'dejavu/DejaVuSans.ttf\] Failed' "$1" || { fail "fonts: the run never needed the shipped DejaVu"; return; }
  if grep -q 'fonts/DejaVu[^]]*\] Failed' "$1"; then fail "fonts: the shipped DejaVu did not load"; fi
}

take_off() {
  log "--test sp to a climb"
  local dir; dir=$(scratch sp)
  (cd "$dir" && exec timeout 600 wine "$game" --test sp --time 500 --size 480x300 > game.txt 2>&1) &
  local pid=$!
  wait_for "$pid" 480 check climb "$dir/test_sp.log" || true
  stop "$pid"
  check climb "$dir/test_sp.log" || fail "--test sp"
  fonts_from_package "$dir/game.txt"
}

icon_export() {
  log "--test icon"
  local dir; dir=$(scratch icon)
  (cd "$dir" && timeout 300 wine "$game" --test icon --time 60 --size 480x300 > game.txt 2>&1) || fail "--test icon exit status"
  check icons "$dir" || fail "--test icon"
}

# Command-line text arrives as UTF-8, as on Linux: the scenario's name becomes its log file's name.
utf8_command_line() {
  log "a Cyrillic command line"
  local dir; dir=$(scratch utf8)
  (cd "$dir" && timeout 300 wine "$game" --test Проверка --time 1 --size 320x240 > game.txt 2>&1) || fail "the run's exit status"
  test -s "$dir/test_Проверка.log" || fail "no test_Проверка.log: the command line lost its Cyrillic"
}

# A Windows host, joined by the Linux game once the host's loop runs.
host_and_join() {
  local host; host=$(scratch host)
  local join; join=$(scratch join)
  (cd "$host" && exec timeout 600 wine "$game" --test host --time 500 --size 480x300 > game.txt 2>&1) &
  local pid=$!
  wait_for "$pid" 300 test -s "$host/test_host.log" || true
  (cd "$join" && timeout 300 "$linux_game" --test join --ip 127.0.0.1 --time 10 --size 480x300 > game.txt 2>&1) ||
    fail "the Linux client's exit status"
  wait_for "$pid" 30 check line "$host/test_host.log" net=1 others=1 || true
  stop "$pid"
  check line "$host/test_host.log" net=1 others=1 || fail "the Windows host never saw the Linux player"
  check line "$join/test_join.log" net=2 id=1 screen=3 others=1 || fail "the Linux client never saw the Windows host"
}

# Inside "unshare -rmn". Wine's sockets belong to wineserver, so it must start in here, not
# before: the caller waits for any earlier one to exit.
if [ "${3:-}" = in-namespace ]; then
  game=$4
  ip link set lo up
  mount -t tmpfs none /usr/share/fonts/truetype/dejavu
  take_off
  icon_export
  utf8_command_line
  log "a Windows host joined by the Linux game over 127.0.0.1"
  host_and_join
  wineserver -k || true
  exit "$failures"
fi

log "preparing the Wine prefix"
wineboot --init >/dev/null 2>&1
wineserver -w
unpacked=$WINEPREFIX/drive_c/orlindar
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked/.." && unzip -qo "$zip")
game=$unpacked/orlindar.exe
if [ ! -x "$linux_game" ]; then
  bash "$root/tools/deps.sh" run
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" --target orlindar
fi

read -ra units <<< "${ORL_WINE_UNITS:?the unit-test folders, set by tools/windows.sh}"
unit_tests "${units[@]}"
wineserver -w
unshare -rmn bash "$0" "$1" "$2" in-namespace "$game" || failures=$((failures + $?))
[ "$failures" -eq 0 ] && log "all passed" || { log "$failures failed"; exit 1; }
