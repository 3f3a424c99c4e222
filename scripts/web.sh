#!/usr/bin/env bash
# Builds the editor's page with emscripten and serves it on this machine, printing the address.
#   bash scripts/web.sh            build, then serve until Ctrl+C
#   bash scripts/web.sh --build    build only (the page lands in build/web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --web
# The page's GIF encoder (and the browser test's driver) from the npm registry, as locked.
if [ ! -d web/node_modules/gifenc ] || [ web/package-lock.json -nt web/node_modules ]; then
  (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
cmake --preset web >/dev/null
cmake --build --preset web
[ "${1:-}" = "--build" ] && exit 0
exec python3 web/serve.py build/web/site
