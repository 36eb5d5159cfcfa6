#!/usr/bin/env bash
# The build's target graph (cmake --graphviz of a fresh configuration) has no
# loop: no target depends on itself, directly or through others.
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake -S "$src" -B "$work/b" --graphviz="$work/graph.dot" >"$work/log" 2>&1 || fail "configuration failed: $(tail "$work/log")"
# Edges as "from to" pairs of target names.
sed -n 's/^ *"node[0-9]*" -> "node[0-9]*".*\/\/ \(.*\) -> \(.*\)$/\1 \2/p' "$work/graph.dot" >"$work/edges"
[ -s "$work/edges" ] || fail "no edges read from the graph"
self=$(awk '$1 == $2' "$work/edges")
[ -z "$self" ] || fail "targets depending on themselves: $self"
tsort "$work/edges" >/dev/null 2>"$work/loops" || fail "a loop: $(cat "$work/loops")"
for edge in "midp host" "game midp" "shell midp" "plim shell" "plim game"; do
  grep -qx "$edge" "$work/edges" || fail "no edge $edge"
done
for edge in "midp game" "midp shell" "shell game" "host midp"; do
  grep -qx "$edge" "$work/edges" && fail "an upward edge $edge"
done
echo ok
