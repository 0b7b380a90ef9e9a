#!/bin/sh
# The browser version's benchmarks in Debian's headless Chromium, on build/web (scripts/web.sh
# builds it): the main thread's cost on a still screen (web_rest.mjs), the first frame of a
# first visit on a throttled phone link (web_first_visit.mjs) and the main thread's tasks of a
# first visit at a 4x CPU slowdown (web_tasks.mjs). With --lighthouse also Lighthouse's
# mobile scores (web_lighthouse.sh; it fetches the lighthouse package from npm once).
# Usage: bench/web.sh [--lighthouse]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
[ -f build/web/index.html ] || { echo "bench/web.sh: no build/web (bash scripts/web.sh builds it)" >&2; exit 1; }
if [ ! -d web/test/node_modules/puppeteer-core ]; then
  (cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --prefer-offline >/dev/null)
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
node web/test/serve.js "$here/build/web" >"$fifo" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r port <"$fifo"
url="http://127.0.0.1:$port/"
node bench/web_rest.mjs "$url"
[ -f bench/web_first_visit.mjs ] && node bench/web_first_visit.mjs "$url"
node bench/web_tasks.mjs "$url"
if [ "${1:-}" = --lighthouse ]; then sh bench/web_lighthouse.sh "$url"; fi
