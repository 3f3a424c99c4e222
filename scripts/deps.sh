#!/usr/bin/env bash
# Installs the Debian packages vgasprite needs for building, testing and running, if missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev fonts-pc libpng-dev libgif-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev
  xvfb xauth xdotool x11-utils x11-apps openbox python3 desktop-file-utils shared-mime-info
)
for option in "$@"; do
  case "$option" in
    --with-fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --with-lint) packages+=(clang-format-14 clang-tidy-14) ;;
    # Established pixel editors that bench/window.sh measures against; for the benchmark only.
    --with-peers) packages+=(mtpaint grafx2) ;;
    # The page: emscripten (its optimizer needs acorn), Chromium for the browser test, npm.
    --web)
      packages+=(emscripten node-acorn chromium python3)
      command -v npm >/dev/null || packages+=(npm)
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
