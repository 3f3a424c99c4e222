#!/usr/bin/env bash
# Lint: the committed .clang-format over src/, tests/, bench/, fuzz/ and tools/, and clang-tidy
# (.clang-tidy) over src/, in parallel, after the levels check (.ci/levels.sh). Any finding
# fails. Needs a configured build folder for its compile commands (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; configure first (cmake --preset release)" >&2
  exit 1
fi
bash .ci/levels.sh
format=$(command -v clang-format-14 || command -v clang-format)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' |
  xargs -0 "$format" --dry-run --Werror

# The build compiles with g++, whose -Wconversion leaves out sign conversions; clang's does not.
# The page's host, its calls and its exchanges with the page's script compile only with
# emscripten, so they have no native compile commands.
git ls-files -z -- 'src/*.cpp' ':!src/web/web_host.cpp' ':!src/web/page_calls.cpp' \
  ':!src/web/web_main.cpp' ':!src/web/page_exchange.cpp' ':!src/web/page_recovery.cpp' \
  ':!src/web/page_screen.cpp' |
  xargs -0 -n 4 -P "$(nproc)" "$tidy" -p "$build" --quiet --extra-arg=-Wno-sign-conversion \
    --warnings-as-errors='*' 2>/dev/null
echo "lint: clean"
