#!/bin/sh
# Lighthouse's mobile audit of the browser version (its default: a mid-range phone on a
# throttled 4G link), run against Debian's Chromium; prints the four category scores. Heavy
# (about a minute), so a benchmark and not part of CI. Lighthouse comes from npm into
# ~/.cache/onestroke-lighthouse on the first run.
# Usage: bench/web_lighthouse.sh URL [REPORT.json]
set -eu
url=${1:?usage: web_lighthouse.sh URL [REPORT.json]}
report=${2:-$(mktemp --suffix=.json)}
tools=$HOME/.cache/onestroke-lighthouse
[ -x "$tools/node_modules/.bin/lighthouse" ] ||
  npm install --no-audit --no-fund --prefix "$tools" lighthouse@12 >/dev/null
CHROME_PATH=$(command -v chromium)
export CHROME_PATH
flags="--headless=new --disable-gpu --enable-unsafe-swiftshader"
[ "$(id -u)" -eq 0 ] && flags="$flags --no-sandbox"
"$tools/node_modules/.bin/lighthouse" "$url" --quiet --output=json --output-path="$report" \
  --chrome-flags="$flags"
node -e '
  const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  for (const c of Object.values(r.categories)) console.log(`lighthouse ${c.title}: ${Math.round(c.score * 100)}`);
  for (const c of Object.values(r.categories))
    for (const ref of c.auditRefs) {
      const a = r.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  ${c.title}: ${a.id} ${a.score} ${a.displayValue || ""}`);
    }
' "$report"
