#!/usr/bin/env bash
# Runs the same random scripts on two builds of the editor and compares every output byte for
# byte: each `dump`, `frames` and `state` file, every other file the run leaves in its folder
# (saved sprites), standard output, standard error, the recovery copy of unsaved frames and the
# exit status.
#
#   bash scripts/differential.sh OLD_BINARY NEW_BINARY [N] [FIRST_SEED]
#
# N scripts (default 500), script i made from seed FIRST_SEED + i (default 1), so a run is the
# same every time. Each script clicks and drags over the whole screen (the grid, the buttons, the
# palette, the thumbnails and the marker row, the menu row), presses the key commands (y x s v k
# p + -, the arrows, Ctrl+Z and Ctrl+Y), types lines for the prompts, lets 1 to 30 passes go by
# and writes its outputs in between and at the end; half of them run in comfort mode, some switch
# modes on the way (DIFFERENTIAL_MODES=classic: classic mode only, now and then with `lang en`,
# for two builds whose comfort mode differs on purpose). Prints one line; on a difference it keeps the failing script and both runs'
# folders under the work folder (DIFFERENTIAL_KEEP, default ./differential-failures) and exits 1.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_BINARY NEW_BINARY [N] [FIRST_SEED]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
count=${3:-500}
first=${4:-1}
keep=$(realpath -m "${DIFFERENTIAL_KEEP:-differential-failures}")
for binary in "$old" "$new"; do
  [ -x "$binary" ] || { echo "differential: $binary is not an executable" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/differential.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The scripts, one file a seed.
python3 - "$work" "$first" "$count" "${DIFFERENTIAL_MODES:-both}" <<'EOF'
import random
import sys

work, first, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
classic_only = sys.argv[4] == "classic"

# Button centres of the screen's layout, the places a click most often means something.
BUTTONS = [(390, 250), (415, 250), (440, 250), (445, 208), (445, 222), (390, 300), (415, 300),
           (390, 325), (415, 325), (390, 350), (415, 350), (390, 375), (415, 375), (390, 400),
           (415, 400), (390, 425), (415, 425), (402, 460), (612, 440), (170, 375), (180, 375),
           (375, 180), (375, 170), (45, 440), (98, 440), (172, 440)]
QUIT = (265, 440)
KEYS = ["y", "x", "s", "v", "k", "p", "+", "-", "left", "right", "up", "down", "ctrl+z",
        "ctrl+y", "ctrl+shift+z", "enter", "space", "a", "1", "f", "o"]
NAMES = ["a", "sprite", "x1", "", "b.qba", "../nope", "sprite.qba", "z" * 12]


def place(r):
    kind = r.random()
    if kind < 0.35:  # a grid cell, or the lines between them
        return r.randint(0, 375), r.randint(0, 375)
    if kind < 0.6:
        x, y = r.choice(BUTTONS)
        return x + r.randint(-12, 12), y + r.randint(-8, 8)
    if kind < 0.7:  # the thumbnails and the marker slots under them
        return r.randint(10, 345), r.randint(370, 430)
    if kind < 0.8:  # the info panel with the palette
        return r.randint(460, 640), r.randint(0, 480)
    if kind < 0.805:
        return QUIT
    return r.randint(-5, 645), r.randint(-5, 485)  # anywhere, a little beyond the edges too


def script(seed):
    r = random.Random(seed)
    lines = [f"# seed {seed}"]
    comfort = r.random() < 0.5 and not classic_only
    if classic_only and r.random() < 0.3:
        lines.append("lang en")  # classic mode speaks German whatever the language
    if comfort:
        lines.append("mode comfort")
        if r.random() < 0.3:
            lines.append("lang en")
    outputs = 0

    def output():
        nonlocal outputs
        outputs += 1
        kind = r.choice(["dump", "frames", "state"])
        lines.append(f"{kind} out{outputs}.{kind}")

    for _ in range(r.randint(10, 70)):
        what = r.random()
        if what < 0.45:
            x, y = place(r)
            buttons = r.choice(["", "", " left", " left", " right", " left right"])
            lines.append(f"mouse {x} {y}{buttons}")
            if r.random() < 0.3:  # a drag or a click: a move or the release right after
                lines.append(f"pass {r.randint(1, 4)}")
                x2, y2 = (x + r.randint(-40, 40), y + r.randint(-40, 40))
                lines.append(f"mouse {x2} {y2}{buttons if r.random() < 0.5 else ''}")
        elif what < 0.75:
            lines.append(f"pass {r.randint(1, 30)}")
        elif what < 0.87:
            # Now and then Esc, which ends the editor: the outputs after it, the recovery copy.
            lines.append(f"key {'esc' if r.random() < 0.02 else r.choice(KEYS)}")
        elif what < 0.93:
            lines.append(f"type {r.choice(NAMES)}")
        elif what < 0.95:
            if not classic_only:
                lines.append(f"mode {r.choice(['classic', 'comfort'])}")
        else:
            output()
    lines.append(f"pass {r.randint(1, 30)}")
    lines += ["dump end.dump", "frames end.frames", "state end.state"]
    return "\n".join(lines) + "\n"


for i in range(count):
    seed = first + i
    with open(f"{work}/{seed}.script", "w") as f:
        f.write(script(seed))
EOF

# One script on one binary, in a folder of its own: the outputs, the status, the streams.
run_one() {
  local binary=$1 script=$2 folder=$3
  mkdir -p "$folder/run" "$folder/home" "$folder/state"
  local status=0
  (cd "$folder/run" && HOME="$folder/home" XDG_STATE_HOME="$folder/state" \
    timeout 60 "$binary" --script "$script" >"$folder/stdout" 2>"$folder/raw-stderr") || status=$?
  echo "$status" >"$folder/status"
  # The recovery copy's name comes from the clock and its path from the folder: compared are
  # the message without them and the copy's bytes.
  sed -E 's#[^ ]*/recovered/[^ ;]*#RECOVERED#g; s#--recover [^ ]+#--recover NAME#g' \
    "$folder/raw-stderr" >"$folder/stderr"
  find "$folder/state" -name '*.qba' -print0 | sort -z | xargs -0 -r cat >"$folder/recovered"
}

# Both runs of a seed; prints the seed when they differ.
compare_seed() {
  local seed=$1 script="$work/$1.script"
  run_one "$old" "$script" "$work/$seed.old"
  run_one "$new" "$script" "$work/$seed.new"
  local a b
  for part in stdout stderr status recovered; do
    if ! cmp -s "$work/$seed.old/$part" "$work/$seed.new/$part"; then
      echo "$seed"
      return
    fi
  done
  if ! diff -r -q "$work/$seed.old/run" "$work/$seed.new/run" >/dev/null; then
    echo "$seed"
    return
  fi
  a=$(cat "$work/$seed.old/status")
  echo "ok $a" >"$work/$seed.result"
  rm -rf "$work/$seed.old" "$work/$seed.new"
}
export -f run_one compare_seed
export old new work

failed=$(seq "$first" $((first + count - 1)) | xargs -P "$(nproc)" -I{} bash -c 'compare_seed {}')
outputs=$(cat "$work"/*.script | grep -c -E '^(dump|frames|state) ' || true)
statuses=$(cat "$work"/*.result 2>/dev/null | sort | uniq -c | awk '{printf "%s%s x%s", sep, $3, $1; sep=", "}')

if [ -z "$failed" ]; then
  echo "differential: $count scripts (seeds $first..$((first + count - 1))), $outputs outputs, same bytes and status on both builds (exit statuses: $statuses)"
  exit 0
fi
mkdir -p "$keep"
for seed in $failed; do
  cp "$work/$seed.script" "$keep/"
  rm -rf "$keep/$seed.old" "$keep/$seed.new"
  cp -r "$work/$seed.old" "$work/$seed.new" "$keep/"
done
echo "differential: $(echo "$failed" | wc -w) of $count scripts differ (seeds: $(echo $failed | tr ' ' ',')); scripts and runs kept in $keep"
exit 1
