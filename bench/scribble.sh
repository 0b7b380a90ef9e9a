#!/bin/sh
# A long scribble on level 12 against the finger held still for as long: the frame times of the
# level (--stats: p50, p95, maximum, frames over budget, 8 ms headless and 16.7 ms in a window)
# and the CPU time of the game, so that a stroke that grows for a minute shows whether a frame's
# cost grows with it. Levels 1 to 11 are won first (headless, once); each run then opens the
# next level from the main menu and draws on it for SECONDS (default 60) at one point a frame.
# Usage:
#   bench/scribble.sh [GAME] [--window]
# --window runs it in a real window under Xvfb instead of the headless software renderer.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/release/onestroke}
mode=${2:-}
seconds=${SECONDS_DRAWN:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

PYTHONPATH="$here/bench" python3 - "$here/assets/Levels" >"$work/won.script" <<'PY'
import sys
from level_script import accept_consent, win_levels
print("\n".join(accept_consent() + win_levels(sys.argv[1], 11, 12.0)))
PY
"$game" --headless --size 720x1280 --data-dir "$work/won" --frames $(((3 + 11 * 12) * 60)) \
  --script "$work/won.script" >/dev/null 2>&1
# The next start shows the main menu: its play button opens level 12.
for kind in still scribble; do
  PYTHONPATH="$here/bench" python3 - "$kind" "$seconds" >"$work/$kind.script" <<'PY'
import sys
from level_script import hold_still, scribble
kind, seconds = sys.argv[1], float(sys.argv[2])
print("1.0 down 360 705\n1.05 up 360 705")
print((scribble if kind == "scribble" else hold_still)(3.0, seconds))
PY
done

frames=$(((seconds + 5) * 60))
for kind in still scribble; do
  cp -r "$work/won" "$work/$kind"
  if [ "$mode" = "--window" ]; then
    set -- xvfb-run -a -s "-screen 0 720x1280x24" /usr/bin/time -f "%U %S" -o "$work/$kind.cpu" \
      "$game"
  else
    set -- /usr/bin/time -f "%U %S" -o "$work/$kind.cpu" "$game" --headless
  fi
  "$@" --size 720x1280 --data-dir "$work/$kind" --frames "$frames" --stats \
    --script "$work/$kind.script" 2>/dev/null | grep "^level: " | sed "s/^level/$kind: level/"
  awk -v k="$kind" '{printf "%s: CPU %.2f s\n", k, $1 + $2}' "$work/$kind.cpu"
done
