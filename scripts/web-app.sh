#!/usr/bin/env bash
# Makes a built browser version (build/web/) an installable web app: the manifest, its icons
# rasterised from the game's SVG icon, the page's install script, and the service worker with the
# build's hash and file list filled in.
# Usage: bash scripts/web-app.sh build/web
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: web-app.sh OUTPUT_DIR}

mkdir -p "$out/icons" "$out/js"
cp web/manifest.webmanifest "$out/"
cp web/js/*.js "$out/js/"
# No services until a deployment writes its own services.json over this one: the page always
# finds the file, so a start without services asks for nothing that is missing.
[ -f "$out/services.json" ] || echo '{}' >"$out/services.json"
cp packaging/com.studio.onestroke.svg "$out/icons/icon.svg"
# The icons come from the game's own icon tool (SDL2_image's SVG loader, as the desktop icons).
tool=build/web-build/icon_png
if [ ! -x "$tool" ] || [ tools/icon/src/main.cpp -nt "$tool" ]; then
  mkdir -p "$(dirname "$tool")"
  c++ -std=c++20 -O2 tools/icon/src/main.cpp -o "$tool" $(pkg-config --cflags --libs sdl2 SDL2_image)
fi
for size in 192 512; do
  "$tool" packaging/com.studio.onestroke.svg "$size" "$out/icons/icon-$size.png"
done

# The large files' own sizes, for the page's downloader: sent compressed, their length on the
# wire is another.
{
  echo "// The sizes of the game's large files as built (scripts/web-app.sh)."
  printf 'window.onestrokeSizes = {'
  for name in onestroke.wasm onestroke.data; do
    [ -f "$out/$name" ] && printf ' "%s": %s,' "$name" "$(stat -c %s "$out/$name")"
  done
  echo ' };'
} >"$out/js/sizes.js"

# Every file of the build, as the service worker caches it ("./" is the page).
files=$(cd "$out" && find . -type f ! -name sw.js ! -name services.json ! -name '*.br' ! -name '*.gz' | LC_ALL=C sort)
hash=$(cd "$out" && echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
list=$(printf '%s\n' "./" $files | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s|@BUILD_HASH@|$hash|" -e "s|@BUILD_FILES@|[$list]|" web/sw.js >"$out/sw.js"
echo "web: installable app, version $hash"
# The page's own texts come in every language the game has.
for strings in assets/strings/*.json; do
  language=$(basename "$strings" .json)
  grep -Eq "^    '?$language'?: \{" web/js/texts.js || { echo "web: web/js/texts.js has no texts in $language" >&2; exit 1; }
done

# Every file a browser takes compressed, precompressed beside it (NAME.br, NAME.gz) for a server
# that sends them as they are (docs/web.md); pictures that are compressed already are left alone.
find "$out" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.data' \
  -o -name '*.json' -o -name '*.webmanifest' -o -name '*.svg' \) -print0 |
  while IFS= read -r -d '' file; do
    gzip -9 -n -k -f "$file"
    brotli -q 11 -k -f "$file"
  done
echo "web: compressed, $(($(cat "$out"/*.br | wc -c) / 1024)) KiB as brotli"
