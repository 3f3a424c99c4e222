#!/usr/bin/env bash
# The recovery copies from the command line: --recover with none kept, twelve sessions that end
# unsaved (the ten newest listed, newest first, with their frames and folders), --recover N
# through the script host, and a Save that goes back to the folder the frames came from.
#
#   bash tests/recovery_cli.test.sh PATH/TO/vgasprite
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "recovery_cli: FAIL: $*" >&2; exit 1; }
export XDG_STATE_HOME="$work/state"
export TZ=UTC

run() {  # expected-status args...: runs vgasprite, output in $work/out and $work/err
  local expected=$1 status=0
  shift
  "$vgasprite" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$expected" ] || fail "vgasprite $*: status $status, expected $expected ($(cat "$work/err"))"
}

# --- nothing kept yet ----------------------------------------------------------------------------
run 66 --recover
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "--recover with none: not one line: $(cat "$work/err")"
grep -q '^vgasprite: --recover: no recovery copy is kept$' "$work/err" || fail "--recover with none: $(cat "$work/err")"
run 0 --list-recovered
[ ! -s "$work/out" ] || fail "--list-recovered with none printed a list"
grep -q 'no recovery copy' "$work/err" || fail "--list-recovered with none: $(cat "$work/err")"
echo "none kept: --recover ends with status 66 and one line; the list is empty"

# --- twelve sessions end unsaved, each in a folder of its own ------------------------------------
# Session k paints cell (k, 1) of frame 1, and the cell (1, 1) of frames 2..(k mod 4 + 1).
for k in $(seq 12); do
  mkdir -p "$work/s$k"
  {
    echo "mouse $((12 * k)) 12 left"; echo "pass 2"
    for f in $(seq 2 $((k % 4 + 1))); do
      echo "mouse $((32 * f)) 400 left"; echo "pass 2"
      echo "mouse 12 12 left"; echo "pass 2"
    done
    echo "mouse 300 300"; echo "pass 2"
  } >"$work/s$k/paint.script"
  (cd "$work/s$k" && run 0 --script paint.script)
  grep -Eq '; get them back with: vgasprite --recover [0-9a-z]+-[0-9a-z]+-[0-9]+$' "$work/err" ||
    fail "session $k: the last line does not name the command: $(cat "$work/err")"
  sleep 0.02  # each ending a moment apart, as sessions are
done
[ "$(ls "$XDG_STATE_HOME"/vgasprite/recovered/*.qba | wc -l)" -eq 10 ] || fail "not ten copies kept"

run 0 --list-recovered
[ "$(wc -l <"$work/out")" -eq 10 ] || fail "the list has $(wc -l <"$work/out") lines, expected 10"
n=0
for k in $(seq 12 -1 3); do
  n=$((n + 1))
  line=$(sed -n "${n}p" "$work/out")
  last=$((k % 4 + 1))
  if [ "$last" -eq 1 ]; then frames="frames 1"; else frames="frames 1-$last"; fi
  printf '%s\n' "$line" | grep -Eq "^[0-9a-z]+-[0-9a-z]+-[0-9]+ +$n  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  $frames  $work/s$k\$" ||
    fail "list line $n is \"$line\", expected session $k ($frames, $work/s$k)"
done
echo "twelve endings: the ten newest listed newest first, with dates, frames used and folders"

# --- --recover N opens that copy, and Save goes back to its folder -------------------------------
cat >"$work/recover.script" <<'EOF2'
pass 2
frames recovered.txt
mouse 172 440
pass
mouse 172 440 left
pass
mouse 172 440
type saved
pass 2
EOF2
(cd "$work" && run 0 --recover 2 --script recover.script)
# Copy 2 is session 11: cell (11, 1) and frames 1-4 used.
sed -n 2p "$work/recovered.txt" | grep -q '^0000000000f' || fail "--recover 2 did not open session 11's frames"
[ -f "$work/s11/saved.qba" ] || fail "Save after --recover 2 did not write into the folder the frames came from"
(cd "$work" && run 0 --recover --script recover.script)
sed -n 2p "$work/recovered.txt" | grep -q '^00000000000f' || fail "--recover did not open the newest copy (session 12)"
grep -q 'unsaved frames of' "$work/err" && fail "the script host printed the start-up notice"
run 64 --recover 0
run 66 --recover 11
grep -q 'there is no recovery copy 11 (10 kept' "$work/err" || fail "--recover 11: $(cat "$work/err")"
echo "--recover N opens the N-th newest; Save then writes into its folder; no copy 11 of 10"
echo "recovery_cli: all passed"
