#!/usr/bin/env bash
# CI: the README's run command as a user would type it, from another folder: once with --version,
# once under a virtual X server until the editor's window is mapped, then Esc ends it (status 0).
# Stops only the processes it started, by their ids.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
xvfb_pid=""
editor_pid=""
cleanup() {
  local pid
  for pid in "$editor_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() {
  echo "readme_run: FAIL: $*" >&2
  [ -s "$work/editor.log" ] && sed 's/^/  /' "$work/editor.log" >&2
  exit 1
}

cd "$work"
version=$(bash "$root/scripts/run.sh" --version 2>"$work/build.log") || {
  tail -20 "$work/build.log" >&2
  fail "bash scripts/run.sh --version failed"
}
[[ "$version" =~ ^vgasprite\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
echo "bash scripts/run.sh --version: $version"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

bash "$root/scripts/run.sh" >"$work/editor.log" 2>&1 &
editor_pid=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended before its window was mapped"
  sleep 0.05
done
[ -n "$window" ] || fail "no window mapped within 30 s"
echo "bash scripts/run.sh: window $window mapped ($(xwininfo -id "$window" | awk '/geometry/ {print $2}'))"
# Esc as the keyboard sends it, to the focused window (the renderer may replace the first window
# it maps, so the window is looked up again).
sleep 0.5
window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | head -1 || true)
[ -n "$window" ] || fail "the window is gone"
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$editor_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor still runs 5 s after Esc"
set +e
wait "$editor_pid"
status=$?
set -e
editor_pid=""
[ "$status" -eq 0 ] || fail "after Esc the status is $status, expected 0"
echo "bash scripts/run.sh: Esc ended the editor with status 0"
