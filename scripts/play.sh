#!/usr/bin/env bash
# Sets up the machine, builds the release game and starts it. Extra arguments go to the game
# (for example --headless --frames 120 --screenshot 2:menu.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target game -j "$(nproc)"
exec ./build/release/game "$@"
