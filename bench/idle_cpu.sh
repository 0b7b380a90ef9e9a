#!/bin/sh
# The CPU share of the game in a real window (Xvfb; with no GPU there, SDL's software renderer
# draws) over 10 s, sampled from /proc/PID/stat: the main menu at rest; a new player's consent
# panel over level 1, whose tutorial hand moves on under the panel's box, out of sight; and level
# 1 once the consent is given, the hand moving in sight (an animated screen at full frame rate).
# Usage:
#   bench/idle_cpu.sh [GAME] [SECONDS]
# GAME defaults to build/release/onestroke. Prints one line per screen: "menu at rest: 0.3 % of a core".
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/release/onestroke}
seconds=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A first run opens level 1; from then on the game starts at the main menu.
"$game" --headless --frames 30 --data-dir "$work/menu" >/dev/null 2>&1
mkdir "$work/consent" "$work/level"
printf '1.0 down 510 780\n1.05 up 510 780\n' >"$work/accept.script"  # the consent's accept button

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {  # NAME DATADIR [EXTRA OPTIONS]
  name=$1
  dir=$2
  shift 2
  xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$dir" --size 720x1280 "$@" \
    >"$work/$name.log" 2>&1 &
  runner=$!
  pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -P "$runner" -x game || true)
    [ -z "$pid" ] && pid=$(pgrep -f "^$game --data-dir $dir" | head -n1 || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "$name: the game did not start"; cat "$work/$name.log"; return 1; }
  sleep 4  # start-up, the first screen's animations
  hz=$(getconf CLK_TCK)
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  echo "$name: $(echo "$after $before $hz $seconds" |
    awk '{printf "%.1f", 100 * ($1 - $2) / $3 / $4}') % of a core"
}

measure "menu at rest" "$work/menu"
measure "consent panel over level 1" "$work/consent"
measure "level 1, animated" "$work/level" --script "$work/accept.script"
