#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs each over its seeds and the kept regression inputs for a bounded time, the targets side
# by side. Fails on any finding; the input that caused it is left in build/fuzz/findings/.
#
#   bash scripts/fuzz.sh [--time SECONDS] [--runs N] [--build-only] [TARGET...]
#
# --time: seconds a target (default 60). --runs: stop each target after N executions instead.
# --build-only: build the targets and stop.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=""
build_only=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

bash scripts/deps.sh --with-fuzz

build=build/fuzz
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# Edge coverage without the compare tracing: the program's pixel loops and bounds checks would
# spend most of each run in compare callbacks. String compares still feed the dictionary.
coverage="-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVGASPRITE_FUZZ=ON -DBUILD_TESTING=OFF -DVGASPRITE_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$coverage $sanitizers -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" >/dev/null
# Build-time tools run under the sanitizers too; their leaks at exit are not findings.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build"
[ -n "$build_only" ] && exit 0

if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$program" _fuzz)"); done
fi

corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
"$build/fuzz/fuzz_seeds" "$corpus"

limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit=(-runs="$runs")

# Each target in a process of its own, all at once: the time limit is each target's own, so the
# run takes the time of one target.
fuzz_target() {  # TARGET
  local target=$1 program="$build/fuzz/${1}_fuzz"
  mkdir -p "$corpus/$target"
  # Inputs of past findings stay in the corpus, so that each run tries them first.
  [ -d "fuzz/regressions/$target" ] && cp -f "fuzz/regressions/$target"/* "$corpus/$target"/ 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$program" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$corpus/$target" 2>"$build/$target.log"
}

declare -A running=()
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/${target}_fuzz" ] || { echo "fuzz.sh: no fuzz target $target" >&2; exit 2; }
done
for target in "${targets[@]}"; do
  fuzz_target "$target" &
  running[$target]=$!
done
failed=()
for target in "${targets[@]}"; do
  echo "== $target (${runs:+$runs runs}${runs:-$seconds s})"
  if wait "${running[$target]}"; then
    grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
  else
    failed+=("$target")
    tail -60 "$build/$target.log" >&2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "fuzz.sh: no findings"
