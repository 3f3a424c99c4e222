#!/usr/bin/env bash
# A window that is never mapped cannot hold the editor: under a window manager that takes the
# screen and never maps a window, SIGINT, SIGTERM and SIGHUP each end the waiting editor at once
# with status 0, and left alone it ends within a few seconds with a message and status 1.
#
#   bash tests/window_unmapped.test.sh PATH/TO/vgasprite
#
# Needs Xvfb, xdotool, xwininfo and python3 (scripts/deps.sh installs them). Stops only the
# processes it started, by their ids.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
# shellcheck source=tests/support/xserver.sh
source "$(dirname "$0")/support/xserver.sh"
x_begin window_unmapped
need_tools Xvfb xdotool xwininfo python3
export XDG_STATE_HOME="$work/state"

# A window manager that never maps: it redirects every map request of the screen to itself and
# drops them. Xlib through ctypes, to need nothing beyond the X libraries SDL uses.
cat >"$work/no_map_wm.py" <<'PY'
import ctypes, sys

x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit('no_map_wm: cannot open the display')
SUBSTRUCTURE_REDIRECT = 1 << 20
x.XSelectInput(display, x.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT)
x.XSync(display, 0)
print('ready', flush=True)
event = ctypes.create_string_buffer(192)  # an XEvent is 24 longs
while True:
    x.XNextEvent(display, event)
PY

start_x_server 800x600
python3 "$work/no_map_wm.py" >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  grep -q ready "$work/wm.log" && break
  kill -0 "$wm_pid" 2>/dev/null || fail "the window manager did not start: $(cat "$work/wm.log")"
  sleep 0.05
done
grep -q ready "$work/wm.log" || fail "the window manager did not start within 5 s"

# Starts the editor and waits until its window exists unmapped: SDL is waiting for the map.
start_unmapped() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" launch "$work/run" "$vgasprite"
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$editor_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended before it made its window"
    sleep 0.05
  done
  [ -n "$window" ] || fail "the editor made no window within 5 s"
  xwininfo -id "$window" | grep -q 'Map State: IsUnMapped' ||
    fail "the window is mapped: $(xwininfo -id "$window" | grep 'Map State')"
}

for signal in INT TERM HUP; do
  start_unmapped
  kill -"$signal" "$editor_pid"
  wait_editor_end "SIG$signal while its window waits to be mapped" 1
  [ "$ended_status" -eq 0 ] || fail "after SIG$signal the status is $ended_status, expected 0"
  echo "SIG$signal ended the editor at once, status 0"
done

start_unmapped
wait_editor_end "its window stayed unmapped" 10
[ "$ended_status" -eq 1 ] || fail "a window never mapped ended with status $ended_status, expected 1"
grep -q '^vgasprite: the window was not shown within' "$work/editor.log" ||
  fail "no message on standard error: $(cat "$work/editor.log")"
echo "never mapped: status 1, $(cat "$work/editor.log")"
echo "window_unmapped: all passed"
