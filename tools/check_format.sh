#!/usr/bin/env bash
# Fails when a file of the game's own code, its tests, benchmarks or fuzz targets differs from
# what clang-format makes of it with the repository's .clang-format (the platform layer, which
# mirrors an outside API, keeps its own style). Fix with the same list and clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' 'fuzz/*.h' |
  grep -zv '^src/platform/' | xargs -0 clang-format --dry-run --Werror
