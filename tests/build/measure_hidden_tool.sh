#!/usr/bin/env bash
# plim-measure-hidden finds what it is for: on a level whose top street the
# roofs cover, beside a parked car that holds the plim where a building
# covers it, with race flags under roofs and a giver in the top street
# whose jumps reach up under the score bar, it tells the hidden runs, the
# pinning car, the flags and the giver, each where it is.
set -eu
contentc=$1 tool=$2
. "$(dirname "$0")/fixture_bundle.sh"
fixture_bundle measure_hidden_tool "$contentc" 01-top-street.level
# A block and a seed named twice are measured once.
"$tool" "$work/bundle" --block 1 --block 1 --seed 2024 --seed 2024 --hidden-only -v >"$work/out.txt" \
  2>"$work/err.txt" || { cat "$work/out.txt" "$work/err.txt"; exit 1; }
fail() { cat "$work/out.txt" "$work/err.txt"; echo "measure_hidden_tool: $*"; exit 1; }
line=$(grep '^block 1: plim wholly hidden at most ' "$work/out.txt") || fail "no figures line"
[ "$(grep -c '^block 1: plim wholly hidden' "$work/out.txt")" = 1 ] || fail "the block told twice"
echo "$line" | grep -q ' over 1 seeds)' || fail "one seed counted as more"
grep -q '^block 1: processor time of the sweeps: hidden [0-9.]* s$' "$work/out.txt" || fail "no processor time"
t=$(echo "$line" | awk '{ print $8 }')
s=$(echo "$line" | awk '{ print $NF }')
[ "$t" -gt 2 ] || fail "the top street's hidden runs were not seen (T $t)"
[ "$s" -gt 0 ] || fail "the flags under the roofs were not seen (S $s)"
grep -q 'wholly hidden [0-9]* ticks ending at column [0-9]*, row 2 ' "$work/err.txt" || fail "no hidden run named in the top street"
grep -q '^block 1: race flag at column [0-9]*, row [0-9]* [0-9]* % hidden' "$work/err.txt" || fail "no hidden flag named"
# Less than half of the giver is under the bar, which is more than the
# display may cover of what the player is after.
grep -q '^block 1: giver at column 4, row 1 [0-9]* % under the heads-up display' "$work/err.txt" ||
  fail "the giver under the bar was not named"
grep -q '^block 1: parked vehicles pinning a hidden plim: [1-9]' "$work/out.txt" || fail "the car's pin was not counted"
grep -q 'the parked vehicle at column 23, row 9 pins a size 1 plim' "$work/err.txt" || fail "the pinning car not named"
# Its usage on asking, as a success; an unknown option is refused.
"$tool" --help >"$work/help.txt" 2>&1 || fail "--help failed"
grep -q '^usage: plim-measure-hidden BUNDLE' "$work/help.txt" || fail "--help printed no usage"
if "$tool" "$work/bundle" --no-such-option >/dev/null 2>&1; then fail "an unknown option was taken"; fi
