#!/usr/bin/env bash
# Formatting: every C++ file of the tree as the committed .clang-format writes it, so that a
# change that would fail the lint fails the tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ] || ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "format: no clang-format or no git checkout here; skipped"
  exit 0
fi
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' |
  xargs -0 "$format" --dry-run --Werror
echo "format: clean"
