#!/usr/bin/env bash
# Sets up the machine, builds the game and runs the whole test suite: the debug build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the threaded test programs under
# ThreadSanitizer, then each libFuzzer harness for a few seconds on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

for preset in debug asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== tsan: configure and build the threaded test programs"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "== tsan: tests"
ctest --preset tsan -j "$jobs"

echo "== fuzz: configure and build the harnesses (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzz: a short run of each harness"
for harness in fuzz/*.cpp; do
  name=$(basename "$harness" .cpp)
  found="build/fuzz/found/$name"  # new inputs go here, the committed corpus stays as it is
  mkdir -p "$found"
  "build/fuzz/fuzz/fuzz_$name" -max_total_time="${FUZZ_SECONDS:-5}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" "$found" "fuzz/corpus/$name"
done
