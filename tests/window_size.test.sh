#!/usr/bin/env bash
# The window's smallest size under a real window manager: asked to shrink below 640 x 480, the
# window stays at 640 x 480 or more, and at every size it shows the canvas at a whole-number
# scale with black bars, pixel for pixel the script host's screen for the same input.
#
#   bash tests/window_size.test.sh PATH/TO/vgasprite
#
# Needs Xvfb, openbox, xev, xdotool, xwd, xwininfo, xprop and python3 (scripts/deps.sh installs
# them). Stops only the processes it started, by their ids. With VGASPRITE_E2E_KEEP=1 the
# pictures stay in the temporary folder it names at the end.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
# shellcheck source=tests/support/xserver.sh
source "$(dirname "$0")/support/xserver.sh"
x_begin window_size
need_tools Xvfb openbox xev xdotool xwd xwininfo xprop python3
[ -n "${VGASPRITE_E2E_KEEP:-}" ] && keep_work=1
# A state folder of its own: copies other tests' sessions kept would make the window start with
# the notice of recoverable work in its info panel.
export XDG_STATE_HOME="$work/state"

# The window's picture against a canvas dump: the largest whole scale that fits, never below 1,
# centred, black around it; the part outside a window smaller than the canvas is cut.
write_picture_module
cat >"$work/compare.py" <<'PY'
import sys

from xwd import PALETTE, read_xwd, write_png

width, height, rows = read_xwd(sys.argv[1])
dump = open(sys.argv[2], 'rb').read()
cw, ch = 640, 480
scale = max(1, min(width // cw, height // ch))
ox, oy = (width - cw * scale) // 2, (height - ch * scale) // 2
wrong = 0
first = None
for y in range(height):
    for x in range(width):
        cx, cy = (x - ox) // scale, (y - oy) // scale
        inside = 0 <= x - ox < cw * scale and 0 <= y - oy < ch * scale
        expected = PALETTE[dump[cy * cw + cx]] if inside else (0, 0, 0)
        if rows[y][x] != expected:
            wrong += 1
            first = first or (x, y, rows[y][x], expected)
write_png(sys.argv[3], width, height, rows)
if wrong:
    print('%d of %d pixels differ from the canvas at scale %d, offset (%d, %d); first %s'
          % (wrong, width * height, scale, ox, oy, first))
    sys.exit(1)
print('%d x %d: the canvas at scale %d, offset (%d, %d), black around it' % (width, height, scale, ox, oy))
PY

# --- the virtual X server and the window manager --------------------------------------------
start_x_server 1600x1200
start_window_manager

# --- the editor, and the script host's screen for the same pointer position ---------------
# German, as the script host's screen is, whatever the locale would choose.
start_editor "$work/window" --lang de
mkdir -p "$work/script"

# Where the pointer was when the window opened is unknown: a visit to grid cell (15, 15) leaves a
# known coordinate readout, and the pointer then rests off the grid at (200, 460).
printf 'mouse 180 180\npass 3\nmouse 200 460\npass 3\ndump rest.raw\n' >"$work/script.txt"
(cd "$work/script" && timeout 60 "$vgasprite" --script "$work/script.txt") 2>"$work/script.err" ||
  fail "the script host failed: $(cat "$work/script.err")"

# Asks the window manager for a size and waits until the window has settled on one.
resize() {  # width height
  xdotool windowsize "$window" "$1" "$2" 2>/dev/null || true
  local last="" now
  for _ in $(seq 40); do
    sleep 0.1
    now=$(geometry)
    [ "$now" = "$last" ] && break
    last=$now
  done
}

# Puts the pointer on canvas pixel (x, y) at the window's present scale and offset.
point() {  # width height x y
  local scale=$(( $1 / 640 < $2 / 480 ? $1 / 640 : $2 / 480 ))
  [ "$scale" -ge 1 ] || scale=1
  local ox=$(( ($1 - 640 * scale) / 2 )) oy=$(( ($2 - 480 * scale) / 2 ))
  xdotool mousemove --window "$window" $((ox + $3 * scale + scale / 2)) $((oy + $4 * scale + scale / 2))
  sleep 0.2
}

expect_picture() {  # name
  local name="$1"
  await_picture "$name" \
    python3 "$work/compare.py" "$work/$name.xwd" "$work/script/rest.raw" "$work/$name.png" ||
    fail "the window's picture '$name' is not the canvas at a whole scale (see $work/$name.png)"
}

# Sizes the window manager is asked for: below the smallest in both directions, in one, a size
# with bars at scale 1, then scale 2 with bars, then below again.
for size in "400 300" "900 200" "700 520" "1400 1000" "639 479" "320 240"; do
  read -r want_w want_h <<<"$size"
  resize "$want_w" "$want_h"
  read -r width height < <(geometry)
  [ "$width" -ge 640 ] && [ "$height" -ge 480 ] ||
    fail "asked for $want_w x $want_h, the window is $width x $height, below 640 x 480"
  point "$width" "$height" 180 180
  point "$width" "$height" 200 460
  expect_picture "size-${want_w}x${want_h}"
  echo "asked for $want_w x $want_h: the window is $width x $height"
done

xdotool windowfocus "$window" 2>/dev/null || true
xdotool key Escape
wait_editor_end Esc
[ "$ended_status" -eq 0 ] || fail "after Esc the status is $ended_status, expected 0"
echo "window_size: all passed"
