#!/usr/bin/env bash
# Regenerates every review picture in docs/pictures from a built tree
# (`make pictures` builds it first):
#
#   outfits-contact-sheet.png      every outfit's cells with their ids
#   level-maps.png                 the map of every level
#   views-one-frame-each.png       each of the 69 views once, over a state in
#                                  play in the first level
#   main-menu.png                  the main menu after the launch
#   maps-and-summaries.png         the maps, the summaries, the high scores
#                                  and the trophies after the first level won
#   first-district-level.png       the first district level in play
#   training-tutorial-by-touch.png the training's tutorial, step by step
#   revolution-level-exits.png     every level's exit in the whole revolution
#   revolution-end-to-credits.png  the revolution's end through the credits
#
#   tools/pictures.sh [BUILD_DIR [OUT_DIR]]   (default: build, docs/pictures)
#
# The frames come from the stored replays, so the pictures show what the
# replays check. Needs ImageMagick's montage.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$here/docs/pictures}
replays=$here/tests/replays
plim=$build/plim
command -v montage >/dev/null || { echo "pictures: ImageMagick's montage is missing (apt-get install -y imagemagick)" >&2; exit 1; }
for tool in "$plim" "$build/tools/plim-viewsheet" "$build/tools/plim-contentc"; do
  [ -x "$tool" ] || { echo "pictures: $tool is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

ticks_of() { sed -n 's/^#= ticks \([0-9][0-9]*\)[[:space:]]*$/\1/p' "$1" | tail -1; }
frames_of() { awk '$1 == "#=" && $2 == "frame" { print $3 }' "$1" | sort -n; }

# The frames of the given ticks of a replay, as DIR/tick-NNNNNN.png.
frames() {  # replay dir tick...
  local replay=$1 dir=$2 args=()
  shift 2
  for t in "$@"; do args+=(--frame-at "$t"); done
  mkdir -p "$dir"
  "$plim" --headless --script "$replay" --ticks "$(ticks_of "$replay")" --frames "$dir" "${args[@]}" >/dev/null
}

# Every n-th of the given ticks, so that about `want` remain.
spread() {  # want tick...
  local want=$1
  shift
  local n=$(( ($# + want - 1) / want ))
  local i=0
  for t in "$@"; do
    [ $((i % n)) = 0 ] && echo "$t"
    i=$((i + 1))
  done
}

"$build/tools/plim-contentc" contact-sheet "$here/content" "$out/outfits-contact-sheet.png"

"$build/tools/plim-contentc" levelmaps "$here/content" "$work/maps" >/dev/null
montage "$work"/maps/*.png -tile 9x -geometry +4+4 -background '#2B2F36' "$out/level-maps.png"

# A state in play: the checked frame of the first level won that lies two
# fifths of the way through its checks, in the middle of the level.
won=$replays/revolution-first-level-won.replay
mapfile -t wonTicks < <(frames_of "$won")
inPlay=${wonTicks[$(( ${#wonTicks[@]} * 2 / 5 ))]}
mkdir -p "$work/views" "$work/summaries"
"$build/tools/plim-viewsheet" "$build/bundle" "$won" "$inPlay" "$work/views" >/dev/null
montage -label '%t' "$work"/views/view-*.png -tile 10x -geometry 128x192+3+3 -pointsize 11 "$out/views-one-frame-each.png"
frames "$won" "$work/level" "$inPlay"
cp "$work"/level/tick-*.png "$out/first-district-level.png"
# After the level: its summary, the maps, the high scores and trophies.
"$build/tools/plim-viewsheet" "$build/bundle" "$won" "$(ticks_of "$won")" "$work/summaries" 7 22 23 29 38 66 67 >/dev/null
montage "$work"/summaries/view-*.png -tile 7x1 -geometry +0+0 "$out/maps-and-summaries.png"

launch=$replays/launch-to-main-menu.replay
frames "$launch" "$work/launch" "$(ticks_of "$launch")"
cp "$work"/launch/tick-*.png "$out/main-menu.png"

tutorial=$replays/training-tutorial-to-the-end.replay
frames "$tutorial" "$work/tutorial" $(spread 16 $(frames_of "$tutorial"))
montage "$work"/tutorial/tick-*.png -tile 8x -geometry 192x288+3+3 "$out/training-tutorial-by-touch.png"

# The exits: the last touch of each level, just before its results.
revolution=$replays/revolution-to-the-credits.replay
exits=$(awk '/^# the screens after the level/ { print substr(last, 2) } $1 ~ /^t[0-9]+$/ { last = $1 }' "$revolution")
frames "$revolution" "$work/exits" $exits
montage "$work"/exits/tick-*.png -tile 8x -geometry 200x300+2+2 "$out/revolution-level-exits.png"
frames "$revolution" "$work/end" $(frames_of "$revolution" | tail -7)
montage "$work"/end/tick-*.png -tile 7x1 -geometry 200x300+2+2 "$out/revolution-end-to-credits.png"

echo "pictures: written to $out"
