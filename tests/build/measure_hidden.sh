#!/usr/bin/env bash
# The shipped levels as the game's own frames show them: for each block
# asked, the plim is never wholly hidden for more than two ticks (120 ms)
# running, no parked vehicle pins a hidden plim, nothing the player must
# find or reach lies mostly under a roof or partly under the heads-up
# display, and no place holds the largest plim over two seconds under a
# held finger (plim-measure-hidden's lines, with the processor time its
# sweeps took; -v says where, for the level's author).
#
#   measure_hidden.sh TOOL BUNDLE BLOCK... [TOOL OPTIONS]
set -eu
tool=$1
bundle=$2
shift 2
blocks=()
while [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; do
  blocks+=(--block "$1")
  shift
done
asked=$((${#blocks[@]} / 2))
out=$("$tool" "$bundle" "${blocks[@]}" "$@" -v 2>&1) || { echo "$out"; echo "measure_hidden: the tool failed"; exit 1; }
figures='^block [0-9]*: plim wholly hidden\|^block [0-9]*: parked\|^block [0-9]*: places\|^block [0-9]*: processor'
echo "$out" | grep "$figures" || true
bad=$(echo "$out" | awk '
  { sub(/:$/, "", $2) }
  /^block [0-9]+ plim wholly hidden at most/ {
    seen[$2] = 1
    if ($8 + 0 > 2) print "block " $2 ": the plim is wholly hidden for " $8 " ticks running (at most 2)"
    if ($NF + 0 > 0) print "block " $2 ": " $NF " sprites the player needs are hidden or under the HUD"
  }
  /^block [0-9]+ parked vehicles pinning a hidden plim:/ {
    if ($NF + 0 > 0) print "block " $2 ": " $NF " parked vehicle sides pin a hidden plim"
  }
  /^block [0-9]+ places that hold the largest plim over 2 s:/ {
    seen[$2] = 1
    if ($NF + 0 > 0) print "block " $2 ": " $NF " places hold the largest plim over 2 s"
  }
  END { n = 0; for (b in seen) n++; print "levels " n }')
count=$(echo "$bad" | awk '/^levels / { print $2 }')
[ "$count" = "$asked" ] || { echo "$out"; echo "measure_hidden: $count levels measured, $asked asked"; exit 1; }
if echo "$bad" | grep -qv '^levels '; then
  echo "$out" | grep -v "$figures" |
    grep -v 'hidden [12] ticks' || true
  echo "$bad" | grep -v '^levels '
  exit 1
fi
