#!/usr/bin/env bash
# Builds everything and runs every test: the Release build under Xvfb with Mesa's software
# OpenGL, then the unit tests again with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)
source tools/configure.sh

export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One shared X server for the whole run. Without -noreset Xvfb resets whenever its last client
# leaves, and a test connecting during the reset has its connection dropped (SIGPIPE).
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")

# The play command's folder and the test folders are configured afresh in a clone: a check of
# these commands themselves, a few seconds.
bash tools/check_commands.sh
bash tools/check_format.sh

configure_test
cmake --build build -j"$jobs"
# Every ctest call fails when it finds nothing to run; the Release pass must hold the game's own runs.
runs=$(ctest --test-dir build -N -L integration | sed -n 's/^Total Tests: //p')
[ "${runs:-0}" -gt 0 ] || { echo "test.sh: build/ holds no integration tests" >&2; exit 1; }
"${xvfb[@]}" ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

configure_asan
cmake --build build-asan -j"$jobs"
# Leak checking where no GL driver is loaded; the driver is unloaded before exit, so its own
# allocations show up as leaks of an unknown module that no suppression can name.
headless='core|audio|net'
"${xvfb[@]}" ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -L "$headless"
ASAN_OPTIONS=detect_leaks=0 "${xvfb[@]}" ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE "$headless"

# Every fuzz target for 10 s from its seeds (clang, ASan, UBSan): a regression check, not a hunt.
bash tools/fuzz.sh 10

# The Windows build: cross-compiled with MinGW-w64 and tested under Wine (tools/windows.sh).
bash tools/windows.sh test
