#!/usr/bin/env bash
# The recovery copies from the command line: --recover with none kept, twelve sessions that end
# unsaved (the ten newest listed, newest first, with their ids, frames and folders), --recover N
# and --recover ID through the script host, a Save that goes back to the folder the frames came
# from, twenty sessions ending at once, a running editor's entry that later sessions leave alone,
# a copy without a note, and the state folder missing or the list's output full or closed.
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
# --- --recover ID opens that copy whatever is written later -----------------------------------
# Line 3 of the list is session 10.

(cd "$work" && run 0 --list-recovered)
id=$(sed -n 3p "$work/out" | cut -d' ' -f1)
(cd "$work" && run 0 --recover "$id" --script recover.script)
sed -n 2p "$work/recovered.txt" | grep -q '^000000000f' || fail "--recover $id did not open session 10's frames"
run 66 --recover zz-zz-9
grep -q 'there is no recovery copy zz-zz-9' "$work/err" || fail "--recover of an unknown id: $(cat "$work/err")"
run 64 --recover ../../etc
echo "--recover ID opens the copy of that id; an unknown id is refused"

# --- twenty sessions ending at once: exactly the ten newest, each with its note -----------------
rm -rf "$XDG_STATE_HOME"
for k in $(seq 20); do
  mkdir -p "$work/p$k"
  printf 'mouse %d 12 left\npass 2\nmouse 300 300\npass 2\n' $((12 * (k % 30 + 1))) >"$work/p$k/paint.script"
done
pids=()
for k in $(seq 20); do
  (cd "$work/p$k" && exec "$vgasprite" --script paint.script >/dev/null 2>"$work/p$k/err") &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a session of the twenty ended with status $?"; done
copies=$XDG_STATE_HOME/vgasprite/recovered
[ "$(ls "$copies"/*.qba | wc -l)" -eq 10 ] || fail "twenty at once: $(ls "$copies"/*.qba | wc -l) copies kept, expected 10: $(ls -a "$copies")"
for copy in "$copies"/*.qba; do
  [ -f "${copy%.qba}.note" ] || fail "twenty at once: $(basename "$copy") has no note"
done
[ "$(ls "$copies" | wc -l)" -eq 20 ] || fail "twenty at once: more than the copies and their notes: $(ls -a "$copies")"
echo "twenty sessions ending at once: the ten newest kept, each with its note, nothing else left"

# --- a running editor's entry is held: ten sessions that end later do not take it --------------
rm -rf "$XDG_STATE_HOME"
mkdir -p "$work/long"
printf 'mouse 24 24 left\npass 2\nmouse 300 300\npass 1000000000\n' >"$work/long/paint.script"
(cd "$work/long" && exec "$vgasprite" --script paint.script >/dev/null 2>"$work/long/err") &
long=$!
for _ in $(seq 200); do
  ls "$copies"/*.qba >/dev/null 2>&1 && break
  sleep 0.05
done
held=$(ls "$copies"/*.qba 2>/dev/null | head -1)
[ -n "$held" ] || fail "the running editor wrote no copy"
for k in $(seq 10); do (cd "$work/p$k" && run 0 --script paint.script); done
[ -f "$held" ] || fail "ten sessions that ended later removed the running editor's copy"
(cd "$work" && run 0 --list-recovered)
grep -q "$(basename "$held" .qba) .*(open in a running editor)" "$work/out" || fail "the list does not say the copy is in use: $(cat "$work/out")"
kill -KILL "$long"
wait "$long" 2>/dev/null || true
[ -f "$held" ] && [ -f "${held%.qba}.note" ] || fail "SIGKILL of the running editor lost its copy"
(cd "$work/p11" && run 0 --script paint.script)
[ "$(ls "$copies"/*.qba | wc -l)" -eq 10 ] || fail "after the killed editor ended, not ten copies kept"
[ -f "$held" ] && fail "the killed editor's entry, now the oldest ended one, was not rotated"
echo "a running editor's copy is held: kept while it runs, counted once it has ended"

# --- a copy without a note: Load and Save work in the folder the editor was started in ---------
rm -rf "$XDG_STATE_HOME"
(cd "$work/p1" && run 0 --script paint.script)
copy=$(ls "$copies"/*.qba)
rm "${copy%.qba}.note"
mkdir -p "$work/start"
cat >"$work/save-mine.script" <<'EOF2'
pass 2
mouse 172 440
pass
mouse 172 440 left
pass
mouse 172 440
type mine
pass 2
EOF2
(cd "$work/start" && run 0 --recover --script ../save-mine.script)
[ -f "$work/start/mine.qba" ] || fail "Save after --recover of a copy without a note did not write into the start folder"
find "$XDG_STATE_HOME" -name 'mine.qba' | grep -q . && fail "Save wrote into the state folder"
(cd "$work" && run 0 --list-recovered)
grep -q '(folder unknown)' "$work/out" || fail "a copy without a note does not show its folder as unknown: $(cat "$work/out")"
echo "a copy without a note: its folder unknown, Save in the start folder, never in the state folder"

# --- the state folder: none, or one that cannot be read ------------------------------------------
(env -u XDG_STATE_HOME -u HOME "$vgasprite" --list-recovered >"$work/out" 2>"$work/err") && status=0 || status=$?
[ "$status" -eq 78 ] || fail "--list-recovered without HOME and XDG_STATE_HOME: status $status"
grep -q 'no state folder' "$work/err" || fail "--list-recovered without a state folder: $(cat "$work/err")"
(env -u XDG_STATE_HOME -u HOME "$vgasprite" --recover >"$work/out" 2>"$work/err") && status=0 || status=$?
[ "$status" -eq 78 ] || fail "--recover without a state folder: status $status"
# A state folder the user may not read: as an unprivileged user (root reads every folder).
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod 000 "$copies"
fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
  "${as_user[@]}" "$vgasprite" --list-recovered >"$work/out" 2>"$work/err" && status=0 || status=$?
  [ "$status" -eq 77 ] || fail "--list-recovered of an unreadable state folder: status $status"
  grep -q 'the state folder cannot be read: .*Permission denied' "$work/err" ||
    fail "an unreadable state folder: $(cat "$work/err")"
  chmod 700 "$copies"
fi
"$vgasprite" --list-recovered >/dev/full 2>"$work/err" && status=0 || status=$?
[ "$status" -eq 74 ] || fail "--list-recovered into a full output: status $status"
"$vgasprite" --list-recovered >&- 2>"$work/err" && status=0 || status=$?
[ "$status" -eq 74 ] || fail "--list-recovered into a closed output: status $status"
echo "no state folder: status 78; one that cannot be read: 77; the list into a full or closed output: 74"
echo "recovery_cli: all passed"
