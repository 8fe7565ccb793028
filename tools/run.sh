#!/usr/bin/env bash
# Builds the game (Release) and starts it in ./run, where it keeps settings.ini and models/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
source tools/configure.sh
configure_play
cmake --build build-run -j"$(nproc)" --target orlindar
mkdir -p run
cd run
exec ../build-run/orlindar "$@"
