#!/usr/bin/env bash
# Measures the vgasprite window against a bare SDL2 window (bench/bare_window.cpp) under one
# virtual X server: time from start to the first mapped window, CPU share over 5 idle seconds,
# resident memory after 2 seconds. Prints every round, the medians and the ratios, and exits
# with status 1 when a target is missed.
#
#   bash bench/window.sh [--rounds N] [--editor PATH] [BUILD_DIR]
#
# Defaults: 5 rounds, build/release (configured and built as needed), the vgasprite built there.
#
# Needs Xvfb and xdotool (scripts/deps.sh installs them). Stops only the processes it started.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
build=build/release
editor=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --editor) editor="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
  else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
fi
cmake --build "$build" --target vgasprite bare_window >/dev/null
[ -n "$editor" ] || editor="$build/vgasprite"
editor=$(realpath "$editor")
bare=$(realpath "$build/bench/bare_window")

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window.sh: $tool is missing (bash scripts/deps.sh)" >&2; exit 2; }
done

hz=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb_pid=""
child_pid=""

cleanup() {
  if [ -n "$child_pid" ] && kill -0 "$child_pid" 2>/dev/null; then
    kill "$child_pid" 2>/dev/null || true
    wait "$child_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 2; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "window.sh: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
# The programs start in an empty folder, so that nothing a user left there changes the run.
mkdir "$work/run"

now_ns() { date +%s%N; }

# Sum of user and system time of a process, in clock ticks (fields 14 and 15 of its stat).
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }  # the command name may hold blanks; the fields after it do not
  local fields=($stat)
  echo $(( fields[11] + fields[12] ))
}

# One measurement of one program; writes "start_ms cpu_percent rss_kib" to $work/last.
measure() {
  local program="$1" name="$2" t0 t1 mapped="" c0 c1 w0 w1 rss
  t0=$(now_ns)
  (cd "$work/run" && exec "$program") >"$work/$name.out" 2>&1 &
  child_pid=$!
  # Polls for a viewable window of this pid (SDL sets _NET_WM_PID); about 5 ms a probe.
  for _ in $(seq 4000); do
    if xdotool search --onlyvisible --pid "$child_pid" >/dev/null 2>&1; then
      mapped=$(now_ns)
      break
    fi
    if ! kill -0 "$child_pid" 2>/dev/null; then
      wait "$child_pid" && status=0 || status=$?
      echo "window.sh: $name ended with status $status before it showed a window:" >&2
      sed 's/^/  /' "$work/$name.out" >&2
      child_pid=""
      exit 2
    fi
  done
  [ -n "$mapped" ] || { echo "window.sh: $name showed no window within 20 s" >&2; exit 2; }

  # Resident memory 2 seconds after the start.
  t1=$(now_ns)
  local wait_ns=$(( 2000000000 - (t1 - t0) ))
  [ "$wait_ns" -gt 0 ] && sleep "$(printf '%d.%09d' $((wait_ns / 1000000000)) $((wait_ns % 1000000000)))"
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$child_pid/status")

  # CPU share over the next 5 seconds of idling.
  w0=$(now_ns); c0=$(cpu_ticks "$child_pid")
  sleep 5
  w1=$(now_ns); c1=$(cpu_ticks "$child_pid")

  kill "$child_pid" 2>/dev/null || true
  wait "$child_pid" 2>/dev/null || true
  child_pid=""
  awk -v s=$(( (mapped - t0) / 1000 )) -v c=$(( c1 - c0 )) -v hz="$hz" -v w=$(( (w1 - w0) / 1000 )) \
      -v r="$rss" 'BEGIN { printf "%.1f %.2f %d\n", s / 1000, 100 * c / hz / (w / 1e6), r }' \
      >"$work/last"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "display $DISPLAY, $rounds rounds, $(nproc) cores, clock tick $((1000 / hz)) ms"
printf '%-6s %-10s %10s %10s %10s\n' round program "start ms" "idle CPU%" "RSS KiB"
: >"$work/results"
for round in $(seq "$rounds"); do
  # Alternate who goes first, so that neither always meets a warm or a cold cache.
  if [ $((round % 2)) -eq 1 ]; then order="bare vgasprite"; else order="vgasprite bare"; fi
  for name in $order; do
    if [ "$name" = bare ]; then program="$bare"; else program="$editor"; fi
    measure "$program" "$name"
    read -r start cpu rss <"$work/last"
    printf '%-6s %-10s %10s %10s %10s\n' "$round" "$name" "$start" "$cpu" "$rss"
    echo "$name $start $cpu $rss" >>"$work/results"
  done
done

column_median() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | median; }
bs=$(column_median bare 2); bc=$(column_median bare 3); bm=$(column_median bare 4)
vs=$(column_median vgasprite 2); vc=$(column_median vgasprite 3); vm=$(column_median vgasprite 4)

echo
printf '%-10s %10s %10s %10s\n' median "start ms" "idle CPU%" "RSS KiB"
printf '%-10s %10s %10s %10s\n' bare "$bs" "$bc" "$bm" vgasprite "$vs" "$vc" "$vm"
echo
awk -v bs="$bs" -v bc="$bc" -v bm="$bm" -v vs="$vs" -v vc="$vc" -v vm="$vm" 'BEGIN {
  missed = 0
  rs = vs / bs; rm = vm / bm; dc = vc - bc
  printf "start     vgasprite/bare %.2fx   (target <= 1.20x)  %s\n", rs, rs <= 1.2 ? "met" : "MISSED"
  printf "idle CPU  vgasprite-bare %+.2f%% of a core (target <= +1%%)  %s\n", dc, dc <= 1 ? "met" : "MISSED"
  printf "memory    vgasprite/bare %.2fx   (target <= 1.20x)  %s\n", rm, rm <= 1.2 ? "met" : "MISSED"
  exit (rs > 1.2 || dc > 1 || rm > 1.2) ? 1 : 0
}'
