#!/usr/bin/env bash
# Builds the C libraries of the browser version for WebAssembly, from Debian's own source packages
# of the versions the desktop build uses, into a prefix cached under ~/.cache/onestroke-web/ and
# keyed by those versions, Emscripten's and this recipe. Prints the prefix on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
JOBS=$(nproc)
[ "$JOBS" -gt 6 ] && JOBS=6

# Source package, and the desktop package whose installed version it must match.
LIBS=(
  "sqlite3 libsqlite3-dev"
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "freetype libfreetype-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
)

version_of() { dpkg-query -W -f='${Version}' "$1"; }

# Static libraries into one prefix; each step builds what the game uses and nothing else.
build_library() {
  local src=$1 dir=$2 prefix=$3
  local cm=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
  local sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
  case $src in
  libsdl2) cm+=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF) ;;
  libsdl2-image)
    cm+=("${sdl[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON
      -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
      -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON) ;;
  freetype)
    cm+=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
      -DFT_DISABLE_BROTLI=ON) ;;
  libsdl2-ttf)
    cm+=("${sdl[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
      -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2") ;;
  libsdl2-mixer)
    cm+=("${sdl[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB
      -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF
      -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF) ;;
  sqlite3)
    # The amalgamation, made from the source tree with the native compiler and tclsh, then built
    # for the page. The page runs one thread and one tab owns its copy of the files, so locking is
    # exclusive: write-ahead logging then keeps its index in memory instead of in a shared-memory
    # file the browser's file system cannot map.
    (cd "$dir" && ./configure --disable-tcl >"$dir/configure.log" && make sqlite3.c >"$dir/build.log")
    mkdir -p "$prefix/lib" "$prefix/include"
    emcc -O2 -c "$dir/sqlite3.c" -o "$dir/sqlite3.o" -DSQLITE_THREADSAFE=0 \
      -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1
    emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
    cp "$dir/sqlite3.h" "$prefix/include/"
    return ;;
  esac
  emcmake cmake -S "$dir" -B "$dir/build-web" "${cm[@]}" >"$dir/configure.log" 2>&1 ||
    { tail -40 "$dir/configure.log" >&2; return 1; }
  cmake --build "$dir/build-web" -j "$JOBS" >"$dir/build.log" 2>&1 ||
    { grep -m 20 -B 2 -A 6 'error' "$dir/build.log" >&2; return 1; }
  cmake --install "$dir/build-web" >/dev/null
}

# Source packages through a private apt configuration: the system's Debian suites as deb-src
# entries, its own lists and cache folders. The system's sources and lists stay untouched.
fetch_sources() {
  local work=$1 apt=$1/apt
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && grep -q 'debian' "$f" && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/parts/debian-src.list" || true
  fi
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  apt-get -q "${opts[@]}" update >"$work/apt-update.log"
  local entry src dev
  for entry in "${LIBS[@]}"; do
    read -r src dev <<<"$entry"
    (cd "$work" && apt-get -q "${opts[@]}" source --download-only "$src=$(version_of "$dev")" >>"$work/apt-source.log")
  done
}

build_libraries() {
  local prefix=$1 work=$1.work
  rm -rf "$work" && mkdir -p "$work"
  echo "web: fetching source packages" >&2
  fetch_sources "$work"
  local entry src dev
  for entry in "${LIBS[@]}"; do
    read -r src dev <<<"$entry"
    echo "web: building $src $(version_of "$dev") for WebAssembly" >&2
    (cd "$work" && dpkg-source -q -x "${src}_$(version_of "$dev" | sed 's/^[0-9]*://').dsc" "$src" >/dev/null 2>&1)
    local dir=$work/$src
    build_library "$src" "$dir" "$prefix"
  done
  rm -rf "$work"
}

# The cache key: Emscripten's version, every library's version and the recipe above.
key_text="$(emcc --version | head -1)"
for entry in "${LIBS[@]}"; do
  read -r src dev <<<"$entry"
  key_text+=" $src=$(version_of "$dev")"
done
key_text+="$(declare -f build_library fetch_sources build_libraries)"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
PREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/onestroke-web/libs-$key

if [ -f "$PREFIX/.complete" ]; then
  echo "web: libraries cached in $PREFIX" >&2
else
  rm -rf "$PREFIX"
  SECONDS=0
  build_libraries "$PREFIX"
  touch "$PREFIX/.complete"
  # Libraries of other versions or recipes are not used again.
  find "$(dirname "$PREFIX")" -mindepth 1 -maxdepth 1 -name 'libs-*' ! -name "$(basename "$PREFIX")" \
    -exec rm -rf {} +
  times >"$PREFIX/.cpu-times"  # the second line: the CPU time of the build's processes
  echo "web: libraries built in ${SECONDS}s, CPU $(tail -1 "$PREFIX/.cpu-times")" >&2
fi
echo "$PREFIX"
