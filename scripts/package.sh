#!/usr/bin/env bash
# Makes the release files in build/pkg: the Debian package, built the Debian way from debian/
# (dpkg-buildpackage, which also runs the tests), checked by lintian, and the page as a tarball
# of static files for any web server.
#   bash scripts/package.sh
# Installs what it lacks (apt-get, through sudo when not root). dpkg-buildpackage writes beside
# the source folder, so the build runs in a copy in a temporary folder, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# appstream and desktop-file-utils check what software centres and menus read (tests/package).
tools=(build-essential debhelper devscripts lintian appstream desktop-file-utils)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  echo "Installing the build dependencies of debian/control"
  $sudo apt-get update -qq
  $sudo apt-get build-dep -y --no-install-recommends ./
fi

# One version: the project's, with the Debian revision of debian/changelog.
version=$(sed -n 's/^project(vgasprite VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb_version=$(dpkg-parsechangelog -S Version)
if [ "${deb_version%-*}" != "$version" ]; then
  echo "package: debian/changelog is at $deb_version, the project at $version" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
out=$root/build/pkg
mkdir -p "$out"
rm -f "$out"/vgasprite_* "$out"/vgasprite-dbgsym_* "$out"/vgasprite-web-*

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_dir=$work/vgasprite-$version
mkdir "$source_dir"
# The files of the checkout, uncommitted changes included, without its build folders.
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --no-recursion |
    tar -xf - -C "$source_dir"
else
  tar -cf - --exclude=./build --exclude=./web/node_modules . | tar -xf - -C "$source_dir"
fi
# The build's tests make their scratch folders in TMPDIR: these go with the temporary folder too.
# It is open like /tmp, since a test works in it as an unprivileged user.
mkdir "$work/tmp"
chmod 0755 "$work"
chmod 1777 "$work/tmp"
(cd "$source_dir" && TMPDIR=$work/tmp dpkg-buildpackage -us -uc -b -Jauto)
changes=vgasprite_${deb_version}_${arch}.changes
mv "$work"/*.deb "$work"/*.buildinfo "$work/$changes" "$out/"
echo "lintian:"
# lintian leaves cache files in TMPDIR: here they go with the temporary folder.
TMPDIR=$work lintian --fail-on error,warning --info "$out/$changes"

# The page: its static files and a README, in one folder named after the version.
bash scripts/web.sh --build
page=$work/vgasprite-web-$version
mkdir "$page"
cp -r build/web/site/. "$page/"
cp data/screenshots/editor.png "$page/screenshot.png"
cp LICENSE "$page/"
cat >"$page/README" <<EOF
vgasprite $version: the editor in a browser tab

These are the static files of the page. Any web server can serve this folder as it is (for a
try on this machine: python3 -m http.server --directory . 8000, then open
http://localhost:8000/), or open index.html from the folder. Saved sprites stay in the
browser's storage. screenshot.png shows the editor, for pages and software centres.

vgasprite is under the MIT licence. Its display font, built into vgasprite.js as a glyph
table, comes from Px_IBM_VGA8.ttf (VileR's Ultimate Oldschool PC Font Pack, as in Debian's
fonts-pc) and is licensed under CC BY-SA 4.0
(https://creativecommons.org/licenses/by-sa/4.0/). LICENSE holds the MIT licence.
EOF
stamp=$(dpkg-parsechangelog -S Timestamp)
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
  -cf - "vgasprite-web-$version" | gzip -9n >"$out/vgasprite-web-$version.tar.gz"

echo "package: $out/vgasprite_${deb_version}_${arch}.deb and $out/vgasprite-web-$version.tar.gz"
