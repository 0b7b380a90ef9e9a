#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, onestroke.js, onestroke.wasm and the
# packed assets). The C libraries are built for WebAssembly from Debian's own source packages of
# the versions the desktop build uses, and cached under ~/.cache/onestroke-web/ by those versions.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web

# Debian's node modules (acorn, terser) for emcc's JavaScript optimiser; the machine's node may
# not be Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
JOBS=$(nproc)
[ "$JOBS" -gt 6 ] && JOBS=6

PREFIX=$(bash scripts/web-libs.sh | tail -1)

# The game, with emcmake's toolchain; emcc's own caching of system libraries is frozen on Debian.
mkdir -p build
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGAME_WEB_PREFIX="$PREFIX" >build/web-configure.log 2>&1 || {
  cat build/web-configure.log >&2
  exit 1
}
cmake --build build/web-build -j "$JOBS"
# An include across a forbidden layer boundary fails in this build too.
cmake -P build/web-build/layer_boundaries.cmake

# The page: the game's files beside the page's own.
rm -rf build/web && mkdir -p build/web
cp build/web-build/onestroke.js build/web-build/onestroke.wasm build/web-build/onestroke.data \
  build/web-build/onestroke-later.js build/web-build/onestroke-later.data build/web/
cp web/index.html build/web/
bash scripts/web-app.sh build/web
size=$(du -sb build/web | cut -f1)
echo "web: build/web is $((size / 1024)) KiB"
