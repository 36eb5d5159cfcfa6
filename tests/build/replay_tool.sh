#!/usr/bin/env bash
# The replay tool: replay_tool.sh PLIM. A stored replay passes; one with a
# changed checksum fails naming the tick and leaves the frame's picture; an
# update writes back exactly the checksums of the run; a replay that checks
# its save fails when the save differs.
set -u
plim=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
tool=$src/tools/replay.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$src/tests/replays/about.replay" "$work/r.replay"
bash "$tool" check "$plim" "$work/r.replay" "$work/f" >"$work/out" || fail "the stored replay fails: $(cat "$work/out")"

tick=$(awk '$1 == "#=" && $2 == "frame" { t = $3 } END { print t }' "$work/r.replay")
sed -i "s/^#= frame $tick [0-9a-f]*\$/#= frame $tick 00000000/" "$work/r.replay"
bash "$tool" check "$plim" "$work/r.replay" "$work/f" >"$work/out"
[ $? -eq 1 ] || fail "a changed checksum passed"
grep -q "tick $tick changed: expected 00000000, got" "$work/out" || fail "the tick is not named: $(cat "$work/out")"
pic=$(printf '%s/f/r/tick-%06d.png' "$work" "$tick")
[ -f "$pic" ] || fail "no picture of the changed frame: $(cat "$work/out")"

bash "$tool" update "$plim" "$work/r.replay" >/dev/null || fail "update failed"
cmp -s "$work/r.replay" "$src/tests/replays/about.replay" || fail "update did not restore the stored checksums"

# The save the run ends with: written by update, checked by check.
echo "#= save -" >>"$work/r.replay"
bash "$tool" update "$plim" "$work/r.replay" >/dev/null || fail "update with a save failed"
save=$(awk '$1 == "#=" && $2 == "save" { print $3 }' "$work/r.replay")
[[ "$save" =~ ^plimgd\.rs:[0-9]+:[0-9]+$ ]] || fail "the save is not written: $save"
bash "$tool" check "$plim" "$work/r.replay" "$work/f" >"$work/out" || fail "the save does not check: $(cat "$work/out")"
sed -i "s/^#= save .*/#= save plimgd.rs:1:1/" "$work/r.replay"
bash "$tool" check "$plim" "$work/r.replay" "$work/f" >"$work/out"
[ $? -eq 1 ] || fail "a changed save passed"
grep -q "the save changed: expected plimgd.rs:1:1, got $save" "$work/out" || fail "the save is not named: $(cat "$work/out")"
echo ok
