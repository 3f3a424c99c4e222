#!/usr/bin/env bash
# The window's language: --lang en, --lang de, and without it the locale (LC_ALL, LC_MESSAGES,
# LANG; German for de*, English for the rest). Each time the window's picture after start-up is
# pixel for pixel the script host's comfort screen in that language, and --classic stays German
# whatever --lang says. The window's help in English is the script host's too.
#
#   bash tests/window_language.test.sh PATH/TO/vgasprite
#
# Needs Xvfb, xdotool, xwd, xwininfo and python3 (scripts/deps.sh installs them). Stops only the
# processes it started, by their ids. With VGASPRITE_E2E_KEEP=1 the pictures stay in the
# temporary folder it names at the end.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
# shellcheck source=tests/support/xserver.sh
source "$(dirname "$0")/support/xserver.sh"
x_begin window_language
need_tools Xvfb xdotool xwd xwininfo python3
[ -n "${VGASPRITE_E2E_KEEP:-}" ] && keep_work=1
# A state folder of its own: copies other tests' sessions kept would make the window start with
# the notice of recoverable work in its info panel.
export XDG_STATE_HOME="$work/state"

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
for y in range(oy, oy + ch * scale, scale):
    for x in range(ox, ox + cw * scale, scale):
        cx, cy = (x - ox) // scale, (y - oy) // scale
        if rows[y][x] != PALETTE[dump[cy * cw + cx]]:
            wrong += 1
            first = first or (cx, cy, rows[y][x], PALETTE[dump[cy * cw + cx]])
write_png(sys.argv[3], width, height, rows)
if wrong:
    print('%d canvas pixels differ; first (x, y, window, expected) %s' % (wrong, first))
    sys.exit(1)
print('the canvas at scale %d' % scale)
PY

start_x_server 1600x1200
mkdir -p "$work/script"

# The script host's screen for the same pointer visits: cell (15, 15), then off the grid.
script_screen() {  # NAME SCRIPT-OPTIONS... (the script's first lines in $header)
  local name=$1
  shift
  printf '%smouse 180 180\npass 3\nmouse 200 460\npass 3\ndump %s.raw\n' "$header" "$name" \
    >"$work/$name.script"
  (cd "$work/script" && timeout 60 "$vgasprite" "$@" --script "$work/$name.script") \
    2>"$work/script.err" || fail "the script host failed: $(cat "$work/script.err")"
}

# Starts the window with the environment and options given, visits the same places, compares.
check_window() {  # NAME EXPECTED-DUMP ENV-ASSIGNMENTS... -- OPTIONS...
  local name=$1 expected=$2
  shift 2
  local -a assignments=()
  while [ "$1" != -- ]; do
    assignments+=("$1")
    shift
  done
  shift
  # As start_editor starts it, with only the locale asked for (env execs, so the id stays).
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    launch "$work/window-$name" env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE \
    ${assignments[@]+"${assignments[@]}"} "$vgasprite" "$@"
  wait_for_window 10
  read -r width height < <(geometry)
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  ox=$(((width - 640 * scale) / 2))
  oy=$(((height - 480 * scale) / 2))
  for p in "180 180" "200 460"; do
    read -r x y <<<"$p"
    xdotool mousemove --window "$window" $((ox + x * scale + scale / 2)) $((oy + y * scale + scale / 2))
    sleep 0.25
  done
  await_picture "$name" python3 "$work/compare.py" "$work/$name.xwd" "$work/script/$expected.raw" \
    "$work/$name.png" || fail "$name: the window is not the script host's $expected screen (see $work/$name.png)"
  echo "$name: the window shows the $expected screen"
}

end_window() {  # NAME
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key Escape
  wait_editor_end "Esc ($1)"
  [ "$ended_status" -eq 0 ] || fail "$1: after Esc the status is $ended_status"
}

header=$'mode comfort\n'
script_screen english --lang en
script_screen german --lang de
header=""
script_screen classic

# The English and German screens differ, or the checks below would prove nothing.
cmp -s "$work/script/english.raw" "$work/script/german.raw" &&
  fail "the script host's English and German screens are the same"

check_window lang-en english LANG=de_DE.UTF-8 -- --lang en
end_window lang-en
check_window lang-de german LANG=en_GB.UTF-8 -- --lang de
end_window lang-de
check_window locale-de german LANG=de_DE.UTF-8 --
end_window locale-de
check_window lc-messages-de german LANG=en_US.UTF-8 LC_MESSAGES=de_AT.UTF-8 --
end_window lc-messages-de
check_window lc-all-en english LANG=de_DE.UTF-8 LC_ALL=C.UTF-8 --
end_window lc-all-en
check_window locale-none english --
end_window locale-none
check_window classic-en classic LANG=en_US.UTF-8 -- --classic --lang en
end_window classic-en

# The help in English: the window's first page is the script host's.
printf 'mode comfort\nmouse 612 440 left\npass\nmouse 612 440\npass\ndump help.raw\n' \
  >"$work/help.script"
(cd "$work/script" && timeout 60 "$vgasprite" --lang en --script "$work/help.script") \
  2>"$work/script.err" || fail "the script host failed: $(cat "$work/script.err")"
check_window help-en english -- --lang en
xdotool mousemove --window "$window" $((ox + 612 * scale)) $((oy + 440 * scale))
sleep 0.25
xdotool click 1
# The pointer stays on the button, as in the script; the help's page has no pointer.
await_picture help-en-page python3 "$work/compare.py" "$work/help-en-page.xwd" \
  "$work/script/help.raw" "$work/help-en-page.png" ||
  fail "the window's English help is not the script host's (see $work/help-en-page.png)"
echo "help-en: the window shows the English help"
xdotool key q
sleep 0.25
end_window help-en
echo "window_language: all passed"
