#!/usr/bin/env bash
# plim-autoplay's promise: the script it writes replays its own run. It plays
# a revolution's first level to a win, writing the checksums of the frames it
# saw; a headless plim run of that script must present the same frames.
set -eu
autoplay=$1 plim=$2 bundle=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$autoplay" "$bundle" "$work/played.replay" --levels 1 >"$work/out.txt"
grep -q '^level  1 won ' "$work/out.txt" || { cat "$work/out.txt"; echo "autoplay_tool: the first level was not won"; exit 1; }
[ "$(grep -c '^#= frame ' "$work/played.replay")" -gt 5 ] || { echo "autoplay_tool: too few frames checked"; exit 1; }
bash "$here/tools/replay.sh" check "$plim" "$work/played.replay" "$work/failures"
