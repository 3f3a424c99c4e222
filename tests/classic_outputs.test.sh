#!/usr/bin/env bash
# Classic mode's script-host outputs stay byte for byte what they were before the code's levels
# were redesigned: each script in tests/classic_outputs/ runs in a fresh folder of its own (its
# own HOME and XDG_STATE_HOME), and every output is compared with the one recorded then: the
# dumps, frames and state files, the saved .qba, the recovery copy, standard output and error
# and the exit status. What they pin, and why they are never re-recorded:
# tests/classic_outputs/README.md.
#
#   bash tests/classic_outputs.test.sh PATH/TO/vgasprite
#
# On a difference it names the file and its first differing byte (line, pixel, value), goes on
# with the other files, and keeps the folder with what was written and what was expected.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: bash $0 PATH/TO/vgasprite" >&2; exit 2; }
vgasprite=$(realpath "$1")
fixtures=$(cd "$(dirname "$0")/classic_outputs" && pwd)
work=$(realpath "$(mktemp -d)")
failures=0
shopt -s nullglob
differs() {
  echo "classic_outputs: FAIL: $*" >&2
  failures=$((failures + 1))
}

line_of() {  # FILE N: line N of FILE, quoted, or that it has none
  if [ "$(wc -l <"$1")" -ge "$2" ] || [ "$(sed -n "$2p" "$1")" != "" ]; then
    printf "'%s'" "$(sed -n "$2p" "$1")"
  else
    printf '(no line %s)' "$2"
  fi
}

# compare NAME EXPECTED ACTUAL: the two files byte for byte; on a difference one line that names
# the first differing byte, and for text its line, for a dump its pixel and colours.
compare() {
  local name=$1 expected=$2 actual=$3
  if [ ! -f "$actual" ]; then
    differs "$name: not written"
    return
  fi
  cmp -s "$expected" "$actual" && return
  local size_expected size_actual first byte where
  size_expected=$(wc -c <"$expected")
  size_actual=$(wc -c <"$actual")
  first=$(cmp -l "$expected" "$actual" 2>/dev/null | head -n 1 || true)
  if [ -n "$first" ]; then
    read -r byte _ _ <<<"$first"
  else  # one is the start of the other
    byte=$((size_expected < size_actual ? size_expected + 1 : size_actual + 1))
  fi
  where="$size_expected bytes expected, $size_actual written, first difference at byte $byte"
  case $name in
    *.dump)
      local width=0 expected_value actual_value pixels
      case $size_expected in
        307200) width=640 ;;
        64000) width=320 ;;
      esac
      if [ "$width" -gt 0 ] && [ -n "$first" ]; then
        read -r _ expected_value actual_value <<<"$first"
        pixels=$(cmp -l "$expected" "$actual" 2>/dev/null | wc -l || true)
        # (0, 0) is the top left pixel, as in the script's mouse commands
        where="$where: pixel ($(((byte - 1) % width)), $(((byte - 1) / width))) is colour"
        where="$where $((8#$actual_value)), expected $((8#$expected_value)); $pixels pixels differ"
      fi
      ;;
    *.qba) ;;
    *)  # text: the line holding that byte
      local line
      line=$(($(head -c "$((byte - 1))" "$expected" | wc -l) + 1))
      where="$where, line $line: $(line_of "$actual" "$line"), expected $(line_of "$expected" "$line")"
      ;;
  esac
  differs "$name: $where"
}

# normalise FILE RUN COPY: in FILE the run's folder reads X and the recovery copy's dated name
# COPY; every other byte stays as it is.
normalise() {
  local text
  text=$(
    cat "$1"
    printf x
  )
  text=${text%x}
  text=${text//"$2"/X}
  [ -z "$3" ] || text=${text//"$3"/COPY}
  printf '%s' "$text" >"$1"
}

scripts=0
for fixture in "$fixtures"/*/; do
  s=$(basename "$fixture")
  scripts=$((scripts + 1))
  run="$work/$s/run"
  expected="$work/$s/expected"
  mkdir -p "$run" "$expected"
  status=0
  (cd "$run" && HOME="$run" XDG_STATE_HOME="$run/xdg" \
    "$vgasprite" --script "$fixture/$s.script" >"$work/$s/stdout" 2>"$work/$s/stderr") ||
    status=$?
  echo "$status" >"$work/$s/status"

  # The files the script writes into its folder, the compressed ones unpacked beside them.
  for file in "$fixture"/written/*; do
    name=$(basename "$file" .gz)
    if [ "$file" != "${file%.gz}" ]; then gzip -dc "$file" >"$expected/$name"; else cp "$file" "$expected/$name"; fi
  done
  for file in "$run"/*; do
    name=$(basename "$file")
    [ "$name" = xdg ] || [ -e "$expected/$name" ] || differs "$s: $name written, none expected"
  done
  for file in "$expected"/*; do
    compare "$s: $(basename "$file")" "$file" "$run/$(basename "$file")"
  done

  # The recovery copy of a session that ends unsaved: its .qba bytes, and its note.
  copy=""
  copies=("$run"/xdg/vgasprite/recovered/*.qba)
  if [ -f "$fixture/recovered.qba.gz" ]; then
    if [ "${#copies[@]}" -ne 1 ]; then
      differs "$s: ${#copies[@]} recovery copies kept, expected one"
    else
      copy=$(basename "${copies[0]}" .qba)
      gzip -dc "$fixture/recovered.qba.gz" >"$expected/recovered.qba"
      compare "$s: recovery copy $copy.qba" "$expected/recovered.qba" "${copies[0]}"
      if [ -f "$run/xdg/vgasprite/recovered/$copy.note" ]; then
        cp "$run/xdg/vgasprite/recovered/$copy.note" "$work/$s/recovered.note"
        normalise "$work/$s/recovered.note" "$run" ""
        compare "$s: recovery note $copy.note" "$fixture/recovered.note" "$work/$s/recovered.note"
      else
        differs "$s: recovery copy $copy.qba has no note"
      fi
    fi
  elif [ "${#copies[@]}" -ne 0 ]; then
    differs "$s: ${#copies[@]} recovery copies kept, expected none"
  fi

  normalise "$work/$s/stderr" "$run" "$copy"
  for stream in stdout stderr status; do
    compare "$s: $stream" "$fixture/$stream" "$work/$s/$stream"
  done
done

[ "$scripts" -gt 0 ] || differs "no scripts in $fixtures"
if [ "$failures" -ne 0 ]; then
  echo "classic_outputs: $failures differences; what was written and what was expected are in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "classic_outputs: $scripts scripts, every output as recorded"
