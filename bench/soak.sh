#!/usr/bin/env bash
# The network soak test for a long run: one real host, eleven lossy simulated clients, in a private
# network namespace. Prints the counts and the host's memory every 5 s at the end.
#   bash bench/soak.sh [seconds, default 1800]   (after the test command has built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
if [ ! -x build/tests/test_soak ] || [ ! -x build/orlindar ]; then
  echo "build first: cmake --build build --target test_soak orlindar" >&2
  exit 1
fi
cd build/tests/work_soak
ORL_SOAK_SECONDS="$seconds" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 640x480x24 -noreset" ../test_soak
