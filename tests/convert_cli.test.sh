# The command-line conventions of vgasprite and what `cmake --install` puts where.
# Usage: bash convert_cli.test.sh path/to/vgasprite
set -uo pipefail
binary=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME EXPECTED-STATUS ARGS...: keeps stdout and stderr in $work/out and $work/err.
run() {
  local name=$1 expected=$2
  shift 2
  # No display at all: none of these may need a window.
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none XDG_STATE_HOME="${XDG_STATE_HOME:-$work/state}" "$binary" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected ($(cat "$work/err"))"
}

run "--help" 0 --help
grep -q "export" "$work/out" || fail "--help does not list export on standard output"
[ -s "$work/err" ] && fail "--help wrote to standard error"
run "--version" 0 --version
grep -qE '^vgasprite [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version: $(cat "$work/out")"
run "export --help" 0 export --help
grep -q -- "--frames" "$work/out" || fail "export --help does not show --frames"
run "import --help" 0 import --help
grep -q -- "--output" "$work/out" || fail "import --help does not show --output"
run "unknown option" 64 --no-such-option
[ -s "$work/out" ] && fail "a usage error wrote to standard output"
[ -s "$work/err" ] || fail "a usage error said nothing on standard error"
run "export without input" 64 export -o "$work/x.png"
# Every usage error, the option parser's own included, is one line naming the program and the
# command it belongs to.
for args in "--no-such-option" "--rate 0" "a.qba b.qba" "export --scale 0 x.qba -o x.png" \
            "export x.qba" "import --bogus" "export --frames 0 x.qba -o x.png"; do
  # shellcheck disable=SC2086
  run "usage error: $args" 64 $args
  command=${args%% *}
  case "$command" in export | import) prefix="vgasprite $command: " ;; *) prefix="vgasprite: " ;; esac
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$args: not one line: $(cat "$work/err")"
  [[ "$(cat "$work/err")" == "$prefix"* ]] || fail "$args: does not start with '$prefix': $(cat "$work/err")"
done

# An empty sprite as the editor saves it, exported both ways and imported back, no window.
{ printf '\375\000\000\066\000\340\056'; head -c 12000 /dev/zero; } >"$work/s.qba"
run "export png" 0 export "$work/s.qba" -o "$work/s.png" --scale 2
run "import" 0 import "$work/s.png" -o "$work/imported.qba"
[ "$(stat -c %s "$work/imported.qba" 2>/dev/null)" = 12007 ] || fail "import did not write 12007 bytes"
run "export gif" 0 export "$work/s.qba" -o "$work/s.gif" --frames 2-4 --delay 5 --transparent
head -c 6 "$work/s.gif" | grep -q GIF89a || fail "the GIF is not GIF89a"
run "export again" 0 export "$work/imported.qba" -o "$work/i.png" --scale 3
run "round trip" 0 import "$work/i.png" -o "$work/back.qba"
cmp -s "$work/imported.qba" "$work/back.qba" || fail "export then import changed the sprite"
echo old >"$work/old.gif"
run "replace" 0 export "$work/s.qba" -o "$work/old.gif"
head -c 6 "$work/old.gif" | grep -q GIF89a || fail "an existing output was not replaced"
leftovers=$(find "$work" -name '.*' -type f | wc -l)
[ "$leftovers" -eq 0 ] || fail "temporary files left behind"

# The recovery copy through the script host: painted and quit with Esc, then unchanged.
printf 'mouse 12 12 left\npass 3\nmouse 300 300\npass\nkey esc\npass 2\n' >"$work/paint.script"
printf 'mouse 300 300\npass 2\nkey esc\npass 2\n' >"$work/idle.script"
XDG_STATE_HOME="$work/state" run "painted session" 0 --script "$work/paint.script"
copy=$(ls "$work"/state/vgasprite/recovered/*.qba 2>/dev/null | head -n 1)
[ "$(stat -c %s "$copy" 2>/dev/null)" = 12007 ] || fail "no recovery copy after painting"
[ "$(cat "$work/err")" = "vgasprite: unsaved frames kept in $copy; get them back with: vgasprite --recover $(basename "$copy" .qba)" ] ||
  fail "recovery message: $(cat "$work/err")"
rm -rf "$work/state"
XDG_STATE_HOME="$work/state" run "idle session" 0 --script "$work/idle.script"
[ -e "$work/state" ] && fail "a recovery copy was written with nothing changed"
[ -s "$work/err" ] && fail "idle session wrote: $(cat "$work/err")"

# Install into a scratch prefix from the build tree the binary belongs to.
build=$(dirname "$binary")
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
if [ -f "$build/CMakeCache.txt" ]; then
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
  for f in bin/vgasprite share/vgasprite/marvol.hlp share/vgasprite/comfort-en.hlp \
           share/vgasprite/comfort-de.hlp share/man/man1/vgasprite.1 \
           share/applications/vgasprite.desktop share/icons/hicolor/scalable/apps/vgasprite.svg \
           share/mime/packages/vgasprite.xml; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
  done
  # The desktop entry opens a file and names the type; the type's globs and magic reach the
  # database the install updates.
  grep -qx 'Exec=vgasprite %f' "$prefix/share/applications/vgasprite.desktop" || fail "Exec has no %f"
  grep -qx 'MimeType=application/x-qba-sprite;' "$prefix/share/applications/vgasprite.desktop" ||
    fail "the desktop entry names no MIME type"
  if command -v update-mime-database >/dev/null; then
    for glob in '*.qba' '*.QBA'; do
      grep -qF "application/x-qba-sprite:$glob" "$prefix/share/mime/globs2" ||
        fail "the MIME database has no glob $glob"
    done
    grep -q 'application/x-qba-sprite' "$prefix/share/mime/magic" || fail "the MIME database has no magic"
    grep -q 'application/x-qba-sprite' "$prefix/share/applications/mimeinfo.cache" ||
      fail "the desktop database does not offer vgasprite for the type"
  else
    fail "update-mime-database is missing (scripts/deps.sh installs shared-mime-info)"
  fi
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/vgasprite.desktop" || fail "desktop file"
  else
    fail "desktop-file-validate is missing (scripts/deps.sh installs desktop-file-utils)"
  fi
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/vgasprite.1" 2>&1)
    [ -z "$warnings" ] || fail "man page warnings: $warnings"
  fi
  "$prefix/bin/vgasprite" --version >/dev/null || fail "the installed binary does not run"
else
  fail "no build tree found above $binary"
fi

[ "$failures" -eq 0 ] && echo "all passed"
exit "$((failures > 0))"
