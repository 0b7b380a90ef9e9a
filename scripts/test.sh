#!/usr/bin/env bash
# Sets up the machine, builds the game and runs the whole test suite: the debug build (then the
# install and package checks on it), then the AddressSanitizer + UndefinedBehaviorSanitizer build,
# then the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
jobs=$(nproc)

for preset in debug asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = debug ]; then
    echo "== $preset: install and package"
    bash tests/install/check.sh "build/$preset"
  fi
done

echo "== web: build and play in headless Chromium"
bash scripts/web-test.sh
