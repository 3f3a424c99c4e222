#!/usr/bin/env bash
# The release files as a user gets them: builds them with scripts/package.sh, runs lintian on the
# package, unpacks it into an empty folder with dpkg-deb -x, runs the unpacked binary there
# (--version, an import, exports and the import back), checks the unpacked files against
# tests/package/installed-files.txt and what the desktop and software centres read, and looks
# into the page's tarball.
#   bash tests/package/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/package
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "package: FAIL: $*"
  failures=$((failures + 1))
}

version=$(sed -n 's/^project(vgasprite VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if ! bash scripts/package.sh >"$work/package.log" 2>&1; then
  tail -n 60 "$work/package.log"
  echo "package: FAIL: scripts/package.sh failed"
  exit 1
fi
deb_version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb=build/pkg/vgasprite_${deb_version}_$arch.deb
page=build/pkg/vgasprite-web-$version.tar.gz
[ -f "$deb" ] || { echo "package: FAIL: no $deb"; exit 1; }

# The package and its debug symbols, as listed in the .changes file.
echo "lintian:"
# lintian leaves cache files in TMPDIR: here they go with the scratch folder.
TMPDIR=$work lintian --fail-on error,warning --info "build/pkg/vgasprite_${deb_version}_$arch.changes" ||
  fail "lintian reports errors or warnings"

# The runtime dependencies are the libraries the binary links, found by dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libx11-6 libpng16-16 libgif7; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root=$work/root
mkdir "$root"
dpkg-deb -x "$deb" "$root"
(cd "$root" && find . -mindepth 1 ! -type d | sed 's|^\./|/|' | LC_ALL=C sort) >"$work/files"
diff -u "$here/installed-files.txt" "$work/files" || fail "the installed files differ from $here/installed-files.txt"

# The unpacked binary, with no display and its state inside the scratch folder.
export HOME=$work/home XDG_STATE_HOME=$work/state
run() {  # ARGS...: the unpacked vgasprite, its output in $work/out and $work/err
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none "$root/usr/bin/vgasprite" "$@" \
    >"$work/out" 2>"$work/err" || fail "vgasprite $*: status $? ($(cat "$work/err"))"
}
run --version
[ "$(cat "$work/out")" = "vgasprite $version" ] || fail "--version: $(cat "$work/out")"
run import "$here/ball.png" -o "$work/ball.qba"
[ "$(head -c 1 "$work/ball.qba" | od -An -tx1 | tr -d ' ')" = fd ] || fail "import wrote no sprite"
[ "$(stat -c %s "$work/ball.qba")" = 12007 ] || fail "import: the sprite is not 12007 bytes"
run export "$work/ball.qba" -o "$work/ball.gif" --frames 2-7 --delay 8
[ "$(head -c 6 "$work/ball.gif")" = GIF89a ] || fail "export wrote no GIF"
run export "$work/ball.qba" -o "$work/strip.png"
run import "$work/strip.png" -o "$work/again.qba"
cmp -s "$work/ball.qba" "$work/again.qba" || fail "export then import changed the sprite"

# What menus, file managers and software centres read.
desktop-file-validate "$root/usr/share/applications/vgasprite.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/"*.metainfo.xml >"$work/appstream" ||
  { cat "$work/appstream"; fail "AppStream metainfo"; }
grep -q 'application/x-qba-sprite' "$root/usr/share/mime/packages/vgasprite.xml" || fail "MIME type"
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/vgasprite.png
  # Width and height are the PNG header's two big-endian words after "IHDR".
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width x $height" = "$size x $size" ] || fail "icon ${size}x$size is $width x $height"
done
zcat "$root/usr/share/man/man1/vgasprite.1.gz" | grep -q '^\.TH VGASPRITE 1' || fail "man page"
grep -q 'CC-BY-SA-4.0' "$root/usr/share/doc/vgasprite/copyright" || fail "copyright names no CC BY-SA 4.0"

# The page: its static files in one folder named after the version, with a README.
[ -f "$page" ] || fail "no $page"
tar -tzf "$page" | LC_ALL=C sort >"$work/page"
for f in index.html vgasprite.js page.js page.css README LICENSE; do
  grep -qx "vgasprite-web-$version/$f" "$work/page" || fail "$page lacks $f"
done
grep -qv "^vgasprite-web-$version/" "$work/page" && fail "$page has files outside its folder"

if [ "$failures" -eq 0 ]; then
  echo "package: 1 passed, 0 failed"
else
  echo "package: 0 passed, 1 failed ($failures checks)"
  exit 1
fi
