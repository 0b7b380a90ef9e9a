#!/bin/sh
# Makes the screenshots of this folder with the headless game:
#   docs/screens/make_screenshots.sh build/debug/onestroke
# Each screen is reached as a player reaches it, by scripted taps; saved progress is set in the
# run's preference store (prefs.db) beforehand. The banner is left out (GAME_ADS_FILL_RATE=0).
set -eu
game=$(realpath "${1:-build/debug/onestroke}")
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GAME_ADS_FILL_RATE=0

# A data folder past the first run (the consent given), with the given highest level reached and
# win-all flag.
progress() {  # folder biggest current winall
  "$game" --headless --frames 1 --data-dir "$work/$1" >/dev/null 2>&1
  python3 - "$work/$1/prefs.db" "$2" "$3" "$4" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for key, value in (("BiggestPlayLevelKey", sys.argv[2]), ("CurrentLevelKey", sys.argv[3]),
                   ("WinAllKey", sys.argv[4]), ("ConsentChoice", 3)):
    db.execute("INSERT OR REPLACE INTO prefs VALUES (?, ?)", (key, int(value)))
db.commit()
PY
}
run() {  # folder frames script-lines...
  folder=$1 frames=$2
  shift 2
  printf '%s\n' "$@" >"$work/script"
  "$game" --headless --frames "$frames" --script "$work/script" --data-dir "$work/$folder" \
    --lang "${LANG_OF_RUN:-en}" >/dev/null 2>&1
}

# The first run: straight into level 1 under the consent panel; accepted, level 1 shows its hint.
run first 150 "1.0 screenshot $out/first_run.png" "1.2 down 510 780" "1.25 up 510 780" \
  "2.4 screenshot $out/first_run_consented.png"

# Two other languages: the first run in German, the main menu in French.
LANG_OF_RUN=de run first_de 60 "0.8 screenshot $out/first_run_de.png"
progress fresh_fr 1 1 0
LANG_OF_RUN=fr run fresh_fr 60 "0.8 screenshot $out/main_menu_fr.png"

# Main menu, its settings group, and the curtain of the move to the level grid.
progress fresh 1 1 0
run fresh 200 "0.6 screenshot $out/main_menu.png" \
  "1.0 down 110 1055" "1.05 up 110 1055" "1.8 screenshot $out/settings.png" \
  "2.0 down 610 1055" "2.05 up 610 1055" "2.56 screenshot $out/curtain.png" \
  "3.2 screenshot $out/level_grid_fresh.png"

# The grid half way, opened from the menu at the row of level 50; then level 50 in play.
progress half 50 50 0
run half 200 "0.5 down 610 1055" "0.55 up 610 1055" "1.6 screenshot $out/level_grid_50.png" \
  "1.8 down 360 660" "1.85 up 360 660" "2.8 screenshot $out/in_game.png"

# Level 7 won with its solution stroke: the win dialog.
stroke=$(python3 - "$out/../../assets/Levels/Level_7.json" <<'PY'
import json, sys
points = json.load(open(sys.argv[1]))["meta"]["solution"]
step = max(1, len(points) // 60)
print(" ".join(f"{x + 360:.1f} {640 - y:.1f}" for x, y in points[::step] + [points[-1]]))
PY
)
progress won 7 7 0
run won 500 "0.5 down 360 710" "0.55 up 360 710" "1.8 drag 1.5 $stroke" \
  "7.8 screenshot $out/win_dialog.png"

# Every level won: the launch at level 140 opens the grid at its first row; its end.
progress all 140 140 1
run all 200 "1.0 screenshot $out/level_grid_all_won.png" "1.1 move 360 640" "1.2 scroll -200" \
  "2.6 screenshot $out/level_grid_end.png"
# The German and French tours: the first run under the consent panel, the main menu, its
# settings, the grid at level 50, level 50 in play and the win dialog after level 7.
for lang in de fr; do
  mkdir -p "$out/$lang"
  LANG_OF_RUN=$lang run "tour_first_$lang" 60 "0.8 screenshot $out/$lang/first_run.png"
  progress "menu_$lang" 1 1 0
  LANG_OF_RUN=$lang run "menu_$lang" 120 "0.6 screenshot $out/$lang/main_menu.png" \
    "1.0 down 110 1055" "1.05 up 110 1055" "1.8 screenshot $out/$lang/settings.png"
  progress "half_$lang" 50 50 0
  LANG_OF_RUN=$lang run "half_$lang" 200 "0.5 down 610 1055" "0.55 up 610 1055" \
    "1.6 screenshot $out/$lang/level_grid_50.png" "1.8 down 360 660" "1.85 up 360 660" \
    "2.8 screenshot $out/$lang/in_game.png"
  progress "won_$lang" 7 7 0
  LANG_OF_RUN=$lang run "won_$lang" 500 "0.5 down 360 710" "0.55 up 360 710" \
    "1.8 drag 1.5 $stroke" "7.8 screenshot $out/$lang/win_dialog.png"
done

# Other screen shapes, with the banner and a promotion (a test picture made by ffmpeg, cached as
# the catalogue's download would be): the main menu on a 9:19.5 phone and in a landscape window.
if command -v ffmpeg >/dev/null; then
  for shape in 1080x2340:main_menu_phone_tall 1920x1080:main_menu_landscape; do
    size=${shape%%:*} name=${shape#*:}
    progress "$name" 1 1 0
    ffmpeg -loglevel error -y -f lavfi -i testsrc=size=180x320:rate=10 -t 2 -c:v mpeg4 \
      -pix_fmt yuv420p -f mp4 "$work/$name/cache7.mp4"
    python3 - "$work/$name/prefs.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
record = {"ID": 7, "GameUrl": "https://example.com/puzzle-pets", "videoUrl": "", "NameGame": "Puzzle Pets"}
for key, value in (("CROSS_TOTAL", 1), ("adsInfor0", json.dumps(record))):
    db.execute("INSERT OR REPLACE INTO prefs VALUES (?, ?)", (key, value))
db.commit()
PY
    printf '%s\n' "2.5 screenshot $work/$name.png" >"$work/script"
    GAME_ADS_FILL_RATE=1 "$game" --headless --size "$size" --frames 160 --script "$work/script" \
      --data-dir "$work/$name" >/dev/null 2>&1
    convert "$work/$name.png" -resize 50% "$out/$name.png"
  done
fi
echo "screenshots written to $out"
