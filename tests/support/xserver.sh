# Sourced by the window scripts: an X server of their own, the editor's window, the clean-up.
# shellcheck shell=bash
#
#   source "$root/tests/support/xserver.sh"
#   x_begin NAME                 # $work, a temporary folder; the traps; NAME starts each message
#   need_tools Xvfb xdotool      # status 2 with the package hint when one is missing
#   start_x_server 1600x1200     # Xvfb -displayfd; exports DISPLAY, sets display_number
#   start_window_manager         # openbox, for a script that needs one, once it manages windows
#   start_editor FOLDER [OPTIONS...]  # $vgasprite in FOLDER; sets editor_pid and window
#   launch FOLDER COMMAND...     # any command; then wait_for_window SECONDS
#   geometry                     # "width height" of the window
#   capture FILE                 # the window's picture as an xwd dump
#   write_picture_module         # $work/xwd.py, to read captures in Python
#   await_picture NAME CHECK...  # captures NAME.xwd until CHECK passes
#   wait_editor_end WHAT [SECONDS]  # sets ended_status
#
# Everything here calls fail MESSAGE on a failure. The fail here reports it with the editor's
# output, keeps the folder and ends with status 1; a script may give it more to say in
# x_fail_label ("FAIL (seed 7)") or define its own fail after this file. A script may also set
# keep_work (the folder stays, and a line names it) and x_stop_signal (how the clean-up stops a
# process still running: TERM unless told), and define x_on_exit (run first at the end).

x_name=""
work=""
keep_work=""
x_stop_signal=TERM
x_fail_label=FAIL
xvfb_pid=""
wm_pid=""
probe_pid=""
editor_pid=""
window=""
display_number=""
x_server_problem=""

x_begin() {  # NAME
  x_name=$1
  work=$(mktemp -d)
  trap x_cleanup EXIT
  trap 'exit 130' INT TERM
}

# Stops the editor, the window manager and the X server, by the ids they were started with, if
# they still run: x_stop_signal first, KILL after a grace of 2 s, so that a process that ignores
# it cannot hold the script. Then the temporary folder goes, unless it is to be kept.
x_cleanup() {
  local pid
  if declare -F x_on_exit >/dev/null; then x_on_exit || true; fi
  for pid in "$editor_pid" "$probe_pid" "$wm_pid" "$xvfb_pid"; do x_stop "$pid"; done
  [ -n "$work" ] || return 0
  if [ -n "$keep_work" ]; then
    echo "$x_name: the pictures and logs are kept in $work" >&2
  else
    rm -rf "$work"
  fi
}

x_stop() {  # PID (may be empty)
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -"$x_stop_signal" "$pid" 2>/dev/null || true
  for _ in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$x_name: pid $pid still ran 2 s after SIG$x_stop_signal; killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

fail() {  # MESSAGE
  echo "$x_name: $x_fail_label: $*" >&2
  keep_work=1
  if [ -s "$work/editor.log" ]; then
    echo "--- editor output:" >&2
    sed 's/^/  /' "$work/editor.log" >&2
  fi
  exit 1
}

need_tools() {  # TOOL...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "$x_name: $tool is missing (bash scripts/deps.sh)" >&2; exit 2; }
  done
}

# A virtual X server on a display it picks itself (-displayfd), for this script alone; DISPLAY
# points to it. -noreset: a server that resets when its last client leaves refuses the clients
# that connect meanwhile, and every xdotool call is a client that leaves. Should the first server
# not start or its display not open, one fresh server is tried before giving up.
start_x_server() {  # WIDTHxHEIGHT
  x_try_server "$1" && return 0
  echo "$x_name: $x_server_problem; trying a fresh X server" >&2
  x_try_server "$1" || fail "$x_server_problem"
}

# Status 1 with x_server_problem set when the server ends, names no display within 10 s, or
# names one that does not open within 1 s.
x_try_server() {  # WIDTHxHEIGHT
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      x_server_problem="Xvfb did not start: $(cat "$work/xvfb.log")"
      return 1
    fi
    sleep 0.05
  done
  x_server_problem="Xvfb did not start"
  [ -s "$work/display" ] || return 1
  display_number=$(tr -d '[:space:]' <"$work/display")
  export DISPLAY=":$display_number"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  for _ in $(seq 20); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  x_server_problem="the X server on $DISPLAY could not be opened"
  return 1
}

# openbox with no configuration of the user's and no session manager, once it really manages
# windows: a window of the script's own is in its client list and viewable. The property that
# announces it (_NET_SUPPORTING_WM_CHECK) comes before openbox has finished starting, and a window
# mapped before then may never be mapped; on a machine where openbox has never run (no font
# caches yet) that start takes seconds.
start_window_manager() {
  mkdir -p "$work/home/.config"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" openbox --sm-disable \
    >"$work/wm.log" 2>&1 &
  wm_pid=$!
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$work/wm.log")"
    x_probe_managed && return 0
  done
  fail "openbox did not manage a window within 30 s: $(cat "$work/wm.log")"
}

# Status 0 when a new probe window (xev's) is managed and viewable within 3 s; the probe ends
# either way. A probe that came too early is not looked at again: the next one is a new window.
x_probe_managed() {
  local id="" managed=1
  xev -geometry 16x16+0+0 -name vgasprite-probe -event structure >"$work/probe.log" 2>&1 &
  probe_pid=$!
  for _ in $(seq 60); do
    id=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\),.*/\1/p' "$work/probe.log")
    if [ -n "$id" ] && xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -qw "$id" &&
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      managed=0
      break
    fi
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.05
  done
  x_stop "$probe_pid"
  probe_pid=""
  return "$managed"
}

# Starts COMMAND in FOLDER (made if missing), its output in $work/editor.log; sets editor_pid.
launch() {  # FOLDER COMMAND...
  local folder=$1
  shift
  mkdir -p "$folder"
  (cd "$folder" && exec "$@") >"$work/editor.log" 2>&1 &
  editor_pid=$!
}

# Waits for a visible window of editor_pid and sets window to it.
wait_for_window() {  # SECONDS
  local status
  window=""
  for _ in $(seq $(($1 * 20))); do
    window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    if ! kill -0 "$editor_pid" 2>/dev/null; then
      kill -0 "$xvfb_pid" 2>/dev/null ||
        fail "the X server (pid $xvfb_pid) is gone, ended from outside"
      status=0
      wait "$editor_pid" || status=$?
      editor_pid=""
      fail "the editor ended with status $status before it showed a window"
    fi
    sleep 0.05
  done
  fail "no window within $1 s"
}

# $vgasprite in FOLDER with OPTIONS, until its window shows. In a sanitizer build every check
# stays on but the leak report at exit: SDL loads the X and D-Bus libraries at run time and
# unloads them at its end, and what they keep until then shows up as leaks of unknown modules.
# The script host keeps the leak check.
start_editor() {  # FOLDER [OPTIONS...]
  local folder=$1
  shift
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    launch "$folder" "${vgasprite:?}" "$@"
  wait_for_window 10
}

capture() {  # FILE: the window's picture
  xwd -silent -id "$window" >"$1"
}

# For a script's own checks of captures in Python: $work/xwd.py, next to the script's helpers,
# with read_xwd (a capture as rows of (r, g, b)), read_xwd_header and xwd_value (its header and
# a pixel's raw value, for checks that look at a few pixels), write_png and the 16 colours of the
# screen.
write_picture_module() {
  cat >"$work/xwd.py" <<'PY'
import collections, struct, sys, zlib

# The 16 colours of the editor screen.
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

XwdHeader = collections.namedtuple(
    'XwdHeader', 'format width height order bits line masks pixels')

def read_xwd_header(path):
    """A capture's bytes and its header: the pixmap format and size, the byte order of a pixel
    value ('<' or '>', for struct), bits a pixel, bytes a row, the colour masks and where the
    pixels begin."""
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    return data, XwdHeader(format=h[2], width=h[4], height=h[5], order='<' if h[7] == 0 else '>',
                           bits=h[11], line=h[12], masks=h[14:17], pixels=h[0] + 12 * h[19])

def xwd_value(data, header, x, y):
    """The raw value of the pixel at (x, y), from 0, of a 32-bit capture."""
    return struct.unpack_from(header.order + 'I', data, header.pixels + y * header.line + x * 4)[0]

def read_xwd(path):
    """An xwd ZPixmap of a TrueColor or DirectColor window as rows of (r, g, b)."""
    data, h = read_xwd_header(path)
    if h.format != 2 or h.bits != 32:
        sys.exit('xwd: expected a 32-bit ZPixmap, got format %d, %d bits' % (h.format, h.bits))
    shifts = [(m & -m).bit_length() - 1 for m in h.masks]
    # The pixel values are the colours themselves; a DirectColor map is the identity ramp and is
    # not installed without a window manager, so it is not looked at.
    rows = []
    for y in range(h.height):
        row = struct.unpack_from('%s%dI' % (h.order, h.width), data, h.pixels + y * h.line)
        rows.append([tuple((v & m) >> s for m, s in zip(h.masks, shifts)) for v in row])
    return h.width, h.height, rows

def write_png(path, width, height, rgb_rows):
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rgb_rows)
    def chunk(kind, body):
        crc = zlib.crc32(kind + body)
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', crc)
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw))
                + chunk(b'IEND', b''))
PY
}

# Captures the window as $work/NAME.xwd until CHECK (a command that reads it) passes, for a
# window that is still catching up; CHECK's output goes to standard output when it passes and to
# standard error when it never does (status 1).
await_picture() {  # NAME CHECK...
  local name=$1
  shift
  for _ in $(seq 20); do
    capture "$work/$name.xwd"
    if "$@" >"$work/$name.cmp"; then
      cat "$work/$name.cmp"
      return 0
    fi
    sleep 0.25
  done
  cat "$work/$name.cmp" >&2
  return 1
}

# Waits for the editor to end by itself within SECONDS (5 unless told), after WHAT; sets
# ended_status.
# shellcheck disable=SC2034  # ended_status is the script's to read
wait_editor_end() {  # WHAT [SECONDS]
  local seconds=${2:-5}
  for _ in $(seq $((seconds * 20))); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$editor_pid" 2>/dev/null && fail "the editor still runs $seconds s after $1"
  ended_status=0
  wait "$editor_pid" || ended_status=$?
  editor_pid=""
}

geometry() {  # prints "width height" of the window's inside
  xwininfo -id "$window" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}'
}
