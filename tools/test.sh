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

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_SANITIZE=ON -DORL_BENCH=OFF \
  -DORL_INTEGRATION=OFF >/dev/null
cmake --build build-asan -j"$jobs"
# Leak checking where no GL driver is loaded; the driver is unloaded before exit, so its own
# allocations show up as leaks of an unknown module that no suppression can name.
headless='core|audio|net'
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build-asan --output-on-failure -j"$jobs" -L "$headless"
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE "$headless"
