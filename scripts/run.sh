#!/usr/bin/env bash
# Builds vgasprite (release) and starts the editor; arguments go to the program.
# The program runs in the folder this was started from, so relative file names mean what they
# say; the build's own output goes to standard error, leaving standard output to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" >&2
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target vgasprite >&2)
exec "$root/build/release/vgasprite" "$@"
