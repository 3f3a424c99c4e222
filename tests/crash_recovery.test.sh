#!/usr/bin/env bash
# Work survives every ending: the editor in a real window under a virtual X server, painted with
# xdotool, is ended by SIGKILL at random moments, by SIGHUP (also at the Save prompt), SIGTERM
# and SIGINT, and by its X server being killed. After each ending the newest recovery copy must load, and hold every
# stroke made more than two seconds before a SIGKILL, and every stroke before a SIGHUP or the
# end of the X server. What the editor took in is read from the window itself (a capture after
# each stroke, timed when it is done), so a loaded machine that drops a pointer sample cannot
# make the test fail where the copy is right.
#
#   bash tests/crash_recovery.test.sh PATH/TO/vgasprite
#
# VGASPRITE_CRASH_SEED picks the random moments (the seed used is printed), VGASPRITE_CRASH_RUNS
# the number of SIGKILLs (default 50). Needs Xvfb, xdotool and python3 (scripts/deps.sh).
# Stops only the processes it started, by their ids.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
# shellcheck source=tests/support/xserver.sh
source "$(dirname "$0")/support/xserver.sh"
x_begin crash_recovery
need_tools Xvfb xdotool xwd python3
# Whatever still runs at the end is killed outright: it has nothing more to keep.
x_stop_signal=KILL

seed=${VGASPRITE_CRASH_SEED:-$(( $(date +%s) % 32768 ))}
runs=${VGASPRITE_CRASH_RUNS:-50}
RANDOM=$seed
echo "crash_recovery: seed $seed (VGASPRITE_CRASH_SEED=$seed repeats this run), $runs SIGKILLs"
x_fail_label="FAIL (seed $seed)"

export XDG_STATE_HOME="$work/state"
copies="$XDG_STATE_HOME/vgasprite/recovered"

write_picture_module
# Frame 1 as the window shows it (grid cells in colour 15) against the newest copy.
cat >"$work/check.py" <<'PY'
import glob, os, sys

from xwd import read_xwd_header, xwd_value

def copy_colour(data, x, y):
    """Frame 1, cell (x, y) of a .qba: the strip image's planes, 41 bytes a plane row."""
    colour = 0
    for k in range(4):
        byte = data[7 + 4 + 164 * (y + 1) + 41 * k + x // 8]
        if (byte >> (7 - x % 8)) & 1:
            colour |= 1 << k
    return colour

def white_cells(xwd_path):
    """The grid cells the window shows white; the window shows the canvas at scale 1. Each cell
    is read 3 pixels up and left of its centre, where no arm of the pointer ever lies."""
    data, h = read_xwd_header(xwd_path)
    if h.bits != 32 or h.width < 640 or h.height < 480:
        sys.exit('capture: %dx%d at %d bits, expected 640x480 at 32' % (h.width, h.height, h.bits))
    cells = []
    for y in range(1, 31):
        for x in range(1, 31):
            if xwd_value(data, h, 12 * x - 3, 12 * y - 3) & 0xFFFFFF == 0xFFFFFF:
                cells.append((x, y))
    return cells

def notice_pixels(xwd_path):
    """Pixels in colour 4 (170, 0, 0) in the info panel's rows 17 to 21, where the window's
    start says that unsaved work can be recovered."""
    data, h = read_xwd_header(xwd_path)
    count = 0
    for y in range(16 * 16, 21 * 16):
        for x in range(472, 632):
            count += xwd_value(data, h, x, y) & 0xFFFFFF == 0xAA0000
    return count

command = sys.argv[1]
if command == 'notice':
    sys.exit(0 if notice_pixels(sys.argv[2]) > 100 else 'no notice in the info panel')
if command == 'cells':
    for x, y in white_cells(sys.argv[2]):
        print(x, y)
    sys.exit(0)
folder, cells_file = sys.argv[2], sys.argv[3]
copies = glob.glob(os.path.join(folder, '*.qba'))
if not copies:
    sys.exit('no recovery copy at all')
newest = max(copies, key=lambda p: (os.stat(p).st_mtime_ns, p))
data = open(newest, 'rb').read()
if len(data) != 12007 or data[0] != 0xFD or data[5:7] != bytes([0xE0, 0x2E]):
    sys.exit('%s is not a strip file (%d bytes)' % (newest, len(data)))
wanted = [tuple(map(int, line.split())) for line in open(cells_file) if line.strip()]
missing = [c for c in wanted if copy_colour(data, *c) != 15]
if missing:
    sys.exit('%s lacks %d of %d painted cells, first %s' % (newest, len(missing), len(wanted), missing[0]))
print(newest)
PY

# The editor in its folder, with no strokes and no captures yet.
start_session() {
  start_editor "$work/folder"
  : >"$work/done.cells"
  : >"$work/strokes"
  rm -f "$work"/shot.*
  shots=0
}

now() { date +%s.%N; }
# The pointer onto the middle of grid cell (x, y); the window shows the canvas at scale 1.
to_cell() { xdotool mousemove --window "$window" $((12 * $1)) $((12 * $2)); }
dwell() { sleep 0.04; }  # a few passes at the window's rate

# One stroke: the left button held over a short random walk of cells. Its cells and the time it
# was finished go to strokes ("TIME x y x y ...").
stroke() {
  local x=$((RANDOM % 30 + 1)) y=$((RANDOM % 30 + 1)) n=$((RANDOM % 3 + 1)) cells
  to_cell "$x" "$y"; dwell
  xdotool mousedown 1; dwell
  cells="$x $y"
  for _ in $(seq "$n"); do
    x=$(( x + RANDOM % 3 - 1 )); y=$(( y + RANDOM % 3 - 1 ))
    (( x < 1 )) && x=1; (( x > 30 )) && x=30; (( y < 1 )) && y=1; (( y > 30 )) && y=30
    to_cell "$x" "$y"; dwell
    cells="$cells $x $y"
  done
  xdotool mouseup 1; dwell
  shots=$((shots + 1))
  capture "$work/shot.$shots"
  echo "$(now) $shots $cells" >>"$work/strokes"
}

# The cells the window showed painted in its last capture finished before the given time.
cells_before() {
  local shot
  shot=$(awk -v limit="$1" '$1 < limit { s = $2 } END { print s }' "$work/strokes")
  [ -n "$shot" ] && python3 "$work/check.py" cells "$work/shot.$shot"
  return 0
}

loads() {  # the copy loads as Load would load it: export reads it with the same checks
  "$vgasprite" export "$1" -o "$work/check.png" >/dev/null 2>"$work/export.err" ||
    fail "the recovery copy $1 does not load: $(cat "$work/export.err")"
}

start_x_server 800x600

# --- SIGKILL at random moments: everything older than two seconds is kept -----------------------
checked=0
strokes_checked=0
cells_checked=0
started=$(date +%s)
notices=0
for run in $(seq "$runs"); do
  had_copies=$({ ls "$copies"/*.qba 2>/dev/null || true; } | wc -l)
  start_session
  # Paint for a random 0.2 to 3.4 s, then kill at once, in the middle of whatever runs.
  budget_ms=$((200 + RANDOM % 3200))
  begin=$(now)
  while awk -v b="$begin" -v n="$(now)" -v ms="$budget_ms" 'BEGIN { exit !((n - b) * 1000 < ms) }'; do
    stroke
  done
  killed_at=$(now)
  kill -KILL "$editor_pid"
  # With copies kept and nothing saved since, the start said so on stderr and in the panel.
  if [ "$had_copies" -gt 0 ] && [ "$shots" -gt 0 ]; then
    grep -q 'are kept; get them back with: vgasprite --recover [0-9a-z-]*$' "$work/editor.log" ||
      fail "run $run: no start-up notice on stderr: $(cat "$work/editor.log")"
    python3 "$work/check.py" notice "$work/shot.1" || fail "run $run: the info panel shows no notice"
    notices=$((notices + 1))
  fi
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
  limit=$(awk -v t="$killed_at" 'BEGIN { printf "%.6f", t - 2 }')
  cells_before "$limit" >"$work/done.cells"
  if [ -s "$work/done.cells" ]; then
    newest=$(python3 "$work/check.py" copy "$copies" "$work/done.cells") ||
      fail "run $run: SIGKILL after ${budget_ms} ms: the newest copy misses strokes older than 2 s"
    loads "$newest"
    checked=$((checked + 1))
    strokes_checked=$((strokes_checked + $(awk -v l="$limit" '$1 < l' "$work/strokes" | wc -l)))
    cells_checked=$((cells_checked + $(wc -l <"$work/done.cells")))
  elif ls "$copies"/*.qba >/dev/null 2>&1; then
    for copy in "$copies"/*.qba; do loads "$copy"; done
  fi
done
kept=$(ls "$copies"/*.qba 2>/dev/null | wc -l)
# The ten newest ended sessions, and the last killed one: it was held while it ran, and no
# session has rotated since it ended.
[ "$kept" -le 11 ] || fail "$kept recovery copies kept, at most 11 expected"
for copy in "$copies"/*.qba; do
  [ -f "${copy%.qba}.note" ] || fail "$(basename "$copy") has no note"
done
echo "SIGKILL: $runs kills in $(( $(date +%s) - started )) s; $checked runs had strokes older than 2 s" \
  "($strokes_checked strokes, $cells_checked painted cells), all in the newest copy; every copy" \
  "loads; $kept copies kept; the start-up notice seen $notices times"

# --- SIGHUP keeps everything, at once, also at the Save prompt; so do SIGTERM and SIGINT -------
for case in "HUP painting" "HUP prompt" "TERM painting" "INT painting"; do
  read -r sig where <<<"$case"
  start_session
  for _ in 1 2 3; do stroke; done
  if [ "$where" = prompt ]; then
    xdotool mousemove --window "$window" 172 440; dwell
    xdotool mousedown 1; dwell; xdotool mouseup 1; dwell
    xdotool mousemove --window "$window" 200 460; sleep 0.2
  fi
  kill -"$sig" "$editor_pid"
  wait_editor_end "SIG$sig ($where)"
  [ "$ended_status" -eq 0 ] || fail "after SIG$sig ($where) the status is $ended_status, expected 0"
  cells_before 9999999999 >"$work/done.cells"
  newest=$(python3 "$work/check.py" copy "$copies" "$work/done.cells") ||
    fail "SIG$sig ($where): the newest copy misses strokes"
  loads "$newest"
  grep -q 'kept in .*; get them back with: vgasprite --recover [0-9a-z-]*$' "$work/editor.log" ||
    fail "SIG$sig ($where): no word of the copy on stderr"
  echo "SIG$sig while $where: ends with status 0, the newest copy holds every stroke"
done

# --- the X server killed: the editor ends and keeps everything ---------------------------------
start_session
for _ in 1 2 3; do stroke; done
sleep 0.1
kill -KILL "$xvfb_pid"
{ wait "$xvfb_pid" || true; } 2>/dev/null
xvfb_pid=""
wait_editor_end "its X server was killed"
[ "$ended_status" -eq 1 ] || fail "after the X server was killed the status is $ended_status, expected 1"
grep -q 'display was lost' "$work/editor.log" || fail "no word of the lost display: $(cat "$work/editor.log")"
cells_before 9999999999 >"$work/done.cells"
newest=$(python3 "$work/check.py" copy "$copies" "$work/done.cells") ||
  fail "X server killed: the newest copy misses strokes"
loads "$newest"
echo "X server killed: the editor ends with status 1 and the newest copy holds every stroke"

leftovers=$(find "$copies" -name '.*' -type f | wc -l)
echo "crash_recovery: all passed ($leftovers temporary files of killed writes left in the state folder)"
