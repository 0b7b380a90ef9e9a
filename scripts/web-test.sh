#!/usr/bin/env bash
# Builds the browser version and plays it in Debian's Chromium, headless, at a phone's viewport
# (390 x 844, device pixel ratio 3, touch): level 1 won by touch, progress and settings kept
# across reloads, the level grid scrolled by a drag; the services and the web app; the player's
# journey (the back gesture, two tabs, updates, failed downloads, a sideways phone). Screenshots go to build/web-test/;
# with --update-docs also to docs/screens/web/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh

command -v chromium >/dev/null || { echo "web-test: no chromium on PATH (scripts/setup.sh installs it)" >&2; exit 1; }
command -v npm >/dev/null || { echo "web-test: no npm on PATH (Debian's npm, or the one of the machine's node)" >&2; exit 1; }

# puppeteer-core from the committed lock file; it drives the system's browser, never downloads one.
export PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -d web/test/node_modules/puppeteer-core ] || [ web/test/package-lock.json -nt web/test/node_modules ]; then
  (cd web/test && npm ci --no-audit --no-fund --prefer-offline >/dev/null)
fi

shots=build/web-test
rm -rf "$shots" && mkdir -p "$shots"
exec 3< <(node web/test/serve.js "$PWD/build/web")
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
read -r port <&3

node web/test/play.test.js "http://127.0.0.1:$port/" "$PWD/assets" "$PWD/$shots"
node web/test/compression.test.js "http://127.0.0.1:$port/" "$PWD/build/web"
node web/test/later_files.test.js "http://127.0.0.1:$port/"
node web/test/services.test.js "$PWD/build/web" "$PWD/assets" "$PWD/$shots"
node web/test/journey.test.js "$PWD/build/web" "$PWD/assets"

# The short journey in the other two engines, Firefox and WebKitGTK, on a virtual display (their
# screenshots, in a folder of their own, are not copied to the docs).
for tool in xvfb-run firefox-esr WebKitWebDriver; do
  command -v "$tool" >/dev/null || { echo "web-test: no $tool on PATH (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$shots/engines"
xvfb-run -a node web/test/firefox.test.js "http://127.0.0.1:$port/" "$PWD/assets" "$PWD/$shots/engines"
xvfb-run -a node web/test/webkit.test.js "$PWD/build/web" "$PWD/assets" "$PWD/$shots/engines"

if [ "${1:-}" = --update-docs ]; then
  mkdir -p docs/screens/web
  cp "$shots"/*.png docs/screens/web/
  echo "web-test: screenshots copied to docs/screens/web/"
fi
