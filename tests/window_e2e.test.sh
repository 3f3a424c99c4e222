#!/usr/bin/env bash
# The editor in a real window: a virtual X server, real pointer and key events from xdotool, and
# the result compared with the script host doing the same things: the saved sprite file byte for
# byte, and the window's picture pixel for pixel through the whole-number scale and the black
# letterbox. Also: the close button and the missing display. It runs in one of the two modes:
# classic (the window with --classic, the script as it is) or comfort (the window's default, the
# script with "mode comfort", both in English); comfort mode adds single clicks on flip, a shift arrow and "+",
# Neu, and Ctrl+Z, which act once where classic mode would act in every pass.
#
#   bash tests/window_e2e.test.sh PATH/TO/vgasprite [classic|comfort]
#
# Needs Xvfb, xdotool, xwd and python3 (scripts/deps.sh installs them). Stops only the processes
# it started, by their ids. With VGASPRITE_E2E_KEEP=1 the pictures and logs stay in the temporary
# folder it names at the end.
set -euo pipefail

[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: bash $0 PATH/TO/vgasprite [classic|comfort]" >&2; exit 2; }
vgasprite=$(realpath "$1")
mode=${2:-comfort}
case "$mode" in
  classic) window_options=(--classic); script_options=(); script_mode="" ;;
  # In English on both sides, whatever the locale would choose for the window.
  comfort) window_options=(--lang en); script_options=(--lang en); script_mode="mode comfort" ;;
  *) echo "window_e2e: the mode is classic or comfort, not '$mode'" >&2; exit 2 ;;
esac
# shellcheck source=tests/support/xserver.sh
source "$(dirname "$0")/support/xserver.sh"
x_begin window_e2e
need_tools Xvfb xdotool xwd xwininfo python3
[ -n "${VGASPRITE_E2E_KEEP:-}" ] && keep_work=1
# A state folder of its own: copies other tests' sessions kept would make the window start with
# the notice of recoverable work in its info panel.
export XDG_STATE_HOME="$work/state"

# --- helpers in Python: the X window's picture against a canvas dump, and the close button ---
write_picture_module
cat >"$work/xhelp.py" <<'PY'
import os, socket, struct, sys

from xwd import PALETTE, read_xwd, write_png

def compare(xwd_path, dump_path, out_prefix):
    """The window shows the dumped 640 x 480 canvas at the largest whole scale, centred, with
    black bars, every canvas pixel as one uniform square."""
    width, height, rows = read_xwd(xwd_path)
    dump = open(dump_path, 'rb').read()
    cw, ch = 640, 480
    if len(dump) != cw * ch:
        sys.exit('dump: %d bytes, expected %d' % (len(dump), cw * ch))
    scale = min(width // cw, height // ch)
    if scale < 1:
        sys.exit('window %dx%d is smaller than the canvas' % (width, height))
    ox, oy = (width - cw * scale) // 2, (height - ch * scale) // 2
    expected = [[(0, 0, 0)] * width for _ in range(height)]
    for y in range(ch):
        for x in range(cw):
            colour = PALETTE[dump[y * cw + x]]
            for dy in range(scale):
                line = expected[oy + y * scale + dy]
                for dx in range(scale):
                    line[ox + x * scale + dx] = colour
    wrong = [(x, y) for y in range(height) for x in range(width) if rows[y][x] != expected[y][x]]
    if wrong or os.environ.get('VGASPRITE_E2E_KEEP'):
        write_png(out_prefix + '-window.png', width, height, rows)
        write_png(out_prefix + '-expected.png', width, height, expected)
    if not wrong:
        print('window %dx%d shows the canvas at scale %d, offset (%d, %d)' % (width, height, scale, ox, oy))
        return 0
    x, y = wrong[0]
    print('%d of %d window pixels differ; first at window (%d, %d) = canvas (%d, %d): window %s, '
          'expected %s (scale %d, offset %d, %d)' % (len(wrong), width * height, x, y,
          (x - ox) // scale, (y - oy) // scale, rows[y][x], expected[y][x], scale, ox, oy))
    return 1

def cursor_shown(display):
    """Whether the X server's current cursor has a pixel that is not transparent (XFixes)."""
    import ctypes
    class CursorImage(ctypes.Structure):
        _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort),
                    ('height', ctypes.c_ushort), ('xhot', ctypes.c_ushort),
                    ('yhot', ctypes.c_ushort), ('serial', ctypes.c_ulong),
                    ('pixels', ctypes.POINTER(ctypes.c_ulong)), ('atom', ctypes.c_ulong),
                    ('name', ctypes.c_char_p)]
    x11 = ctypes.CDLL('libX11.so.6')
    fixes = ctypes.CDLL('libXfixes.so.3')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay((':%d' % display).encode())
    if not dpy:
        sys.exit('cannot open display :%d' % display)
    image = fixes.XFixesGetCursorImage(dpy)
    if not image:
        sys.exit('no cursor image from XFixes')
    c = image.contents
    return any(c.pixels[i] >> 24 for i in range(c.width * c.height))

def recv_exactly(s, n):
    data = b''
    while len(data) < n:
        part = s.recv(n - len(data))
        if not part:
            sys.exit('X server closed the connection')
        data += part
    return data

def close_window(display, window):
    """What a window manager does on a click of the close button: WM_DELETE_WINDOW."""
    # The abstract socket first, as Xlib connects: a server started beside this one can take
    # away the socket's path.
    try:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect('\0/tmp/.X11-unix/X%d' % display)
    except OSError:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect('/tmp/.X11-unix/X%d' % display)
    s.sendall(struct.pack('<BxHHHHxx', 0x6c, 11, 0, 0, 0))
    head = recv_exactly(s, 8)
    recv_exactly(s, struct.unpack('<H', head[6:8])[0] * 4)
    if head[0] != 1:
        sys.exit('X server refused the connection')
    def intern(name):
        n = name.encode()
        pad = b'\0' * (-len(n) % 4)
        s.sendall(struct.pack('<BBHHxx', 16, 0, 2 + (len(n) + len(pad)) // 4, len(n)) + n + pad)
        reply = recv_exactly(s, 32)
        if reply[0] != 1:
            sys.exit('InternAtom failed')
        return struct.unpack('<I', reply[8:12])[0]
    protocols, delete = intern('WM_PROTOCOLS'), intern('WM_DELETE_WINDOW')
    event = struct.pack('<BBHII5I', 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
    s.sendall(struct.pack('<BBHII', 25, 0, 11, window, 0) + event)
    s.sendall(struct.pack('<BxH', 43, 1))  # GetInputFocus: a round trip, so the event is out
    while True:
        message = recv_exactly(s, 32)
        if message[0] == 0:
            sys.exit('SendEvent to window %d failed: X error %d' % (window, message[1]))
        if message[0] == 1:
            recv_exactly(s, struct.unpack('<I', message[4:8])[0] * 4)
            return
        # anything else is an event: not asked for, passed over

if __name__ == '__main__':
    if sys.argv[1] == 'compare':
        sys.exit(compare(sys.argv[2], sys.argv[3], sys.argv[4]))
    if sys.argv[1] == 'cursor':
        sys.exit(0 if cursor_shown(int(sys.argv[2])) else 1)
    if sys.argv[1] == 'close':
        close_window(int(sys.argv[2]), int(sys.argv[3]))
PY

# --- no display: one clear line, status 1 -----------------------------------------------------
mkdir "$work/nodisplay"
set +e
(cd "$work/nodisplay" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vgasprite") \
  >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "without a display the status is $status, expected 1"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display: not one line on stderr: $(cat "$work/nodisplay.err")"
grep -q -- '--script' "$work/nodisplay.err" || fail "without a display the message does not point to --script"
grep -qi 'display' "$work/nodisplay.err" || fail "without a display the message does not say so"
[ ! -s "$work/nodisplay.out" ] || fail "without a display something went to standard output"
echo "no display: $(cat "$work/nodisplay.err")"

# --- the virtual X server -----------------------------------------------------------------------
start_x_server 1600x1200

# --- the window: size, then a session driven like a user --------------------------------------
start_editor "$work/window" ${window_options[@]+"${window_options[@]}"}
read -r width height < <(geometry)
[ "$width" = 1280 ] && [ "$height" = 960 ] ||
  fail "on a 1600 x 1200 desktop the window is ${width} x ${height}, expected 1280 x 960 (scale 2)"
echo "window opens at 1280 x 960 on a 1600 x 1200 desktop"

# Bars on every side from here on: the canvas stays at scale 2, 60 and 20 pixels in.
xdotool windowmove "$window" 0 0 windowsize "$window" 1400 1000
for _ in $(seq 100); do
  read -r width height < <(geometry)
  [ "$width" = 1400 ] && [ "$height" = 1000 ] && break
  sleep 0.05
done
[ "$width" = 1400 ] && [ "$height" = 1000 ] || fail "the window did not take the size 1400 x 1000"
scale=2; offset_x=60; offset_y=20
xdotool windowfocus "$window" 2>/dev/null || true

settle() { sleep 0.25; }  # many passes at the window's rate
# The pointer onto canvas pixel (x, y): the middle of its square in the window.
to() { xdotool mousemove --window "$window" $((offset_x + $1 * scale + scale / 2)) $((offset_y + $2 * scale + scale / 2)); settle; }
hold() { xdotool mousedown "$1"; settle; xdotool mouseup "$1"; settle; }

# Where the pointer was before is now unknown (the window opened under it, then moved): a visit
# to cell (15, 15) leaves a known coordinate readout, and the pointer rests off the grid.
to 180 180
to 200 460

# The script host gets the same actions; a held button lasts a few passes there too.
cat >"$work/script.txt" <<EOF
$script_mode
mouse 180 180
pass 3
mouse 200 460
pass 3
dump start.raw
EOF

expect_picture() {  # name dump: the window shows the dumped canvas (retried while it catches up)
  local name="$1" dump="$2"
  await_picture "$name" python3 "$work/xhelp.py" compare "$work/$name.xwd" "$dump" "$work/$name" ||
    fail "the window's picture '$name' differs from the script host's (see $work/$name-*.png)"
}

# Script host first for the start screen, so that the window can be compared with it at once.
mkdir "$work/script"
(cd "$work/script" && timeout 60 "$vgasprite" ${script_options[@]+"${script_options[@]}"} --script "$work/script.txt") 2>"$work/script.err" ||
  fail "the script host failed: $(cat "$work/script.err")"
expect_picture start "$work/script/start.raw"

# Paint: five cells, one of them with a click too quick for a pass to see it held; erase one.
head -5 "$work/script.txt" >"$work/script.next" && mv "$work/script.next" "$work/script.txt"
actions=(
  "36 36 1"   "48 36 1"   "60 36 1"   "60 48 1"   "120 120 click"
  "48 36 3"
)
for action in "${actions[@]}"; do
  read -r x y button <<<"$action"
  to "$x" "$y"
  if [ "$button" = click ]; then
    xdotool click 1; settle
    button=1
  else
    hold "$button"
  fi
  [ "$button" = 1 ] && name=left || name=right
  printf 'mouse %d %d\npass 2\nmouse %d %d %s\npass 3\nmouse %d %d\npass 2\n' \
    "$x" "$y" "$x" "$y" "$name" "$x" "$y" >>"$work/script.txt"
done
# Key commands: "s" mirrors the frame left to right, the right arrow moves the marked frame.
to 200 460
xdotool key s; settle
xdotool key Right; settle
printf 'mouse 200 460\npass 2\nkey s\npass 2\nkey right\npass 2\n' >>"$work/script.txt"
if [ "$mode" = comfort ]; then
  # One click each: the frame flips once, shifts one cell (a short press, well before the
  # repeat), "+" adds one; Ctrl+Z takes the shift back; Neu clears and Ctrl+Z brings it back.
  quick() { xdotool mousedown 1; sleep 0.08; xdotool mouseup 1; settle; }
  to 390 400; hold 1
  to 170 375; quick
  to 445 208; quick
  to 200 460
  xdotool key ctrl+z; settle
  to 45 440; quick
  to 200 460
  xdotool key ctrl+z; settle
  for spot in "390 400" "170 375" "445 208"; do
    read -r x y <<<"$spot"
    printf 'mouse %d %d\npass 2\nmouse %d %d left\npass 8\nmouse %d %d\npass 2\n' \
      "$x" "$y" "$x" "$y" "$x" "$y" >>"$work/script.txt"
  done
  printf 'mouse 200 460\npass 2\nkey ctrl+z\npass 2\n' >>"$work/script.txt"
  printf 'mouse 45 440\npass 2\nmouse 45 440 left\npass 8\nmouse 45 440\npass 2\n' >>"$work/script.txt"
  printf 'mouse 200 460\npass 2\nkey ctrl+z\npass 2\n' >>"$work/script.txt"
fi
# Save as "sprite": click "Speichern", type the name, Enter.
to 172 440
hold 1
xdotool type --delay 30 sprite; settle
xdotool key Return; settle
to 200 460
cat >>"$work/script.txt" <<'EOF'
mouse 172 440
pass 2
mouse 172 440 left
pass
mouse 172 440
type sprite
pass 2
mouse 200 460
pass 3
dump end.raw
key esc
pass
EOF

rm -rf "$work/script" && mkdir "$work/script"
(cd "$work/script" && timeout 60 "$vgasprite" ${script_options[@]+"${script_options[@]}"} --script "$work/script.txt") 2>"$work/script.err" ||
  fail "the script host failed: $(cat "$work/script.err")"
expect_picture end "$work/script/end.raw"

# Over the black bars the system's pointer shows where the pointer is; over the picture the
# editor's own crosshair alone.
xdotool mousemove --window "$window" 30 500; settle
python3 "$work/xhelp.py" cursor "$display_number" || fail "over the black bars no system pointer shows"
to 200 460
python3 "$work/xhelp.py" cursor "$display_number" && fail "over the picture the system pointer shows"
echo "the system pointer shows over the black bars, and not over the picture"

# Esc ends the editor with status 0.
xdotool key Escape
wait_editor_end "Esc"
[ "$ended_status" -eq 0 ] || fail "after Esc the status is $ended_status, expected 0"
echo "Esc ends the editor with status 0"

# The saved file: the strip file's header and size, the painted cells in the strip image, and
# the same bytes as the script host's.
saved="$work/window/sprite.qba"
[ -f "$saved" ] || fail "no sprite.qba after the save in the window ($(ls "$work/window"))"
[ "$(stat -c %s "$saved")" -eq 12007 ] || fail "sprite.qba has $(stat -c %s "$saved") bytes, expected 12007"
header=$(od -An -tx1 -N7 "$saved" | tr -d ' \n')
[ "${header:0:2}" = fd ] && [ "${header:6:8}" = 3600e02e ] || fail "sprite.qba header is $header"
# Cell (x, y) of frame 1 in colour 15 sets bit 7 - x mod 8 of byte 7 + 4 + 164 (y + 1) + 41 k + x div 8
# in every plane k. After the mirror, the painted cells are (28, 3), (26, 3), (26, 4), (21, 10); (27, 3) is erased.
# Comfort mode's one flip left to right moves them to (3, 3), (5, 3), (5, 4), (10, 10).
cells=("28 3 15" "26 3 15" "26 4 15" "21 10 15" "27 3 0" "3 3 0" "5 3 0")
[ "$mode" = comfort ] && cells=("3 3 15" "5 3 15" "5 4 15" "10 10 15" "4 3 0" "28 3 0" "26 3 0")
cell_colour() {
  local x=$1 y=$2 k colour=0 byte
  for k in 0 1 2 3; do
    byte=$(od -An -tu1 -j $((7 + 4 + 164 * (y + 1) + 41 * k + x / 8)) -N1 "$saved" | tr -d ' ')
    (( (byte >> (7 - x % 8)) & 1 )) && colour=$((colour | 1 << k))
  done
  echo "$colour"
}
for cell in "${cells[@]}"; do
  read -r x y want <<<"$cell"
  got=$(cell_colour "$x" "$y")
  [ "$got" = "$want" ] || fail "sprite.qba: frame 1 cell ($x, $y) has colour $got, expected $want"
done
cmp "$saved" "$work/script/sprite.qba" >/dev/null || fail "the window's sprite.qba differs from the script host's"
echo "sprite.qba: the painted cells, 12007 bytes, the same as the script host's"

# --- the close button ends the editor as "Ende" does --------------------------------------------
start_editor "$work/close" ${window_options[@]+"${window_options[@]}"}
python3 "$work/xhelp.py" close "$display_number" "$window" || fail "could not send the close request"
wait_editor_end "the close button"
[ "$ended_status" -eq 0 ] || fail "after the close button the status is $ended_status, expected 0"
echo "the close button ends the editor with status 0"

if [ "$mode" = comfort ]; then
  # --- unsaved frames: the title says so, the close button asks once, again ends -----------------
  start_editor "$work/unsaved" --lang en
  # A known place first (the window opened under the pointer), then one painted cell.
  xdotool mousemove --window "$window" 400 400; sleep 0.25
  xdotool mousemove --window "$window" 200 200; sleep 0.25
  xdotool click 1; sleep 0.25
  title=""
  for _ in $(seq 40); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "*vgasprite" ] && break
    sleep 0.05
  done
  [ "$title" = "*vgasprite" ] || fail "with unsaved frames the title is '$title', expected '*vgasprite'"
  python3 "$work/xhelp.py" close "$display_number" "$window" || fail "could not send the close request"
  sleep 0.5
  kill -0 "$editor_pid" 2>/dev/null || fail "the close button ended the editor without asking about unsaved frames"
  python3 "$work/xhelp.py" close "$display_number" "$window" || fail "could not send the close request"
  wait_editor_end "the second close"
  [ "$ended_status" -eq 0 ] || fail "after the second close the status is $ended_status, expected 0"
  grep -q 'unsaved frames kept in' "$work/editor.log" ||
    fail "no recovery copy after closing with unsaved frames: $(cat "$work/editor.log")"
  echo "unsaved frames: the title is *vgasprite, the close button asks once, the second ends"
fi

echo "window_e2e ($mode mode): all passed"
