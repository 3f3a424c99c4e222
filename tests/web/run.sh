#!/usr/bin/env bash
# The page in a real browser: builds the page (scripts/web.sh --build installs emscripten,
# Chromium and the locked npm packages), tests the server that scripts/web.sh runs, then drives
# Debian's Chromium headless against the script host of a native build.
#   bash tests/web/run.sh [PATH/TO/vgasprite]
set -euo pipefail
cd "$(dirname "$0")/../.."
export PUPPETEER_SKIP_DOWNLOAD=1
binary=${1:-build/release/vgasprite}
if [ ! -x "$binary" ]; then
  bash scripts/deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target vgasprite
fi
bash scripts/web.sh --build
python3 tests/web/serve_test.py
VGASPRITE_BINARY="$binary" VGASPRITE_SITE=build/web/site node --test tests/web/
