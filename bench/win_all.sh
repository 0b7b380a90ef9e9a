#!/bin/sh
# Peak resident memory while a new player wins all 140 levels one after another in the real
# game: each level's solution (its template's meta.solution) drawn as a stroke, then the win
# dialog's next button. Reports the levels reached, the peak RSS (VmHWM) of the run and what it
# left on disk (the picture cache, the event log). Usage:
#   bench/win_all.sh [GAME] [--window]
# LEVELS=N wins only the first N levels (a window run takes 12 s of real time a level);
# KEEP_LOG=FILE keeps the game's log. SCALE=1.5 plays in a 1080 x 1920 window (the script's
# points scaled alike). PICTURES=DIR starts with the picture cache kept in DIR (if any) and keeps
# the run's there, with its files' times: runs at several sizes share one cache.
# --window runs it in a real window under Xvfb instead of the headless software renderer.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/release/onestroke}
mode=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
levels=${LEVELS:-140}
period=12.0  # seconds a level: the stroke, the win dialog, the next button, the next level shown
scale=${SCALE:-1}
size=$(python3 -c "print(f'{round(720 * $scale)}x{round(1280 * $scale)}')")

# The consent accepted, then each level's solution drawn and the dialogs passed.
PYTHONPATH="$here/bench" python3 - "$here/assets/Levels" "$period" "$levels" >"$work/win_all.script" <<'PY'
import sys
from level_script import accept_consent, win_levels
print("\n".join(accept_consent() + win_levels(sys.argv[1], int(sys.argv[3]), float(sys.argv[2]))))
PY
# Points scaled: "T down X Y", "T up X Y", "T touch 0 drag SECONDS X Y X Y ...".
python3 - "$scale" "$work/win_all.script" <<'PY'
import sys
scale, path = float(sys.argv[1]), sys.argv[2]
lines = []
for line in open(path):
    words = line.split()
    first = 5 if words[1] == "touch" else 2
    words[first:] = [f"{float(w) * scale:.1f}" for w in words[first:]]
    lines.append(" ".join(words))
open(path, "w").write("\n".join(lines) + "\n")
PY
pictures="$work/play/cache/pictures"
if [ -n "${PICTURES:-}" ] && [ -d "$PICTURES" ]; then
  mkdir -p "$pictures" && cp -a "$PICTURES/." "$pictures/"
fi

frames=$(python3 -c "print(int((2.5 + $levels * $period + 2) * 60))")
# A window's frames follow the clock and come a little faster than 60 a second on average
# (a late frame is made up for), so they are given a tenth more to reach the last level.
if [ "$mode" = "--window" ]; then frames=$((frames * 11 / 10)); fi
measure="/usr/bin/time -f %M -o $work/rss"  # the game's own peak, not Xvfb's
if [ "$mode" = "--window" ]; then
  set -- xvfb-run -a -s "-screen 0 ${size}x24" $measure "$game"
else
  set -- $measure "$game" --headless --timeout $((frames / 60 + 10))
fi
"$@" --size "$size" --data-dir "$work/play" --frames "$frames" \
  --script "$work/win_all.script" >"$work/log" 2>&1 &
# The anonymous part of the resident memory, sampled every second: in a window the peak also
# counts the pages of the window system's shared libraries, which are not the game's.
echo 0 >"$work/anon"
while kill -0 $! 2>/dev/null; do
  pid=$(pgrep -f -- "--data-dir $work/play" | tail -1 || true)
  kb=$(awk '/^RssAnon:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$kb" ] && [ "$kb" -gt "$(cat "$work/anon")" ]; then echo "$kb" >"$work/anon"; fi
  sleep 1
done
wait $! || true
if [ -n "${KEEP_LOG:-}" ]; then cp "$work/log" "$KEEP_LOG"; fi
echo "levels won: $(grep -c '\] Complete [0-9]*$' "$work/log") of $levels"
echo "peak RSS: $(( $(tail -1 "$work/rss") / 1024 )) MB, of it anonymous at most $(( $(cat "$work/anon") / 1024 )) MB"
echo "picture cache: $(( $(du -sk "$pictures" | cut -f1) / 1024 )) MB in $(find "$pictures" -type f | wc -l) files"
echo "event log: $(wc -c <"$work/play/analytics/events.jsonl") bytes"
if [ -n "${PICTURES:-}" ]; then rm -rf "$PICTURES" && cp -a "$pictures" "$PICTURES"; fi
