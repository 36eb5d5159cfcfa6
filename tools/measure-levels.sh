#!/usr/bin/env bash
# Measures the levels by play: builds a bundle of content/ in which every
# level's exit opens at the first 1000 points, its gates stand open, its
# letters are left out (their 5000-point bonus is a way to the star, not
# the measure of the level) and its time is 600 s, and lets plim-autoplay
# play a whole revolution on it without missions (their rewards are another
# way to the star), painting everything it can reach before it leaves. Each
# line gives the time used and the score when nothing was left to paint,
# and the last lines the "db" rows that follow by the rule the levels'
# sources state (content/levels/*.level).
#
#   tools/measure-levels.sh [BUILD_DIR]     (default build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
# KEEP=DIR keeps the bundle and the played script in DIR.
if [ -n "${KEEP:-}" ]; then
  work=$KEEP
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cp -r "$here/content" "$work/content"
for f in "$work"/content/levels/*.level; do
  awk '
    /^marker . = (gate|letter)/ { gate[substr($0, 8, 1)] = 1 }
    /^db / { sub(/time=[0-9]+/, "time=60"); sub(/exit=[0-9]+/, "exit=1") }
    /^markers$/ { inmarkers = 1; print; next }
    inmarkers && /^[^#]/ {
      line = ""
      for (i = 1; i <= length($0); i++) { c = substr($0, i, 1); line = line ((c in gate) ? "." : c) }
      print line; next
    }
    { print }
  ' "$f" >"$f.new" && mv "$f.new" "$f"
done
"$build/tools/plim-contentc" bundle "$work/content" "$work/bundle" >/dev/null
"$build/tools/plim-autoplay" "$work/bundle" "$work/measured.replay" --paint-all --no-missions "$@" | tee "$work/measured.txt"
# The rows the levels' sources state: the exit at 40 % (at least 1000) and
# the star at 85 % (at least 1000 more than the exit) of the score made
# (thousands), the time four times the time taken (at least 150 s), the
# star time a quarter more than the time taken (at least 60 s; tens of
# seconds).
awk '$1 == "level" && $3 == "won" {
  ms = $16; score = $18; if (ms < 0) { ms = $7; score = $10 }
  exitk = int(score * 0.40 / 1000); if (exitk < 1) exitk = 1
  star = int(score * 0.85 / 1000); if (star < exitk + 1) star = exitk + 1
  t = int((ms * 4 + 9999) / 10000); if (t < 15) t = 15
  st = int((ms * 1.25 + 9999) / 10000); if (st < 6) st = 6
  printf "block %2d (%d s, %d points): db time=%d exit=%d star_time=%d star_score=%d\n", $2, (ms + 500) / 1000, score, t, exitk, st, star
}' "$work/measured.txt"
