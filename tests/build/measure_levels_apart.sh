#!/usr/bin/env bash
# Each level is measured on its own: a change to block 1 (its respawn
# 8 -> 9, and four of its units gone, so that the level loaded at the
# shared start holds other sprites) moves block 1's measure and leaves
# block 2's, played after it in a revolution, and block 9's, in another
# district, as they were; and the same sources measure the same twice. Over
# seeds 2024 and 7, or the SEEDs named (the sanitizers' build names one:
# there the measures are the normal build's same play, some five times
# slower).
#   measure_levels_apart.sh BUILD_DIR [SEED...]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(2024 7)
seedOptions=()
for s in "${seeds[@]}"; do seedOptions+=(--seed "$s"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "measure_levels_apart: $*"; exit 1; }
cp -r "$here/content" "$work/content"
cp -r "$here/content" "$work/changed"
sed -i 's/^settings respawn=8 /settings respawn=9 /' "$work/changed/levels/01-canal-street.level"
grep -q '^settings respawn=9 ' "$work/changed/levels/01-canal-street.level" || fail "block 1 keeps no respawn=8 to change"
# Three civilians and a red bot off block 1's markers (the first of each
# in the markers section, wherever the level's edits put them).
awk 'BEGIN { c = 3; r = 1 }
     /^markers$/ { m = 1; print; next }
     m && /^[^ ]*$/ {
       out = ""
       for (i = 1; i <= length($0); ++i) {
         ch = substr($0, i, 1)
         if (ch == "c" && c > 0) { ch = "."; --c } else if (ch == "r" && r > 0) { ch = "."; --r }
         out = out ch
       }
       $0 = out
     }
     m && /^$/ { m = 0 }
     { print }' "$work/changed/levels/01-canal-street.level" >"$work/changed.level"
mv "$work/changed.level" "$work/changed/levels/01-canal-street.level"
[ "$(diff "$work/content/levels/01-canal-street.level" "$work/changed/levels/01-canal-street.level" | grep -c '^>')" -ge 3 ] ||
  fail "block 1's units to change are not there"
measure() {  # content keep
  CONTENT=$1 KEEP=$2 bash "$here/tools/measure-levels.sh" "$build" --block 1 --block 2 --block 9 "${seedOptions[@]}" \
    --jobs 2 >/dev/null || true
  [ "$(grep -c '^level ' "$2/measured.txt")" -eq $((3 * ${#seeds[@]})) ] || {
    cat "$2/measured.txt" || true
    fail "not three levels over ${#seeds[@]} seeds"
  }
}
measure "$work/content" "$work/a"
measure "$work/content" "$work/again"
measure "$work/changed" "$work/b"
cmp -s "$work/a/measured.txt" "$work/again/measured.txt" || {
  diff "$work/a/measured.txt" "$work/again/measured.txt" || true
  fail "the same sources measured otherwise"
}
cmp -s <(grep '^level  1 ' "$work/a/measured.txt") <(grep '^level  1 ' "$work/b/measured.txt") &&
  fail "block 1's change did not change its own measure: the check proves nothing"
cmp -s <(grep -v '^level  1 ' "$work/a/measured.txt") <(grep -v '^level  1 ' "$work/b/measured.txt") || {
  diff "$work/a/measured.txt" "$work/b/measured.txt" || true
  fail "block 1's change moved the measure of another level"
}
echo "measure_levels_apart: ok"
