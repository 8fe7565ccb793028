#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (AddressSanitizer and UBSan) and
# runs each for a bounded time from its seed corpus; what a run adds to the corpus stays in
# build-fuzz/corpus, crashing inputs go to build-fuzz/artifacts. A finding fails the script.
#   bash tools/fuzz.sh [seconds per target, default 20] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(net_host net_client settings model_ini obj stl gltf)

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DORL_FUZZ=ON -DORL_TESTS=OFF -DORL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  run=("build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
       -artifact_prefix="build-fuzz/artifacts/$t-")
  # The window system's and GL driver's own allocations outlive the window: no leak check there.
  [ "$t" = gltf ] && run+=(-detect_leaks=0)
  run+=("build-fuzz/corpus/$t" "fuzz/corpus/$t")
  echo "== fuzz_$t, $seconds s"
  if [ "$t" != gltf ]; then
    "${run[@]}"
  elif [ -n "${DISPLAY:-}" ]; then
    ASAN_OPTIONS=detect_leaks=0 "${run[@]}"
  else
    ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 640x480x24" "${run[@]}"
  fi
done
