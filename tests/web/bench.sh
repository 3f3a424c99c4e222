#!/usr/bin/env bash
# The page against a bare canvas in headless Chromium (not part of CTest: it measures, it does
# not test): builds the page, then runs tests/web/bench.mjs, which prints the figures and fails
# when the page misses its bounds.
#   bash tests/web/bench.sh [--clicks N] [--loads N] [--rest MS]
set -euo pipefail
cd "$(dirname "$0")/../.."
export PUPPETEER_SKIP_DOWNLOAD=1
bash scripts/web.sh --build >/dev/null
VGASPRITE_SITE=build/web/site node tests/web/bench.mjs "$@"
