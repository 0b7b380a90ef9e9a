#!/bin/sh
# Frame times of the real screens, from the game's own --stats: the main menu; level 1 with its
# solution drawn as a stroke; the win dialog opening and running; the curtain; the level grid
# opened from the dialog and flung to its end. Each screen reports p50, p95, maximum and the
# frames over budget (8 ms headless, 16.7 ms in a window). Usage:
#   bench/screens.sh [GAME] [--window]
# --window runs it in a real window under Xvfb (with no GPU there, SDL's software renderer draws
# into the window) instead of the headless software renderer.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/release/onestroke}
mode=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The consent accepted, level 1's solution drawn, the grid opened from the win dialog and flung.
PYTHONPATH="$here/bench" python3 - "$here/assets/Levels/Level_1.json" >"$work/win.script" <<'PY'
import sys
from level_script import accept_consent, solution, stroke
print("\n".join(accept_consent()))
print(stroke(2.5, solution(sys.argv[1])))
print("9.5 down 340 1100")   # the win dialog's level-list button
print("9.55 up 340 1100")
print("12.0 drag 0.15 360 1000 360 250")  # fling the grid
print("14.0 drag 0.15 360 1000 360 250")
PY

run() {  # DATADIR FRAMES [OPTIONS]
  dir=$1
  frames=$2
  shift 2
  if [ "$mode" = "--window" ]; then
    xvfb-run -a -s "-screen 0 720x1280x24" "$game" --size 720x1280 --data-dir "$dir" \
      --frames "$frames" --stats "$@" 2>/dev/null
  else
    "$game" --headless --size 720x1280 --data-dir "$dir" --frames "$frames" --stats "$@" \
      2>/dev/null
  fi
}

echo "# a new player: level 1, its stroke, the win dialog, the curtain, the grid flung"
run "$work/play" 1080 --script "$work/win.script" | grep " frames, "
echo "# the next start: the main menu"
run "$work/play" 240 | grep " frames, "
