#!/usr/bin/env bash
# Installs the Debian packages the game needs ("run") or the tests need too ("test"), or what the
# Windows cross build needs ("windows") and its Wine tests too ("windows-test"),
# skipping the apt-get call when everything is already there.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev libepoxy-dev libstb-dev libtinygltf-dev
      nlohmann-json3-dev libassimp-dev libmeshoptimizer-dev fonts-dejavu-core)
if [ "${1:-run}" = "test" ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri xdotool sox clang-format)
  pkgs+=(iproute2 clang libclang-rt-14-dev llvm)  # network namespace tests; the fuzz targets
  pkgs+=(heaptrack)  # bench/memory.sh
fi
if [ "${1:-run}" = "windows" ] || [ "${1:-run}" = "windows-test" ]; then
  pkgs+=(ninja-build meson dpkg-dev zip g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest)
fi
if [ "${1:-run}" = "windows-test" ]; then
  pkgs+=(wine xvfb xauth libgl1-mesa-dri unzip python3 iproute2)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
