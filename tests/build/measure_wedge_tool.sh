#!/usr/bin/env bash
# plim-measure-hidden's wedge sweeps find what they are for: on a level of
# streets two cells wide, the slant sweep tells the places that hold the
# largest plim pressed toward the street ahead (as players met it), and
# neither sweep names a place in the open streets.
set -eu
contentc=$1 tool=$2
. "$(dirname "$0")/fixture_bundle.sh"
fixture_bundle measure_wedge_tool "$contentc" 01-two-cell-streets.level
"$tool" "$work/bundle" --block 1 --seed 2024 --seed 2025 --wedges-only --slants --jobs 2 -v >"$work/out.txt" \
  2>"$work/err.txt" || { cat "$work/out.txt" "$work/err.txt"; exit 1; }
fail() { cat "$work/out.txt" "$work/err.txt"; echo "measure_wedge_tool: $*"; exit 1; }
w=$(sed -n 's/^block 1: places that hold the largest plim over 2 s: \([0-9]*\)$/\1/p' "$work/out.txt")
d=$(sed -n 's/^block 1: places that hold the largest plim pressed on the slant toward open room: \([0-9]*\)$/\1/p' \
  "$work/out.txt")
[ -n "$w" ] || fail "no wedge line"
[ -n "$d" ] || fail "no slant line"
[ "$d" -gt 0 ] || fail "the two-cell streets were not seen to hold the plim pressed on the slant"
grep -q '^block 1: wedges of size 4: [1-9][0-9]* trials' "$work/err.txt" || fail "the largest plim was not swept"
grep -q '^block 1: slants of size 4: [1-9][0-9]* trials' "$work/err.txt" || fail "the largest plim was not pressed on the slant"
# The top street (rows 1-4) and the street by the east wall (columns 22-24,
# three cells wide) hold nothing, however the plim is steered.
if grep -q 'held .*over 2 s at column [0-9]*, row [1-4],\|held .*over 2 s at column 2[2-4], ' "$work/err.txt"; then
  fail "a place named in an open street"
fi
