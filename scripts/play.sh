#!/usr/bin/env bash
# Sets up what building and playing need, builds the game (the play preset: release, without
# tests, benchmarks or tools) and starts it. On a desktop session it opens the game's window;
# without a display the window build says so and exits, and
#   bash scripts/play.sh --headless --frames 120 --screenshot "t=1.5:$PWD/first_run.png"
# runs it without one (a relative screenshot name lands in the checkout's root, where the game
# starts). Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh play
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)"
exec ./build/play/onestroke "$@"
