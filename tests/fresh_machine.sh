#!/usr/bin/env bash
# The README's commands on a fresh machine: a minimal Debian 12 (debootstrap, from the mirror this
# machine's apt uses) in a folder of its own, the checkout copied in as it stands, and in a chroot
# of it, as root, `bash scripts/test.sh` and then `bash scripts/run.sh --version`. Not part of the
# suite: it downloads a system and every package the project needs, and takes its time.
#
#   bash tests/fresh_machine.sh [--keep] [FOLDER]
#
# FOLDER (default: a new one under /var/tmp) must be new or empty. The chroot shares this
# machine's /tmp, so the X servers of its tests pick display numbers that are free here too, and
# /proc and /dev. --keep: the system stays in FOLDER afterwards (the mounts go in any case).
# Ends with the status of the first command that failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

keep=""
target=""
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) target=$1; shift ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
if [ -z "$target" ]; then
  target=$(mktemp -d /var/tmp/vgasprite-fresh.XXXXXX)
else
  mkdir -p "$target"
  [ -z "$(ls -A "$target")" ] || { echo "fresh_machine: $target is not empty" >&2; exit 2; }
fi
target=$(cd "$target" && pwd)
# The folder is the system's root: every user must be able to enter it, as on a real machine
# (mktemp makes it private, and the tests that run as an unprivileged user then find nothing).
chmod 755 "$target"

# The Debian mirror of this machine's apt sources (one-line or deb822 form), else Debian's own.
mirror() {  # SUITE-PATTERN
  local found
  found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk -v s="$1" '$1 == "deb" && $3 ~ "^" s "$" {print $2; exit}')
  [ -n "$found" ] || found=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v s="$1" '
    /^URIs:/ {uri = $2} /^Suites:/ {for (i = 2; i <= NF; i++) if ($i ~ "^" s "$") {print uri; exit}}
    /^$/ {uri = ""}')
  echo "${found:-$2}"
}
main_mirror=$(mirror bookworm http://deb.debian.org/debian)
security_mirror=$(mirror bookworm-security http://deb.debian.org/debian-security)

mounted=()
finish() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -lR "${mounted[$i]}" 2>/dev/null || true
  done
  if [ -n "$keep" ]; then
    echo "fresh_machine: the system stays in $target"
  elif ! grep -q " $target/" /proc/mounts; then  # never delete through a mount still there
    rm -rf "$target"
  fi
}
trap finish EXIT
trap 'exit 130' INT TERM

started=$SECONDS
step() {  # WHAT
  echo "== $1 (at $((SECONDS - started)) s)"
}

command -v debootstrap >/dev/null || {
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y --no-install-recommends debootstrap
}
step "debootstrap --variant=minbase bookworm $target $main_mirror"
debootstrap --variant=minbase bookworm "$target" "$main_mirror" >"$target.debootstrap.log" 2>&1 || {
  tail -30 "$target.debootstrap.log" >&2
  exit 1
}
rm -f "$target.debootstrap.log"
# The suites a Debian 12 installation has, from the same mirrors.
cat >"$target/etc/apt/sources.list" <<EOF
deb $main_mirror bookworm main
deb $main_mirror bookworm-updates main
deb $security_mirror bookworm-security main
EOF
cp -L /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

step "copying the checkout to /root/vgasprite"
mkdir -p "$target/root/vgasprite"
# Tracked and new files, as the work tree has them; no build output, no git metadata.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -xf - -C "$target/root/vgasprite"

mount -t proc proc "$target/proc" && mounted+=("$target/proc")
mount --rbind /dev "$target/dev" && mounted+=("$target/dev")
mount --make-rslave "$target/dev"
mount --bind /tmp "$target/tmp" && mounted+=("$target/tmp")

# A root login's environment, nothing of this one's.
in_chroot() {  # COMMAND
  chroot "$target" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    TERM="${TERM:-dumb}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/vgasprite && $1"
}

status=0
for command in "bash scripts/test.sh" "bash scripts/run.sh --version"; do
  step "$command"
  begun=$SECONDS
  if in_chroot "$command"; then
    echo "fresh_machine: '$command' passed in $((SECONDS - begun)) s"
  else
    status=$?
    echo "fresh_machine: '$command' failed with status $status after $((SECONDS - begun)) s" >&2
    break
  fi
done
echo "fresh_machine: $([ "$status" -eq 0 ] && echo passed || echo failed) in $((SECONDS - started)) s"
exit "$status"
