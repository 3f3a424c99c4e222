#!/usr/bin/env bash
# Levels: every include in src/ runs down the CMake links. A folder's files may include their
# own folder and the folders its CMakeLists.txt links, followed down; SDL only in window/, libpng
# and giflib only in convert/, the POSIX file headers only in the .cpp files of
# platform/safe_file/, the file module.
set -euo pipefail
cd "$(dirname "$0")/.."

# The vgasprite_* libraries a folder's CMakeLists.txt links, as folder names.
links() {
  awk '/target_link_libraries\(/ { on = 1 } on { print } on && /\)/ { on = 0 }' \
    "src/$1/CMakeLists.txt" | grep -o 'vgasprite_[a-z_]*' | sed 's/^vgasprite_//; s/^web_input$/web/' |
    grep -vx "$1" | sort -u || true
}

# Every folder reachable from the folder through the links, the folder itself included.
reachable() {
  local -A seen=()
  local todo=("$1") folder next
  while [ ${#todo[@]} -gt 0 ]; do
    folder=${todo[0]}
    todo=("${todo[@]:1}")
    [ -n "${seen[$folder]:-}" ] && continue
    seen[$folder]=1
    for next in $(links "$folder"); do todo+=("$next"); done
  done
  printf '%s\n' "${!seen[@]}"
}

findings=0
report() {
  echo "levels: $*" >&2
  findings=$((findings + 1))
}

for dir in src/*/; do
  folder=$(basename "$dir")
  allowed=" $(reachable "$folder" | tr '\n' ' ') "
  while IFS=: read -r file line included; do
    target=${included%%/*}
    [[ $allowed == *" $target "* ]] || report "$file:$line includes $included, above or beside $folder/"
  done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$dir" | sed -E 's/#include "([^"]+)"/\1/')
done

while IFS=: read -r file line text; do
  case $text in
  *'<SDL'*) [[ $file == src/window/* ]] || report "$file:$line: SDL outside window/" ;;
  *'<png.h>'* | *'<gif_lib.h>'*) [[ $file == src/convert/* ]] || report "$file:$line: $text outside convert/" ;;
  *) [[ $file == src/platform/safe_file/*.cpp ]] || report "$file:$line: $text outside platform/safe_file/*.cpp" ;;
  esac
done < <(grep -rnE '^#include <(SDL[^>]*|png\.h|gif_lib\.h|fcntl\.h|sys/stat\.h|dirent\.h)>' src)

if [ "$findings" -gt 0 ]; then
  echo "levels: $findings finding(s)" >&2
  exit 1
fi
echo "levels: every include runs down the links"
