#!/usr/bin/env bash
# plim-measure-hidden's wedge sweep finds what it is for: on a level whose
# street two cells wide has a giver standing in one lane, it tells the
# places that hold the largest plim there, and none in the open streets.
set -eu
contentc=$1 tool=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/content" "$work/content"
rm "$work"/content/levels/01-*.level
cp "$here/tests/data/measure_hidden/01-giver-street.level" "$work/content/levels/01-giver-street.level"
"$contentc" bundle "$work/content" "$work/bundle" >"$work/contentc.txt" 2>&1 || {
  cat "$work/contentc.txt"
  echo "measure_wedge_tool: the fixture's bundle was refused"
  exit 1
}
"$tool" "$work/bundle" --block 1 --seed 2024 --wedges-only --jobs 2 -v >"$work/out.txt" 2>"$work/err.txt" ||
  { cat "$work/out.txt" "$work/err.txt"; exit 1; }
fail() { cat "$work/out.txt" "$work/err.txt"; echo "measure_wedge_tool: $*"; exit 1; }
w=$(sed -n 's/^block 1: places that hold the largest plim over 2 s: \([0-9]*\)$/\1/p' "$work/out.txt")
[ -n "$w" ] || fail "no wedge line"
[ "$w" -gt 0 ] || fail "the giver's street was not seen to hold the plim"
grep -q '^block 1: wedges of size 4: [1-9][0-9]* trials' "$work/err.txt" || fail "the largest plim was not swept"
grep -q 'held over 2 s at column [67], row 2[6-9], .*(seed 2024)$' "$work/err.txt" || fail "no wedge named by the giver"
# The top street, the streets by the walls and the open rows hold nothing.
if grep -q 'held over 2 s at column [0-9]*, row [1-9],\|held over 2 s at column 2[0-4], ' "$work/err.txt"; then
  fail "a wedge named in an open street"
fi
