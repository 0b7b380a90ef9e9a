#!/usr/bin/env bash
# Checks the game as a player and a packager get it, from a built tree (default build/debug):
#   - `cmake --install` into a staging folder (DESTDIR), moved elsewhere: the moved program draws
#     its first screen headless from another working directory, reading nothing from the source
#     or build tree (traced with strace);
#   - the installed desktop entry and AppStream metadata validate;
#   - an asset folder without the level templates is refused (exit 1); the window build without
#     a display exits 1 with its message;
#   - `cpack -G DEB` makes a .deb without lintian errors whose program runs headless from the
#     tree dpkg-deb -x extracts;
#   - a configure without tests and benchmarks looks for none of their packages.
set -euo pipefail

source_dir=$(realpath "$(dirname "$0")/../..")
build=$(realpath "${1:-$source_dir/build/debug}")
work=$(mktemp -d "${TMPDIR:-/tmp}/onestroke-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

step() { echo "== install check: $*"; }
fail() {
  echo "install check: FAIL: $*" >&2
  exit 1
}

# Runs "$@" (a program and its arguments) expecting exit code $1 and an output line containing $2.
expect_refusal() {
  local code=$1 text=$2 status=0
  shift 2
  "$@" >"$work/out" 2>&1 || status=$?
  [ "$status" -eq "$code" ] || fail "$* exited $status, not $code: $(cat "$work/out")"
  grep -qF -- "$text" "$work/out" || fail "$* did not say '$text': $(cat "$work/out")"
}

# Runs the program $1 headless from an empty working folder, tracing every file it opens, and
# checks the screenshot of its first screen and that no file of the source or build tree was
# touched.
first_screen() {
  local program=$1 name=$2
  mkdir -p "$work/$name.cwd"
  (cd "$work/$name.cwd" &&
    strace -f -qq -e trace=%file -o "$work/$name.trace" "$program" --headless --frames 3 \
      --screenshot "t=0:$work/$name.png" --data-dir "$work/$name.data" >"$work/$name.log" 2>&1) ||
    fail "$program --headless failed: $(cat "$work/$name.log")"
  [ -s "$work/$name.png" ] || fail "$name: no screenshot"
  local size colours
  size=$(identify -format '%wx%h' "$work/$name.png")
  colours=$(identify -format '%k' "$work/$name.png")
  [ "$size" = "720x1280" ] || fail "$name: screenshot is $size"
  [ "$colours" -gt 100 ] || fail "$name: the first screen is blank ($colours colours)"
  if grep -F -e "\"$source_dir/" -e "\"$build/" "$work/$name.trace" >"$work/$name.touched"; then
    fail "$name read the source or build tree: $(head -5 "$work/$name.touched")"
  fi
  grep -qF "Assets in $(dirname "$(dirname "$program")")/share/onestroke" "$work/$name.log" ||
    fail "$name: assets not taken from beside the program: $(grep -F Assets "$work/$name.log")"
}

step "cmake --install into a staging folder, moved elsewhere"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
mv "$work/stage" "$work/moved"
root=$work/moved/usr
for file in bin/onestroke share/onestroke/Levels/Level_1.json share/onestroke/ui/btn_play.svg \
  share/applications/com.studio.onestroke.desktop \
  share/icons/hicolor/scalable/apps/com.studio.onestroke.svg \
  share/icons/hicolor/48x48/apps/com.studio.onestroke.png \
  share/icons/hicolor/256x256/apps/com.studio.onestroke.png \
  share/metainfo/com.studio.onestroke.metainfo.xml share/man/man6/onestroke.6.gz \
  share/doc/onestroke/LICENSE share/doc/onestroke/CREDITS.md \
  share/doc/onestroke/credits/Levels/CREDITS.md; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done
[ "$(identify -format '%wx%h' "$root/share/icons/hicolor/256x256/apps/com.studio.onestroke.png")" = 256x256 ] ||
  fail "the 256 px icon has the wrong size"

step "the moved program draws its first screen"
first_screen "$root/bin/onestroke" moved

step "desktop entry and AppStream metadata"
desktop-file-validate "$root/share/applications/com.studio.onestroke.desktop"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/com.studio.onestroke.metainfo.xml"

step "refusals: incomplete asset folder, no display"
cp -r "$root/share/onestroke" "$work/no_levels"
rm -r "$work/no_levels/Levels"
expect_refusal 1 "lacks the level templates" "$root/bin/onestroke" --headless --assets "$work/no_levels"
for driver in offscreen dummy; do
  expect_refusal 1 "run with --headless" env SDL_VIDEODRIVER=$driver "$root/bin/onestroke" \
    --frames 1 --data-dir "$work/window.data"
done
expect_refusal 1 "run with --headless" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$root/bin/onestroke" --frames 1 --data-dir "$work/window.data"

step "cpack -G DEB, lintian, dpkg-deb -x"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -20 "$work/cpack.log")"
deb=$(echo "$work"/deb/onestroke_*.deb)
[ -f "$deb" ] || fail "no .deb made: $(ls "$work/deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-quicksand libsdl2-2.0-0 libsdl2-image-2.0-0 libcurl4 libsqlite3-0; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian.log" ||
  fail "lintian reports errors"
dpkg-deb -x "$deb" "$work/extracted"
first_screen "$work/extracted/usr/bin/onestroke" extracted

step "a configure without tests and benchmarks needs none of their packages"
cmake -S "$source_dir" -B "$work/play" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_BUILD_TOOLS=OFF >"$work/configure.log" 2>&1 ||
  fail "configure failed: $(tail -20 "$work/configure.log")"
if grep -E '^(GTest|benchmark)_DIR|^HTTPLIB|^GTEST_' "$work/play/CMakeCache.txt"; then
  fail "a configure without tests looked for test packages"
fi

echo "install check: all passed"
