#!/usr/bin/env bash
# The vgasprite window against a bare SDL2 program (bench/bare_window.cpp) and the established
# pixel editors it finds (mtPaint, GrafX2), under one virtual X server, in one run and in
# alternating order. For every program and round: the time from start to its first mapped
# window, resident memory 2 seconds after the start, the CPU share over 5 idle seconds with the
# pointer resting on the window, the CPU share over 3 seconds of painting with the left button
# held and the pointer moving across the picture, and click to screen (bench/latency: XTest
# presses alternating the left and the right button on one spot, timed until the window's
# picture changes). Prints every round, the medians, latency median and 95th percentile over
# all samples, and the ratios; exits with status 1 when a target is missed.
#
#   bash bench/window.sh [--rounds N] [--samples N] [--editor PATH] [--no-peers] [BUILD_DIR]
#
# Defaults: 5 rounds, 200 latency samples a program (spread over the rounds), build/release
# (configured and built as needed), the vgasprite built there. The peers are used where they
# are installed (bash scripts/deps.sh --with-peers, for the benchmark only).
#
# Needs Xvfb, xdotool and xwininfo, and bench/latency built with the X libraries (scripts/deps.sh
# installs them). Stops only the processes it started.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
samples=200
build=build/release
editor=""
peers=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --samples) samples="$2"; shift 2 ;;
    --editor) editor="$2"; shift 2 ;;
    --no-peers) peers=0; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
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
cmake --build "$build" --target vgasprite bare_window latency >/dev/null
[ -n "$editor" ] || editor="$build/vgasprite"
editor=$(realpath "$editor")
bare=$(realpath "$build/bench/bare_window")
latency=$(realpath "$build/bench/latency")

# shellcheck source=tests/support/xserver.sh
source tests/support/xserver.sh
x_begin window.sh
need_tools Xvfb xdotool xwininfo
fail() {
  echo "window.sh: $*" >&2
  exit 2
}

# name, command, click spot, painting stroke (window pixels), how the picture is watched.
# The editor and the bare program: 640 x 480 at scale 2 in a 1280 x 960 window (the largest
# whole scale on the 1280 x 1024 screen); the spot is grid cell (15, 15), the stroke crosses the
# grid. The peers: their canvas, below their menus and tool bars.
programs=(bare vgasprite)
declare -A command=([bare]="$bare" [vgasprite]="$editor")
declare -A spot=([bare]=361,361 [vgasprite]=361,361)
declare -A stroke=([bare]=49,49:697,697 [vgasprite]=49,49:697,697)
declare -A watch=([bare]=damage [vgasprite]=damage)
if [ "$peers" -eq 1 ]; then
  if command -v mtpaint >/dev/null; then
    programs+=(mtpaint)
    command[mtpaint]=$(command -v mtpaint)
    spot[mtpaint]=300,200
    stroke[mtpaint]=110,120:580,340
    watch[mtpaint]=damage
  fi
  if command -v grafx2 >/dev/null; then
    # GrafX2 redraws its window all the time and its own cross pointer covers the pixel it
    # paints, so no click of it can be timed; the rest is measured.
    programs+=(grafx2)
    command[grafx2]=$(command -v grafx2)
    spot[grafx2]=320,180
    stroke[grafx2]=40,30:600,330
    watch[grafx2]=none
  fi
fi

hz=$(getconf CLK_TCK)
child_pid=""
owner_pid=""  # the process that owns the window: the child, or one it started

# At the end, before the X server goes: the program of the round, if one still runs.
x_on_exit() {
  if [ -n "$owner_pid" ] && [ "$owner_pid" != "$child_pid" ]; then kill -9 "$owner_pid" 2>/dev/null || true; fi
  if [ -n "$child_pid" ] && kill -0 "$child_pid" 2>/dev/null; then
    kill "$child_pid" 2>/dev/null || true
    wait "$child_pid" 2>/dev/null || true
  fi
}

start_x_server 1280x1024
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
# The programs start in an empty folder with an empty home, so that nothing a user left there
# changes the run and nothing of the run is left behind.
mkdir -p "$work/run" "$work/home"

now_ns() { date +%s%N; }

# Sum of user and system time of a process, in clock ticks (fields 14 and 15 of its stat).
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }  # the command name may hold blanks; the fields after it do not
  local fields=($stat)
  echo $(( fields[11] + fields[12] ))
}

sleep_until() {  # nanosecond time stamp
  local left=$(( $1 - $(now_ns) ))
  [ "$left" -gt 0 ] && sleep "$(printf '%d.%09d' $((left / 1000000000)) $((left % 1000000000)))"
  return 0
}

# The largest viewable window of the process.
main_window() {
  local best="" area=0 w width height
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
    height=$(xwininfo -id "$w" | awk '/Height:/ {print $2}')
    if [ $((width * height)) -gt "$area" ]; then best=$w; area=$((width * height)); fi
  done
  echo "$best"
}

# CPU share of the child, in percent of a core, over the given nanoseconds from now.
cpu_share_over() {
  local w0 c0 w1 c1
  w0=$(now_ns); c0=$(cpu_ticks "$owner_pid")
  sleep_until $(( w0 + $1 ))
  w1=$(now_ns); c1=$(cpu_ticks "$owner_pid")
  awk -v c=$((c1 - c0)) -v hz="$hz" -v w=$((w1 - w0)) 'BEGIN { printf "%.2f", 100 * c / hz / (w / 1e9) }'
}

# One round of one program; appends "name start_ms rss_kib idle_cpu paint_cpu" to results and
# its latency samples to name.samples.
measure() {
  local name="$1" per_round="$2" t0 mapped="" rss window idle paint status
  t0=$(now_ns)
  (cd "$work/run" && HOME="$work/home" XDG_STATE_HOME="$work/state" exec ${command[$name]}) \
    >"$work/$name.out" 2>&1 &
  child_pid=$!
  # Polls for a viewable window of this pid or of a process it started (_NET_WM_PID).
  local pid="" candidate
  for _ in $(seq 4000); do
    for candidate in "$child_pid" $(ps -o pid= --ppid "$child_pid" 2>/dev/null); do
      if xdotool search --onlyvisible --pid "$candidate" >/dev/null 2>&1; then
        mapped=$(now_ns)
        pid=$candidate
        break 2
      fi
    done
    if ! kill -0 "$child_pid" 2>/dev/null; then
      wait "$child_pid" && status=0 || status=$?
      echo "window.sh: $name ended with status $status before it showed a window:" >&2
      sed 's/^/  /' "$work/$name.out" >&2
      child_pid=""
      exit 2
    fi
  done
  [ -n "$mapped" ] || { echo "window.sh: $name showed no window within 20 s" >&2; exit 2; }
  owner_pid=$pid

  sleep_until $(( t0 + 2000000000 ))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$owner_pid/status")
  window=$(main_window "$owner_pid")
  local x=${spot[$name]%,*} y=${spot[$name]#*,}
  # GrafX2 opens with its title box over the picture; a click sends it away.
  if [ "$name" = grafx2 ]; then xdotool mousemove --window "$window" 320 180 click 1; sleep 0.3; fi
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.5
  idle=$(cpu_share_over 5000000000)

  local from=${stroke[$name]%:*} to=${stroke[$name]#*:}
  local w0 c0 w1 c1
  w0=$(now_ns); c0=$(cpu_ticks "$owner_pid")
  "$latency" --window "$window" --at "$from" --drag-to "$to" --drag-ms 3000
  w1=$(now_ns); c1=$(cpu_ticks "$owner_pid")
  paint=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v w=$((w1 - w0)) 'BEGIN { printf "%.2f", 100 * c / hz / (w / 1e9) }')

  if [ "${watch[$name]}" != none ]; then
    "$latency" --window "$window" --at "${spot[$name]}" --samples "$per_round" --warmup 3 \
      --watch "${watch[$name]}" --name "$name" --raw "$work/last.samples" >"$work/last.latency" || true
    cat "$work/last.samples" >>"$work/$name.samples"
  fi

  # Some programs take their time over a TERM (or ignore it): a KILL after 2 seconds.
  kill "$owner_pid" 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$owner_pid" 2>/dev/null || break; sleep 0.05; done
  kill -9 "$owner_pid" 2>/dev/null || true
  kill "$child_pid" 2>/dev/null || true
  wait "$child_pid" 2>/dev/null || true
  child_pid=""
  owner_pid=""
  echo "$name $(( (mapped - t0) / 1000000 )) $rss $idle $paint" >>"$work/results"
  printf '%-6s %-10s %9s %9s %9s %9s %s\n' "$round" "$name" "$(( (mapped - t0) / 1000000 ))" \
    "$rss" "$idle" "$paint" "$(cut -d' ' -f2- "$work/last.latency" 2>/dev/null || true)"
  rm -f "$work/last.latency" "$work/last.samples"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The p-quantile (0..1) with linear interpolation, as bench/latency computes it.
quantile() { sort -g | awk -v p="$1" '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
  r = p * (NR - 1); lo = int(r); f = r - lo; hi = (lo + 1 < NR) ? lo + 1 : lo; printf "%.3f", v[lo + 1] + (v[hi + 1] - v[lo + 1]) * f }'; }

per_round=$(( (samples + rounds - 1) / rounds ))
echo "display $DISPLAY, $rounds rounds, $per_round click samples a round, $(nproc) cores, clock tick $((1000 / hz)) ms"
echo "programs: ${programs[*]}"
printf '%-6s %-10s %9s %9s %9s %9s %s\n' round program "start ms" "RSS KiB" "idle CPU%" "paint CPU%" "click (ms)"
: >"$work/results"
n=${#programs[@]}
for round in $(seq "$rounds"); do
  # Rotate who goes first, so that no program always meets a warm or a cold cache.
  for i in $(seq 0 $((n - 1))); do
    measure "${programs[$(( (i + round - 1) % n ))]}" "$per_round"
  done
done

column_median() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | median; }
echo
printf '%-10s %9s %9s %9s %10s %12s %12s\n' median "start ms" "RSS MiB" "idle CPU%" "paint CPU%" "click median" "click p95"
: >"$work/summary"
for name in "${programs[@]}"; do
  s=$(column_median "$name" 2); m=$(column_median "$name" 3); i=$(column_median "$name" 4)
  p=$(column_median "$name" 5)
  if [ -s "$work/$name.samples" ]; then
    lm=$(quantile 0.5 <"$work/$name.samples"); lp=$(quantile 0.95 <"$work/$name.samples")
    count=$(wc -l <"$work/$name.samples")
  else
    lm=-; lp=-; count=0
  fi
  mib=$(awk -v k="$m" 'BEGIN { printf "%.1f", k / 1024 }')
  printf '%-10s %9s %9s %9s %10s %12s %12s\n' "$name" "$s" "$mib" "$i" "$p" "$lm" "$lp ($count)"
  echo "$name $s $m $i $p $lm $lp" >>"$work/summary"
done
echo
awk '
  { start[$1] = $2; rss[$1] = $3; idle[$1] = $4; paint[$1] = $5; med[$1] = $6; p95[$1] = $7; names[++n] = $1 }
  END {
    for (k = 1; k <= n; ++k) {
      name = names[k]
      if (name == "bare") continue
      line = sprintf("%-10s / bare: start %.2fx  memory %.2fx", name, start[name] / start["bare"], rss[name] / rss["bare"])
      if (med[name] != "-") line = line sprintf("  click median %.2fx  p95 %.2fx", med[name] / med["bare"], p95[name] / p95["bare"])
      print line
    }
    v = "vgasprite"; missed = 0
    rs = start[v] / start["bare"]; rm = rss[v] / rss["bare"]; rp = p95[v] / p95["bare"]
    print ""
    printf "start     vgasprite/bare %.2fx (target <= 1.20x)  %s\n", rs, rs <= 1.2 ? "met" : "MISSED"
    printf "memory    vgasprite/bare %.2fx (target <= 1.20x)  %s\n", rm, rm <= 1.2 ? "met" : "MISSED"
    printf "idle CPU  vgasprite %.2f%% of a core (target <= 0.2%%)  %s\n", idle[v], idle[v] <= 0.2 ? "met" : "MISSED"
    printf "painting  vgasprite %.2f%% of a core (target <= 5%%)  %s\n", paint[v], paint[v] <= 5 ? "met" : "MISSED"
    printf "click p95 vgasprite/bare %.2fx (target <= 2x)  %s\n", rp, rp <= 2 ? "met" : "MISSED"
    exit (rs > 1.2 || rm > 1.2 || idle[v] > 0.2 || paint[v] > 5 || rp > 2) ? 1 : 0
  }' "$work/summary"
