#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows and packs dist/orlindar-windows.zip; with "test" it
# also runs the Windows build under Wine (tools/windows/wine_tests.sh). SDL2 and libepoxy come
# from Debian's own source packages; they, GoogleTest and the header-only libraries are built
# once into a cache folder ($ORL_WIN_CACHE, default ~/.cache/orlindar-win) that later runs reuse.
# ORL_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-build}
jobs=${ORL_JOBS:-$(nproc)}
host=x86_64-w64-mingw32
cache=${ORL_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlindar-win}
prefix=$cache/$host
toolchain=$root/cmake/mingw-w64.cmake
export ORL_WIN_DEPS=$prefix

log() { echo "windows.sh: $*"; }

# A private apt configuration whose only sources are the deb-src twins of the machine's own
# entries (one-line or deb822 files), so "apt-get source" works without touching /etc/apt.
apt_src=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_src/sources.list" -o "Dir::Etc::SourceParts=$apt_src/parts"
          -o "Dir::State::Lists=$apt_src/lists" -o "Dir::Cache=$apt_src/cache" -o "APT::Sandbox::User=root")
prepare_deb_src() {
  [ -f "$apt_src/ready" ] && return 0
  rm -rf "$apt_src"
  mkdir -p "$apt_src/parts" "$apt_src/lists/partial" "$apt_src/cache/archives/partial"
  : > "$apt_src/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_src/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_src/parts/$(basename "$f")"
  done
  apt-get "${apt_opts[@]}" update
  touch "$apt_src/ready"
}

# Unpacks the upstream tarball of a Debian source package into $cache/src/<package>; prints the
# folder. Only the original tarball is used: the Debian patches concern the Linux packaging, and
# the mirror does not always serve them.
unpack_source() {
  local pkg=$1 dir=$cache/src/$1
  if [ ! -f "$dir/.unpacked" ]; then
    prepare_deb_src >&2
    rm -rf "$dir" && mkdir -p "$dir/dl"
    (cd "$dir/dl" && apt-get "${apt_opts[@]}" source --tar-only --download-only "$pkg" >&2)
    tar -xf "$(ls "$dir"/dl/*.orig.tar.* | head -n1)" -C "$dir" --strip-components=1
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# A build is redone when its key changes: the toolchain file and whatever else shaped it.
built() { [ "$(cat "$prefix/.$1" 2>/dev/null)" = "$2" ]; }
key_of() { cat "$toolchain" "$@" | sha256sum | cut -d' ' -f1; }

# A Debian source package with a CMake build, as a static library in the prefix.
build_cmake_source() {
  local pkg=$1 key; shift
  key=$(key_of <(echo "$pkg $*"))
  built "$pkg" "$key" && return 0
  local src; src=$(unpack_source "$pkg")
  log "building $pkg for $host"
  rm -rf "$cache/build/$pkg"
  cmake -S "$src" -B "$cache/build/$pkg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$cache/build/$pkg" -j"$jobs"
  cmake --install "$cache/build/$pkg" >/dev/null
  echo "$key" > "$prefix/.$pkg"
}

build_epoxy() {
  local key; key=$(key_of)
  built epoxy "$key" && return 0
  local src; src=$(unpack_source libepoxy)
  log "building libepoxy for $host"
  # No exe_wrapper: naming Wine there makes meson create a Wine prefix while it configures.
  cat > "$cache/meson-cross.ini" <<CROSS
[binaries]
c = '$host-gcc-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkg-config = 'pkg-config'

[properties]
needs_exe_wrapper = true

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
  rm -rf "$cache/build/epoxy"
  meson setup "$cache/build/epoxy" "$src" --cross-file "$cache/meson-cross.ini" --prefix "$prefix" \
    --libdir lib --buildtype release -Ddefault_library=static -Dglx=no -Degl=no -Dx11=false -Dtests=false >/dev/null
  ninja -C "$cache/build/epoxy" -j"$jobs" install >/dev/null
  echo "$key" > "$prefix/.epoxy"
}

build_gtest() {
  local key; key=$(key_of)
  built gtest "$key" && return 0
  log "building GoogleTest for $host"
  cmake -S /usr/src/googletest -B "$cache/build/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$cache/build/gtest" -j"$jobs"
  cmake --install "$cache/build/gtest" >/dev/null
  echo "$key" > "$prefix/.gtest"
}

# Debian's stb, tinygltf and nlohmann-json headers, copied into the prefix: adding /usr/include
# itself to the search path would let glibc's headers shadow MinGW's.
build_headers() {
  local key; key=$(key_of "$root"/tools/windows/headers/*)
  built headers "$key" && return 0
  log "building stb and tinygltf for $host"
  mkdir -p "$prefix/include"
  cp -r /usr/include/stb /usr/include/nlohmann /usr/include/tiny_gltf.h "$prefix/include/"
  cmake -S "$root/tools/windows/headers" -B "$cache/build/headers" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$cache/build/headers" -j"$jobs"
  cmake --install "$cache/build/headers" >/dev/null
  echo "$key" > "$prefix/.headers"
}


# The game and the unit tests the Wine run uses. Left out: platform and ui, which drive X input
# or the Linux desktop.
WINE_UNITS=(app audio combat core data flight net render world)
build_game() {
  log "building the game for $host"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$root/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DORL_BENCH=OFF -DORL_INTEGRATION=OFF "${launcher[@]}" >/dev/null
  local targets=(orlindar)
  [ "$mode" = test ] && targets+=("${WINE_UNITS[@]/#/test_}")
  cmake --build "$root/build-win" -j"$jobs" --target "${targets[@]}"
}

# dist/orlindar-windows.zip: the static executable, the DejaVu fonts with their licence and the
# players' README.txt (UTF-8 with a byte-order mark and CRLF lines, as Notepad reads it best).
package() {
  local stage=$root/build-win/dist/orlindar f
  rm -rf "$stage" && mkdir -p "$stage/fonts" "$root/dist"
  cp "$root/build-win/orlindar.exe" "$stage/"
  "$host-strip" "$stage/orlindar.exe"
  for f in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono-Bold.ttf; do
    cp "/usr/share/fonts/truetype/dejavu/$f" "$stage/fonts/"
  done
  to_windows_text /usr/share/doc/fonts-dejavu-core/copyright > "$stage/fonts/LICENSE.txt"
  to_windows_text "$root/tools/windows/README.txt" > "$stage/README.txt"
  rm -f "$root/dist/orlindar-windows.zip"
  (cd "$stage/.." && zip -qr "$root/dist/orlindar-windows.zip" orlindar)
  log "wrote dist/orlindar-windows.zip"
}
to_windows_text() { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$1"; }

bash "$root/tools/deps.sh" "$([ "$mode" = test ] && echo windows-test || echo windows)"
mkdir -p "$prefix"
build_cmake_source libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_epoxy
build_gtest
build_headers
# Only once the game uses it.
if grep -q meshoptimizer "$root/CMakeLists.txt"; then
  build_cmake_source meshoptimizer -DMESHOPT_BUILD_SHARED_LIBS=OFF
fi
build_game
package
export ORL_WINE_UNITS="${WINE_UNITS[*]}"
[ "$mode" = test ] && exec bash "$root/tools/windows/wine_tests.sh" "$root/build-win" "$root/dist/orlindar-windows.zip"
exit 0
