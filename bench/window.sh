#!/usr/bin/env bash
# The vgasprite window against a bare SDL2 program (bench/bare_window.cpp) and the established
# pixel editors it finds (mtPaint, GrafX2), under one virtual X server, in one run and in
# alternating order, each both without a window manager and under one (openbox, as on a
# desktop: it takes the first press of every click to focus and raise the window). For every
# program, setting and round: the time from start to its first mapped window, resident memory 2
# seconds after the start, the CPU share over 5 idle seconds with the pointer resting on the
# window, the CPU share over 3 seconds of painting with the left button held and the pointer
# moving across the picture, and click to screen (bench/latency: XTest presses alternating the
# left and the right button on one spot, each timed until a pixel the press paints has changed
# on the X server). Prints every round, the medians, latency median and 95th percentile over all
# samples, and the ratios; exits with status 1 when a target is missed in either setting.
#
#   bash bench/window.sh [--rounds N] [--samples N] [--editor PATH] [--no-peers]
#                        [--wm both|none|openbox] [BUILD_DIR]
#
# Defaults: 5 rounds, 200 latency samples a program and setting (spread over the rounds), both
# settings, build/release (configured and built as needed), the vgasprite built there. The peers
# are used where they are installed (bash scripts/deps.sh --with-peers, for the benchmark only).
#
# Needs Xvfb, openbox, xdotool and xwininfo, and bench/latency built with the X libraries
# (scripts/deps.sh installs them). Stops only the processes it started.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
samples=200
build=build/release
editor=""
peers=1
wm=both
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --samples) samples="$2"; shift 2 ;;
    --editor) editor="$2"; shift 2 ;;
    --no-peers) peers=0; shift ;;
    --wm) wm="$2"; shift 2 ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done
case "$wm" in
  both) settings=(none openbox) ;;
  none|openbox) settings=("$wm") ;;
  *) echo "window.sh: --wm takes both, none or openbox" >&2; exit 2 ;;
esac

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
[ "$wm" = none ] || need_tools openbox xprop
fail() {
  echo "window.sh: $*" >&2
  exit 2
}

# name, command, click spot, the pixel a click there must change, painting stroke (window
# pixels), how the pixel is watched, the buttons the clicks take in turn, clicks that set the
# program up. The editor and the bare
# program: 640 x 480 at scale 2 in a 1280 x 960 window (the largest whole scale on the
# 1280 x 1024 screen); the spot is grid cell (15, 15), its pixel one of the cell that the
# editor's cross-hair pointer leaves free, the stroke crosses the grid. The peers: their canvas,
# below their menus and tool bars.
programs=(bare vgasprite)
declare -A command=([bare]="$bare" [vgasprite]="$editor")
declare -A spot=([bare]=361,361 [vgasprite]=361,361)
declare -A pixel=([bare]=353,353 [vgasprite]=353,353)
declare -A stroke=([bare]=49,49:697,697 [vgasprite]=49,49:697,697)
declare -A watch=([bare]=damage [vgasprite]=damage)
declare -A buttons=([bare]=1,3 [vgasprite]=1,3)
declare -A setup=([bare]="" [vgasprite]="")
if [ "$peers" -eq 1 ]; then
  if command -v mtpaint >/dev/null; then
    # A one-pixel pencil; the X server's pointer is no part of the window's pixels.
    programs+=(mtpaint)
    command[mtpaint]=$(command -v mtpaint)
    spot[mtpaint]=300,200
    pixel[mtpaint]=300,200
    stroke[mtpaint]=110,120:580,340
    watch[mtpaint]=damage
    buttons[mtpaint]=1,3
    setup[mtpaint]=""
  fi
  if command -v grafx2 >/dev/null; then
    # GrafX2 redraws its window all the time, so its pixel is polled. Its own cross-hair pointer
    # covers a one-pixel brush, so the set-up sends its title box away and picks the 8 x 8
    # square brush (the brush button, then the brush in its menu), and the pixel is one of the
    # square that the cross-hair leaves free. The brush shows under the pointer in the left
    # button's colour, so only a right click (the black of the background) changes the pixel.
    programs+=(grafx2)
    command[grafx2]=$(command -v grafx2)
    spot[grafx2]=320,180
    pixel[grafx2]=316,176
    stroke[grafx2]=40,30:600,330
    watch[grafx2]=poll
    buttons[grafx2]=3
    setup[grafx2]="320,180 17,382 344,134"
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
    for _ in $(seq 40); do kill -0 "$child_pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$child_pid" 2>/dev/null || true
    wait "$child_pid" 2>/dev/null || true
  fi
}

start_x_server 1280x1024
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
# Every program starts in an empty folder with an empty home and state folder of its own, so
# that nothing a user or an earlier round left there (a recovery copy, a backup of GrafX2's)
# changes the run and nothing of the run is left behind.

# The window manager of the setting, started or stopped as the setting changes.
use_setting() {  # none|openbox
  if [ "$1" = openbox ]; then
    [ -n "$wm_pid" ] || start_window_manager
  elif [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
    # The mark a window manager leaves on the screen outlives it; the next start waits for its
    # own.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK
  fi
}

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

# One round of one program in one setting; appends "name setting start_ms rss_kib idle_cpu
# paint_cpu" to results and its latency samples to name.setting.samples.
measure() {
  local name="$1" setting="$2" per_round="$3" t0 mapped="" rss window idle paint status click
  rm -rf "$work/run"
  # GrafX2 keeps its settings, lock and backups next to its program unless its folder exists.
  mkdir -p "$work/run/folder" "$work/run/home/.config/grafx2" "$work/run/state"
  t0=$(now_ns)
  (cd "$work/run/folder" && HOME="$work/run/home" XDG_CONFIG_HOME="$work/run/home/.config" \
    XDG_STATE_HOME="$work/run/state" exec ${command[$name]}) >"$work/$name.out" 2>&1 &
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
  for click in ${setup[$name]}; do
    xdotool mousemove --window "$window" "${click%,*}" "${click#*,}" click 1
    sleep 0.3
  done
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.5
  idle=$(cpu_share_over 5000000000)

  local from=${stroke[$name]%:*} to=${stroke[$name]#*:}
  local w0 c0 w1 c1
  w0=$(now_ns); c0=$(cpu_ticks "$owner_pid")
  "$latency" --window "$window" --at "$from" --drag-to "$to" --drag-ms 3000
  w1=$(now_ns); c1=$(cpu_ticks "$owner_pid")
  paint=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v w=$((w1 - w0)) 'BEGIN { printf "%.2f", 100 * c / hz / (w / 1e9) }')

  "$latency" --window "$window" --at "${spot[$name]}" --pixel "${pixel[$name]}" \
    --buttons "${buttons[$name]}" --samples "$per_round" --warmup 3 --watch "${watch[$name]}" \
    --name "$name" --raw "$work/last.samples" >"$work/last.latency" || true
  if [ -f "$work/last.samples" ]; then cat "$work/last.samples" >>"$work/$name.$setting.samples"; fi

  # Some programs take their time over a TERM (or ignore it): a KILL after 2 seconds.
  kill "$owner_pid" 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$owner_pid" 2>/dev/null || break; sleep 0.05; done
  kill -9 "$owner_pid" 2>/dev/null || true
  kill "$child_pid" 2>/dev/null || true
  wait "$child_pid" 2>/dev/null || true
  child_pid=""
  owner_pid=""
  echo "$name $setting $(( (mapped - t0) / 1000000 )) $rss $idle $paint" >>"$work/results"
  printf '%-6s %-8s %-10s %9s %9s %9s %9s %s\n' "$round" "$setting" "$name" \
    "$(( (mapped - t0) / 1000000 ))" "$rss" "$idle" "$paint" \
    "$(cut -d' ' -f2- "$work/last.latency" 2>/dev/null || true)"
  rm -f "$work/last.latency" "$work/last.samples"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The p-quantile (0..1) with linear interpolation, as bench/latency computes it.
quantile() { sort -g | awk -v p="$1" '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
  r = p * (NR - 1); lo = int(r); f = r - lo; hi = (lo + 1 < NR) ? lo + 1 : lo; printf "%.3f", v[lo + 1] + (v[hi + 1] - v[lo + 1]) * f }'; }

per_round=$(( (samples + rounds - 1) / rounds ))
echo "display $DISPLAY, $rounds rounds, $per_round click samples a round, $(nproc) cores, clock tick $((1000 / hz)) ms"
echo "programs: ${programs[*]}; window manager: ${settings[*]}"
printf '%-6s %-8s %-10s %9s %9s %9s %9s %s\n' round wm program "start ms" "RSS KiB" "idle CPU%" \
  "paint CPU%" "click (ms)"
: >"$work/results"
n=${#programs[@]}
ns=${#settings[@]}
for round in $(seq "$rounds"); do
  # Alternate the settings and rotate who goes first, so that no program always meets a warm or
  # a cold cache, or a window manager just started.
  for j in $(seq 0 $((ns - 1))); do
    setting=${settings[$(( (j + round - 1) % ns ))]}
    use_setting "$setting"
    for i in $(seq 0 $((n - 1))); do
      measure "${programs[$(( (i + round - 1) % n ))]}" "$setting" "$per_round"
    done
  done
done
use_setting none

column_median() {  # name setting column
  awk -v n="$1" -v s="$2" -v c="$3" '$1 == n && $2 == s { print $c }' "$work/results" | median
}
echo
printf '%-8s %-10s %9s %9s %9s %10s %12s %12s\n' wm median "start ms" "RSS MiB" "idle CPU%" \
  "paint CPU%" "click median" "click p95"
: >"$work/summary"
for setting in "${settings[@]}"; do
  for name in "${programs[@]}"; do
    s=$(column_median "$name" "$setting" 3); m=$(column_median "$name" "$setting" 4)
    i=$(column_median "$name" "$setting" 5); p=$(column_median "$name" "$setting" 6)
    samples_file="$work/$name.$setting.samples"
    if [ -s "$samples_file" ]; then
      lm=$(quantile 0.5 <"$samples_file"); lp=$(quantile 0.95 <"$samples_file")
      count=$(wc -l <"$samples_file")
    else
      lm=-; lp=-; count=0
    fi
    mib=$(awk -v k="$m" 'BEGIN { printf "%.1f", k / 1024 }')
    printf '%-8s %-10s %9s %9s %9s %10s %12s %12s\n' "$setting" "$name" "$s" "$mib" "$i" "$p" \
      "$lm" "$lp ($count)"
    echo "$setting $name $s $m $i $p $lm $lp" >>"$work/summary"
  done
done
echo
awk '
  {
    k = $1 SUBSEP $2
    start[k] = $3; rss[k] = $4; idle[k] = $5; paint[k] = $6; med[k] = $7; p95[k] = $8
    rows[++n] = k
    if (!($1 in seen)) { seen[$1] = 1; settings[++ns] = $1 }
  }
  END {
    for (r = 1; r <= n; ++r) {
      split(rows[r], f, SUBSEP)
      if (f[2] == "bare") continue
      b = f[1] SUBSEP "bare"
      line = sprintf("%-8s %-10s / bare: start %.2fx  memory %.2fx", f[1], f[2], start[rows[r]] / start[b], rss[rows[r]] / rss[b])
      if (med[rows[r]] != "-" && med[b] != "-")
        line = line sprintf("  click median %.2fx  p95 %.2fx", med[rows[r]] / med[b], p95[rows[r]] / p95[b])
      print line
    }
    bad = 0
    for (j = 1; j <= ns; ++j) {
      s = settings[j]; v = s SUBSEP "vgasprite"; b = s SUBSEP "bare"
      rs = start[v] / start[b]; rm = rss[v] / rss[b]
      clicked = med[v] != "-" && med[b] != "-"
      rp = clicked ? p95[v] / p95[b] : 0
      print ""
      printf "%-8s start     vgasprite/bare %.2fx (target <= 1.20x)  %s\n", s, rs, rs <= 1.2 ? "met" : "MISSED"
      printf "%-8s memory    vgasprite/bare %.2fx (target <= 1.20x)  %s\n", s, rm, rm <= 1.2 ? "met" : "MISSED"
      printf "%-8s idle CPU  vgasprite %.2f%% of a core (target <= 0.2%%)  %s\n", s, idle[v], idle[v] <= 0.2 ? "met" : "MISSED"
      printf "%-8s painting  vgasprite %.2f%% of a core (target <= 5%%)  %s\n", s, paint[v], paint[v] <= 5 ? "met" : "MISSED"
      if (clicked)
        printf "%-8s click p95 vgasprite/bare %.2fx (target <= 2x)  %s\n", s, rp, rp <= 2 ? "met" : "MISSED"
      else
        printf "%-8s click p95 no samples  MISSED\n", s
      if (rs > 1.2 || rm > 1.2 || idle[v] > 0.2 || paint[v] > 5 || !clicked || rp > 2) bad = 1
    }
    exit bad
  }' "$work/summary"
