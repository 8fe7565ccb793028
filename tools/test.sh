#!/usr/bin/env bash
# Builds everything and runs every test: the Release build under Xvfb with Mesa's software
# OpenGL, then the unit tests again with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)

export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One shared X server for the whole run. Without -noreset Xvfb resets whenever its last client
# leaves, and a test connecting during the reset has its connection dropped (SIGPIPE).
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
"${xvfb[@]}" ctest --test-dir build --output-on-failure -j"$jobs"

# -O1 with line tables only: the sanitizers' reports keep file and line, the build takes far less.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DORL_SANITIZE=ON -DORL_BENCH=OFF -DORL_INTEGRATION=OFF >/dev/null
cmake --build build-asan -j"$jobs"
# Leak checking where no GL driver is loaded; the driver is unloaded before exit, so its own
# allocations show up as leaks of an unknown module that no suppression can name.
headless='core|audio|net'
"${xvfb[@]}" ctest --test-dir build-asan --output-on-failure -j"$jobs" -L "$headless"
ASAN_OPTIONS=detect_leaks=0 "${xvfb[@]}" ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE "$headless"

# The Windows build: cross-compiled with MinGW-w64 and tested under Wine (tools/windows.sh).
bash tools/windows.sh test
