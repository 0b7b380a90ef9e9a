#!/usr/bin/env bash
# Checks the game as a player and a packager get it, from a built tree (default build/debug):
#   - `cmake --install` into a staging folder (DESTDIR), moved elsewhere: the program in games/,
#     the icons (the symbolic one too); the moved program draws its first screen headless from
#     another working directory, reading nothing from the source or build tree (traced with strace);
#   - the installed desktop entry and AppStream metadata validate and carry their texts in every
#     language of the string catalogue; the metadata's content rating and URLs;
#   - the manual page names every option, variable and exit code that --help names, and back;
#   - the folders a player's run makes are mode 0700;
#   - an asset folder without the level templates is refused (exit 1); the window build without
#     a display exits 1 with its message;
#   - the package preset, built twice in two folders (no compiler cache), makes two .deb files
#     equal byte for byte; the package is in the section games with its program in /usr/games,
#     has no lintian error or warning (none of the hardening tags), and its program runs headless
#     from the tree dpkg-deb -x extracts, holds no build path and has the hardening readelf shows;
#   - a configure without tests and benchmarks (the package's) looks for none of their packages.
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
program=$root/games/onestroke
for file in games/onestroke share/onestroke/Levels/Level_1.json share/onestroke/ui/btn_play.svg \
  share/applications/com.studio.onestroke.desktop \
  share/icons/hicolor/scalable/apps/com.studio.onestroke.svg \
  share/icons/hicolor/symbolic/apps/com.studio.onestroke-symbolic.svg \
  share/icons/hicolor/48x48/apps/com.studio.onestroke.png \
  share/icons/hicolor/256x256/apps/com.studio.onestroke.png \
  share/metainfo/com.studio.onestroke.metainfo.xml share/man/man6/onestroke.6.gz \
  share/doc/onestroke/LICENSE share/doc/onestroke/CREDITS.md \
  share/doc/onestroke/credits/Levels/CREDITS.md; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done
[ ! -e "$root/bin" ] || fail "a game installs to games/, not bin/: $(ls "$root/bin")"
[ "$(identify -format '%wx%h' "$root/share/icons/hicolor/256x256/apps/com.studio.onestroke.png")" = 256x256 ] ||
  fail "the 256 px icon has the wrong size"

step "the moved program draws its first screen"
first_screen "$program" moved

step "desktop entry and AppStream metadata, in every language of the string catalogue"
desktop=$root/share/applications/com.studio.onestroke.desktop
metainfo=$root/share/metainfo/com.studio.onestroke.metainfo.xml
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$metainfo"
languages=0
for catalogue in "$source_dir"/assets/strings/*.json; do
  tag=$(basename "$catalogue" .json)
  languages=$((languages + 1))
  [ "$tag" = en ] && continue
  locale=${tag//-/_}
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$locale\]=." "$desktop" || fail "the desktop entry has no $key[$locale]"
  done
  for element in name summary p li caption keyword; do
    grep -q "<$element xml:lang=\"$locale\">" "$metainfo" ||
      fail "the metadata has no <$element> in $locale"
  done
  # Every caption and paragraph of the English text has its translation (not the release notes).
  for element in p li caption; do
    english=$(sed '/<releases>/,$d' "$metainfo" | grep -c "<$element>")
    translated=$(grep -c "<$element xml:lang=\"$locale\">" "$metainfo")
    [ "$english" = "$translated" ] || fail "$locale has $translated of $english <$element>"
  done
done
[ "$languages" -ge 10 ] || fail "only $languages languages in assets/strings"
grep -q "^GenericName\[de\]=Linienrätsel$" "$desktop" ||
  fail "the German generic name is not the catalogue's: $(grep '^GenericName\[de\]' "$desktop")"
grep -q '<content_attribute id="social-info">moderate</content_attribute>' "$metainfo" ||
  fail "analytics uploaded with consent rate social-info moderate"
grep -q '<url type="bugtracker">https://' "$metainfo" || fail "the metadata has no bug tracker"

step "the manual page says what --help says"
manual=$root/share/man/man6/onestroke.6.gz
zcat "$manual" | groff -ww -z -man 2>"$work/groff.log" && [ ! -s "$work/groff.log" ] ||
  fail "the manual page has roff warnings: $(cat "$work/groff.log")"
"$program" --help >"$work/help.txt"
MANWIDTH=200 man -E ascii -P cat -l "$manual" >"$work/manual.txt" 2>/dev/null
# Options, variables (GAME_* and the ones the system sets) and exit codes, as each text names them.
names() {
  grep -oE -- '(^|[ ,])--?[a-z][a-z-]*|\b(GAME|XDG)_[A-Z_]+\b|\b(HOME|DISPLAY|WAYLAND_DISPLAY|SDL_VIDEODRIVER|LANGUAGE|LC_ALL|LANG)\b' "$1" |
    sed 's/^[ ,]//' | sort -u
}
names "$work/help.txt" >"$work/help.names"
names "$work/manual.txt" >"$work/manual.names"
if ! diff "$work/help.names" "$work/manual.names" >"$work/names.diff"; then
  fail "--help (<) and the manual page (>) name different things: $(cat "$work/names.diff")"
fi
for name in --lang --stats GAME_LANG; do
  grep -qx -- "$name" "$work/manual.names" || fail "the manual page lacks $name"
done
sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$work/manual.txt" >"$work/exit.txt"
for code in 0 1 2; do
  grep -qE "^ +$code( |$)" "$work/exit.txt" || fail "the manual page lacks exit status $code"
done

step "the folders a player's run makes are the player's alone (0700)"
mkdir "$work/home"
expect_refusal 1 "run with --headless" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME="$work/home" "$program" --frames 1
"$program" --headless --frames 1 --data-dir "$work/home/given/data" >"$work/given.log" 2>&1 ||
  fail "a headless run with a new --data-dir failed: $(cat "$work/given.log")"
for dir in .local .local/share .local/share/onestroke .local/state .local/state/onestroke .cache \
  .cache/onestroke given given/data given/data/cache; do
  mode=$(stat -c %a "$work/home/$dir" 2>/dev/null) || fail "$dir was not made"
  [ "$mode" = 700 ] || fail "$dir was made $mode, not 700"
done
# The files as the manual places them: the pictures drawn from the art in the cache folder.
ls "$work/home/given/data/cache/pictures/"*.png >/dev/null 2>&1 ||
  fail "the run kept no pictures in the cache folder (DIR/cache/pictures)"

step "refusals: incomplete asset folder, no display"
cp -r "$root/share/onestroke" "$work/no_levels"
rm -r "$work/no_levels/Levels"
expect_refusal 1 "lacks the level templates" "$program" --headless --assets "$work/no_levels"
for driver in offscreen dummy; do
  expect_refusal 1 "run with --headless" env SDL_VIDEODRIVER=$driver "$program" \
    --frames 1 --data-dir "$work/window.data"
done
expect_refusal 1 "run with --headless" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$program" --frames 1 --data-dir "$work/window.data"

step "the package preset, built twice in different folders: the same bytes"
# Two folders of different names and lengths; no compiler cache, so each build compiles.
for folder in one second-build; do
  (cd "$source_dir" && CCACHE_DISABLE=1 cmake --preset package -B "$work/$folder" \
    >"$work/$folder.configure.log" 2>&1) ||
    fail "configure failed: $(tail -20 "$work/$folder.configure.log")"
  CCACHE_DISABLE=1 cmake --build "$work/$folder" -j "$(nproc)" >"$work/$folder.build.log" 2>&1 ||
    fail "the package build failed: $(tail -20 "$work/$folder.build.log")"
  (cd "$work" && cpack -G DEB --config "$work/$folder/CPackConfig.cmake" -B "$work/$folder/deb" \
    >"$work/$folder.cpack.log" 2>&1) || fail "cpack failed: $(tail -20 "$work/$folder.cpack.log")"
done
deb=$(echo "$work"/one/deb/onestroke_*.deb)
[ -f "$deb" ] || fail "no .deb made: $(ls "$work/one/deb")"
if ! cmp "$deb" "$work/second-build/deb/$(basename "$deb")"; then
  for folder in one second-build; do
    mkdir "$work/$folder/x"
    dpkg-deb -R "$work/$folder/deb/$(basename "$deb")" "$work/$folder/x"
  done
  fail "two builds differ: $(diff -r "$work/one/x" "$work/second-build/x" | head -5)"
fi

step "the package: its place, lintian, the extracted program"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is $(dpkg-deb -f "$deb" Section)"
dpkg-deb -c "$deb" | grep ' \./usr/games/onestroke$' >/dev/null || fail "the package has no /usr/games/onestroke"
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-quicksand libsdl2-2.0-0 libsdl2-image-2.0-0 libcurl4 libsqlite3-0; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" | tee "$work/lintian.log" ||
  fail "lintian reports errors or warnings"
if grep hardening "$work/lintian.log"; then fail "lintian finds the program not hardened"; fi
dpkg-deb -x "$deb" "$work/extracted"
first_screen "$work/extracted/usr/games/onestroke" extracted

step "the packaged program: hardened, no build path"
binary=$work/extracted/usr/games/onestroke
readelf -h -d -l -n --dyn-syms -W "$binary" >"$work/elf"
grep -qE 'Type: +DYN' "$work/elf" || fail "the program is not position independent"
grep -q 'FLAGS_1.*PIE' "$work/elf" || fail "the program is not marked PIE"
grep -qE 'BIND_NOW|FLAGS_1.*NOW' "$work/elf" || fail "the program is not bound now"
grep -q GNU_RELRO "$work/elf" || fail "the program has no read-only relocations"
grep -q ' __stack_chk_fail' "$work/elf" || fail "the program has no stack protector"
grep -qE ' __[a-z]+_chk(@| )' "$work/elf" || fail "the program calls no fortified function"
# -fcf-protection marks each object IBT and SHSTK; the program keeps the mark only when every
# linked object has it, and Debian 12's C start files (Scrt1.o) do not: the objects are read.
if [ "$(uname -m)" = x86_64 ]; then
  find "$work/one" -name '*.o' -print0 | xargs -0 readelf -n -W >"$work/notes"
  objects=$(find "$work/one" -name '*.o' | wc -l)
  marked=$(grep -c 'x86 feature: IBT, SHSTK' "$work/notes") || true
  [ "$marked" = "$objects" ] || fail "$marked of $objects objects have -fcf-protection's mark"
fi
# -fstack-clash-protection leaves no mark: every compile command carries it, and the others.
for flag in -fstack-clash-protection -fcf-protection -fstack-protector-strong -D_FORTIFY_SOURCE=2; do
  missing=$(grep '"command"' "$work/one/compile_commands.json" | grep -c -v -- "$flag") || true
  [ "$missing" = 0 ] || fail "$missing compile commands of the package lack $flag"
done
if strings -a "$binary" | grep -F -e "$work" -e "$source_dir" >"$work/paths"; then
  fail "the program holds build paths: $(head -3 "$work/paths")"
fi

step "a configure without tests and benchmarks needs none of their packages"
if grep -E '^(GTest|benchmark)_DIR|^HTTPLIB|^GTEST_' "$work/one/CMakeCache.txt"; then
  fail "a configure without tests looked for test packages"
fi

echo "install check: all passed"
