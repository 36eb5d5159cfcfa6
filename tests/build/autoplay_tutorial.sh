#!/usr/bin/env bash
# plim-autoplay's tutorial mode, by touch and by tilt: it finishes the
# training, answers the screens after it back to the play menu, and its
# script replays its own run (the frames it saw).
set -eu
autoplay=$1 plim=$2 bundle=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mode in "" --tilt; do
  name=tutorial${mode:+-tilt}
  "$autoplay" "$bundle" "$work/$name.played" --tutorial $mode >"$work/$name.txt" || true
  grep -q '^training won ' "$work/$name.txt" || { cat "$work/$name.txt"; echo "autoplay_tutorial: $name: the training was not finished"; exit 1; }
  grep -q '^back to the play menu$' "$work/$name.txt" || { cat "$work/$name.txt"; echo "autoplay_tutorial: $name: the screens after the training did not lead back to the play menu"; exit 1; }
  [ "$(grep -c '^#= frame ' "$work/$name.played")" -gt 20 ] || { echo "autoplay_tutorial: $name: too few frames checked"; exit 1; }
  # The save it ends with is filled in only by tools/replay.sh update.
  grep -v '^#= save ' "$work/$name.played" >"$work/$name.replay"
  bash "$here/tools/replay.sh" check "$plim" "$work/$name.replay" "$work/failures"
done
