#!/usr/bin/env bash
# Builds vgasprite in the release and the sanitizer configuration, side by side, and runs every
# test in both, one build's tests after the other's (the window tests must not share the machine
# with a second suite's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
mkdir -p build
build() {  # PRESET
  cmake --preset "$1" >"build/$1.build.log" 2>&1 && cmake --build --preset "$1" >>"build/$1.build.log" 2>&1
}
pids=()
for preset in release asan; do
  build "$preset" &
  pids+=($!)
done
failed=0
for i in 0 1; do
  preset=$([ "$i" = 0 ] && echo release || echo asan)
  if wait "${pids[$i]}"; then
    tail -n 1 "build/$preset.build.log"
  else
    cat "build/$preset.build.log"
    echo "scripts/test.sh: the $preset build failed" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
# CTest's presets ask for 8 jobs; a smaller machine runs as many as it has cores.
jobs=$(nproc)
[ "$jobs" -lt 8 ] || jobs=8
for preset in release asan; do
  ctest --preset "$preset" --parallel "$jobs"
done
