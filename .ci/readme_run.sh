#!/usr/bin/env bash
# CI: the README's run command as a user would type it, from another folder: once with --version,
# once under a virtual X server until the editor's window is mapped, then Esc ends it (status 0),
# and once with a sprite of another folder, which opens, takes a painted cell and is saved back.
# Stops only the processes it started, by their ids.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tests/support/xserver.sh
source "$root/tests/support/xserver.sh"
x_begin readme_run

cd "$work"
version=$(bash "$root/scripts/run.sh" --version 2>"$work/build.log") || {
  tail -20 "$work/build.log" >&2
  fail "bash scripts/run.sh --version failed"
}
[[ "$version" =~ ^vgasprite\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
echo "bash scripts/run.sh --version: $version"

start_x_server 1024x768

export XDG_STATE_HOME="$work/state"

# Starts `bash scripts/run.sh ARGS...` in $work/elsewhere and waits for its window.
start_run() {
  launch "$work/elsewhere" bash "$root/scripts/run.sh" "$@"
  wait_for_window 30
  echo "bash scripts/run.sh $*: window $window mapped ($(xwininfo -id "$window" | awk '/geometry/ {print $2}'))"
  # The renderer may replace the first window it maps, so the window is looked up again.
  sleep 0.5
  window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] || fail "the window is gone"
  xdotool windowfocus "$window" 2>/dev/null || true
}

# Esc as the keyboard sends it, to the focused window: the editor ends with status 0.
end_with_esc() {
  xdotool key Escape
  wait_editor_end Esc
  [ "$ended_status" -eq 0 ] || fail "after Esc the status is $ended_status, expected 0"
  echo "bash scripts/run.sh: Esc ended the editor with status 0"
}

start_run
end_with_esc

# A sprite in a folder of its own, opened as the README says, painted and saved back there.
binary="$root/build/release/vgasprite"
mkdir -p "$work/sprites"
printf 'mouse 36 36 left\npass 2\nmouse 200 460\npass 2\nmouse 172 440 left\npass\nmouse 172 440\ntype ship\npass 2\n' \
  >"$work/make.txt"
(cd "$work/sprites" && "$binary" --script "$work/make.txt") || fail "could not make the sprite"
start_run "$work/sprites/ship.qba"
title=""
for _ in $(seq 100); do
  title=$(xdotool getwindowname "$window" 2>/dev/null || true)
  [ "$title" = "ship.qba - vgasprite" ] && break
  sleep 0.05
done
[ "$title" = "ship.qba - vgasprite" ] || fail "the window's title is '$title', not the sprite's"
echo "bash scripts/run.sh $work/sprites/ship.qba: the title names ship.qba"
# The window is 640 x 480 on this desktop: canvas pixels are window pixels.
xdotool mousemove --window "$window" 120 120 && sleep 0.2
xdotool mousedown 1 && sleep 0.2 && xdotool mouseup 1 && sleep 0.2  # cell (10, 10)
xdotool mousemove --window "$window" 172 440 && sleep 0.2
xdotool mousedown 1 && sleep 0.2 && xdotool mouseup 1 && sleep 0.2  # Speichern
xdotool type --delay 30 ship && xdotool key Return && sleep 0.3
xdotool mousemove --window "$window" 200 460 && sleep 0.2
end_with_esc
printf 'pass\nframes %s\n' "$work/saved.txt" >"$work/read.txt"
"$binary" "$work/sprites/ship.qba" --script "$work/read.txt" || fail "could not read the sprite back"
[ "$(sed -n 4p "$work/saved.txt")" = "00f000000000000000000000000000" ] ||
  fail "the saved sprite lost its first cell: $(sed -n 4p "$work/saved.txt")"
[ "$(sed -n 11p "$work/saved.txt")" = "000000000f00000000000000000000" ] ||
  fail "the saved sprite lacks the cell painted in the window: $(sed -n 11p "$work/saved.txt")"
[ -z "$(find "$work/elsewhere" -name '*.qba')" ] || fail "Save wrote into the folder of the run"
echo "bash scripts/run.sh $work/sprites/ship.qba: painted, saved back into its own folder"
