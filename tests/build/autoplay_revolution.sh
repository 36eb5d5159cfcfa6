#!/usr/bin/env bash
# Every level of a revolution can be won, in one game from the first level
# to the credits: plim-autoplay takes the missions whose gates bar the way,
# and its script of the whole game replays its own run.
set -eu
autoplay=$1 plim=$2 bundle=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$autoplay" "$bundle" "$work/played.replay" >"$work/out.txt"
grep -q '^16 levels won' "$work/out.txt" || { cat "$work/out.txt"; echo "autoplay_revolution: not every level was won"; exit 1; }
bash "$here/tools/replay.sh" check "$plim" "$work/played.replay" "$work/failures"
