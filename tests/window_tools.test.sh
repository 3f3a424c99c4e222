#!/usr/bin/env bash
# Comfort mode's tools in a real window, with real pointer and key events from xdotool, against
# the script host doing the same: the fill (f), the middle button's and Alt+left's colour pick,
# the live shape, the onion skin (o), Ctrl+S (no file yet: it asks; then without a prompt),
# Ctrl+E. The window's picture is compared with the script host's canvas at the live shape and
# at the onion skin, and the files Ctrl+S and Ctrl+E wrote byte for byte.
#
#   bash tests/window_tools.test.sh PATH/TO/vgasprite
#
# Needs Xvfb, xdotool, xwd and python3 (scripts/deps.sh installs them). With VGASPRITE_SHOTS=DIR
# the window's pictures of each tool are also written there as PNG files.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
# shellcheck source=tests/support/xserver.sh
source "$(dirname "$0")/support/xserver.sh"
x_begin window_tools
need_tools Xvfb xdotool xwd xwininfo python3
export XDG_STATE_HOME="$work/state"

write_picture_module
cat >"$work/compare.py" <<'PY'
import sys

from xwd import PALETTE, read_xwd, write_png

def main(xwd_path, dump_path, png_path):
    """The window at scale 2 without bars shows the dumped 640 x 480 canvas."""
    width, height, rows = read_xwd(xwd_path)
    dump = open(dump_path, 'rb').read()
    if png_path:
        write_png(png_path, width, height, rows)
    for y in range(480):
        for x in range(640):
            if rows[2 * y][2 * x] != PALETTE[dump[y * 640 + x]]:
                print('canvas (%d, %d): window %s, script host %s' %
                      (x, y, rows[2 * y][2 * x], PALETTE[dump[y * 640 + x]]))
                return 1
    print('the window shows the script host\'s canvas')
    return 0

sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else ''))
PY

start_x_server 1600x1200
start_editor "$work/window" --lang en
read -r width height < <(geometry)
[ "$width" = 1280 ] && [ "$height" = 960 ] || fail "the window is ${width} x ${height}, not 1280 x 960"
xdotool windowfocus "$window" 2>/dev/null || true

settle() { sleep 0.25; }
to() { xdotool mousemove --window "$window" $(($1 * 2 + 1)) $(($2 * 2 + 1)); settle; }
press() { xdotool mousedown "$1"; settle; xdotool mouseup "$1"; settle; }

# The same actions for the script host, one line of the table each:
#   at X Y | click X Y BUTTON | altclick X Y | key NAME | type TEXT | dump NAME
script=$work/script.txt
printf 'mode comfort\nlang en\n' >"$script"
act() {
  case $1 in
    at)
      to "$2" "$3"
      printf 'mouse %d %d\npass 3\n' "$2" "$3" >>"$script" ;;
    click)
      to "$2" "$3"
      case $4 in left) b=1 ;; middle) b=2 ;; right) b=3 ;; esac
      press "$b"
      printf 'mouse %d %d %s\npass 3\nmouse %d %d\npass 3\n' "$2" "$3" "$4" "$2" "$3" >>"$script" ;;
    altclick)
      to "$2" "$3"
      xdotool keydown alt; settle; press 1; xdotool keyup alt; settle
      printf 'mouse %d %d left alt\npass 3\nmouse %d %d\npass 3\n' "$2" "$3" "$2" "$3" >>"$script" ;;
    key)
      xdotool key "$2"; settle
      printf 'key %s\npass 3\n' "$(echo "$2" | tr 'A-Z' 'a-z' | sed 's/return/enter/')" >>"$script" ;;
    type)
      xdotool type --delay 30 "$2"; settle; xdotool key Return; settle
      printf 'type %s\npass 3\n' "$2" >>"$script" ;;
    dump)
      capture "$work/$2.xwd"
      printf 'dump %s.raw\n' "$2" >>"$script" ;;
  esac
}

act at 180 180
act at 200 460
act click 36 36 left                   # cell (3, 3) in 15
act click 395 140 left                 # colour 4 from the palette
act click 60 60 left                   # cell (5, 5) in 4
act click 395 100 left                 # colour 2
act key f                              # the fill tool
act click 60 60 left                   # fills (5, 5) alone with 2
act dump fill
act click 390 300 left                 # the point tool: the fill tool ends
act click 36 36 middle                 # picks 15 from (3, 3)
act click 84 84 left                   # (7, 7) in 15
act altclick 60 60                     # Alt+left picks 2 from (5, 5)
act click 96 96 right                  # (8, 8) erased to 0
act dump pick
act click 415 300 left                 # the line tool
act click 144 144 left                 # anchored at (12, 12)
act at 240 192                         # the live line to (20, 16)
act dump live
act click 240 192 right                # completed
act click 64 400 left                  # frame 2
act key o                              # its onion skin: frame 1 faintly
act dump onion
act click 32 400 left                  # back to frame 1
act at 200 460
act key ctrl+s                         # no file yet: the prompt
act type tools
act click 180 36 left                  # one more cell, and the line anchored there
act key ctrl+s                         # written without a prompt
act dump saved
act key ctrl+e
act dump exported
printf 'key esc\npass\nkey esc\npass\n' >>"$script"

mkdir "$work/script"
(cd "$work/script" && timeout 60 "$vgasprite" --script "$script") 2>"$work/script.err" ||
  fail "the script host failed: $(cat "$work/script.err")"
shots=${VGASPRITE_SHOTS:-}
[ -n "$shots" ] && mkdir -p "$shots"
for name in fill pick live onion saved exported; do
  # The first capture was taken when the action had settled; later ones if the window lags.
  cp "$work/$name.xwd" "$work/$name.first.xwd"
  shot=""
  [ -n "$shots" ] && shot="$shots/window-$name.png"
  if ! (cd "$work" && python3 compare.py "$name.first.xwd" "script/$name.raw" "$shot") >"$work/$name.cmp"; then
    cat "$work/$name.cmp" >&2
    fail "the window's picture '$name' differs from the script host's"
  fi
  echo "$name: $(cat "$work/$name.cmp")"
done

# The first Esc drops the line's anchor, the second ends the editor.
xdotool key Escape; settle
kill -0 "$editor_pid" 2>/dev/null || fail "Esc with a shape anchored ended the editor"
xdotool key Escape
wait_editor_end "Esc"
for file in tools.qba tools.gif tools.png; do
  [ -f "$work/window/$file" ] || fail "the window wrote no $file ($(ls "$work/window"))"
  cmp "$work/window/$file" "$work/script/$file" >/dev/null ||
    fail "the window's $file differs from the script host's"
done
echo "Ctrl+S and Ctrl+E wrote tools.qba, tools.gif and tools.png, the same bytes as the script host's"
echo "window_tools: all passed"
