#!/usr/bin/env bash
# Builds vgasprite (release) and starts the editor; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/vgasprite "$@"
