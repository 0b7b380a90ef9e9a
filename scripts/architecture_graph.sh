#!/usr/bin/env bash
# Draws docs/architecture/layers.svg, the picture of docs/architecture.md, from the targets and
# links of the build itself (cmake --graphviz, then graphviz's dot).
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/graph
mkdir -p "$out"
cp docs/architecture/CMakeGraphVizOptions.cmake "$out/"
cmake -S . -B "$out" -G Ninja -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_BUILD_TOOLS=OFF \
  --graphviz="$out/layers.dot" >/dev/null
dot -Tsvg -Grankdir=BT "$out/layers.dot" -o docs/architecture/layers.svg
echo "wrote docs/architecture/layers.svg"
