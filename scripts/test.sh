#!/usr/bin/env bash
# Sets up the machine, checks the formatting, builds the game and runs the whole test suite: the
# debug build (warnings are errors there, clang-tidy's bug-finding checks run over src/, then the
# install and package checks on it), the AddressSanitizer + UndefinedBehaviorSanitizer build, the
# threaded test programs under ThreadSanitizer, each libFuzzer harness for a few seconds on its
# corpus, then the browser build played in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
jobs=$(nproc)

echo "== formatting"
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror

for preset in debug asan; do
  echo "== $preset: configure and build"
  if [ "$preset" = debug ]; then
    cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  else
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = debug ]; then
    echo "== clang-tidy over src/"
    # The compile commands are GCC's; clang-tidy skips the warning options it does not know.
    run-clang-tidy -quiet -j "$jobs" -p build/debug -extra-arg=-Wno-unknown-warning-option \
      "$PWD/src/" >build/debug/clang-tidy.log 2>&1 ||
      { grep -E "(warning|error): " build/debug/clang-tidy.log | sort -u; exit 1; }
  fi
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = debug ]; then
    echo "== $preset: install and package"
    bash tests/install/check.sh "build/$preset"
  fi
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

echo "== web: build and play in headless Chromium"
bash scripts/web-test.sh
