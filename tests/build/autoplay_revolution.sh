#!/usr/bin/env bash
# Every level of a revolution can be won, in one game from the first level
# to the credits: plim-autoplay takes the missions whose gates bar the way,
# and its script of the whole game replays its own run. With LEVELS, the
# short form the sanitizers' build runs (there the whole game is the normal
# build's same play, some eight times slower): the first LEVELS levels.
#   autoplay_revolution.sh AUTOPLAY PLIM BUNDLE [LEVELS]
set -eu
autoplay=$1 plim=$2 bundle=$3 levels=${4:-16}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$autoplay" "$bundle" "$work/played.replay" --levels "$levels" >"$work/out.txt"
grep -q "^$levels levels won" "$work/out.txt" || {
  cat "$work/out.txt"
  echo "autoplay_revolution: not every one of the $levels levels was won"
  exit 1
}
bash "$here/tools/replay.sh" check "$plim" "$work/played.replay" "$work/failures"
