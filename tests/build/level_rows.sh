#!/usr/bin/env bash
# Every district level's row of the level table, and the figures its comment
# keeps above it ("it took N s and scored M"), follow the level's own rule:
# measured by play as tools/measure-levels.sh measures (each level played by
# plim-autoplay's player from one same start over eight seeds, painting all
# it can reach, gates open, no letters, no missions; the median time and
# score of the seeds), the row from that measure. A level
# changed without measuring it again fails here, named with the row and
# figures it keeps and the ones the rule gives, so that no stale row ships;
# as each level is measured on its own, only the levels changed fail. (The
# training's row comes from the tutorial runs, by the rule its own comment
# states; it is not measured here.)
#
# The measure is the same at every run: the headless clock is virtual and
# each level's seeds are fixed. To bring the rows back in line:
# tools/measure-levels.sh --write.
#
# The short form (--short, then --block and --seed options of the measure)
# plays only the levels and seeds named, through the same tools, and
# requires each level measured to a row; it compares no row, as a row is
# the median of all eight seeds. The sanitizers' build runs it: there the
# whole measure is the normal build's same play, some five times slower.
#   level_rows.sh BUILD_DIR [--short MEASURE_OPTIONS...]
#   (CONTENT=DIR: levels other than content/)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
shift
short=0
if [ "${1:-}" = --short ]; then
  short=1
  shift
fi
content=${CONTENT:-$here/content}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
KEEP=$work/measure CONTENT=$content bash "$here/tools/measure-levels.sh" "$build" --jobs 4 "$@" >"$work/out.txt" \
  2>"$work/err.txt" || status=$?
if ! grep -q '^block' "$work/out.txt"; then
  echo "FAIL: the measuring did not run (status $status):"
  cat "$work/err.txt" "$work/out.txt"
  exit 1
fi

if [ "$short" -eq 1 ]; then
  # Every block named measured to a row, and no other.
  want=$(printf '%s\n' "$@" | awk 'prev == "--block" { print $0 + 0 } { prev = $0 }' | sort -n | paste -sd ' ')
  got=$(grep -E '^block +[0-9]+ \([0-9]+ s, [0-9]+ points\): db ' "$work/out.txt" |
    sed -E 's/^block +([0-9]+).*/\1/' | sort -n | paste -sd ' ')
  if [ -z "$want" ] || [ "$got" != "$want" ]; then
    echo "FAIL: the short measure gave rows for blocks \"$got\", not \"$want\" (status $status):"
    cat "$work/err.txt" "$work/out.txt"
    exit 1
  fi
  echo "level_rows (short form): blocks $want measured to a row"
  exit 0
fi

failed=0
seen=0
while IFS= read -r line; do
  block=$(sed -E 's/^block +([0-9]+).*/\1/' <<<"$line")
  file=$(ls "$content/levels/$(printf %02d "$block")"-*.level 2>/dev/null | head -1)
  name=${file##*/}
  seen=$((seen + 1))
  # A level with no row: its median seed did not finish painting.
  if [[ $line =~ ^block\ +[0-9]+:\ the\ run\ did\ not\ finish ]]; then
    echo "FAIL: block $block ($name): $line" | sed 's/: block *[0-9]*:/:/'
    failed=1
    continue
  fi
  # "block N (S s, P points): db ROW ..."
  seconds=$(sed -E 's/^block +[0-9]+ \(([0-9]+) s, ([0-9]+) points\).*/\1/' <<<"$line")
  points=$(sed -E 's/^block +[0-9]+ \(([0-9]+) s, ([0-9]+) points\).*/\2/' <<<"$line")
  rule=$(sed -E 's/^[^:]*: db (time=[0-9]+ exit=[0-9]+ star_time=[0-9]+ star_score=[0-9]+).*/\1/' <<<"$line")
  kept=$(grep -m1 '^db ' "$file" | sed 's/^db //')
  # The last figures in the comment right above the row, perhaps across a
  # line break.
  figures=$(awk '/^db / { print text; exit } /^#/ { sub(/^# ?/, ""); text = text " " $0; next } { text = "" }' "$file" |
    grep -oE 'took [0-9]+ s and scored [0-9]+' | tail -1)
  want="took $seconds s and scored $points"
  if [ "$kept" != "$rule" ] || [ "$figures" != "$want" ]; then
    echo "FAIL: block $block ($name) keeps \"db $kept\" and \"${figures:-no figures}\"; measured now it $want, and the rule gives \"db $rule\""
    failed=1
  fi
done < <(grep '^block' "$work/out.txt")
if [ "$seen" -lt 16 ]; then
  echo "FAIL: only $seen district levels measured:"
  cat "$work/out.txt"
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "(the measure: $(tail -1 "$work/out.txt"); write the rows with tools/measure-levels.sh --write)"
  exit 1
fi
echo "level_rows: all $seen district levels keep the rows and figures their measure gives"
