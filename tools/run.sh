#!/usr/bin/env bash
# Builds the game (Release) and starts it in ./run, where it keeps settings.ini and models/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORL_TESTS=OFF -DORL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target orlindar
mkdir -p run
cd run
exec ../build/orlindar "$@"
