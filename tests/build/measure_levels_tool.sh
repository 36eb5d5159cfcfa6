#!/usr/bin/env bash
# tools/measure-levels.sh reads the plays' output as its rule means: a
# seed's measure is its time and score when nothing was left to paint (a
# landmark bumped on the way out does not count), a level's the median
# time and the median score of its seeds (each of its own seed; a seed
# that never finished painting counts as the slowest and the lowest; of
# an even count the slower time and the lower score of the middle two), a
# level whose median did not finish gives no row, a level with no file is
# told without stopping the others, --write sets the row and the figures
# of its comment, which the level's own row test then reads, a job whose
# level did not load stops the measure, and KEEP empties no folder but its
# own.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "measure_levels_tool: $*"; cat "$work/out.txt"; exit 1; }
mkdir -p "$work/content/levels"
for n in 04 08 12 13 16; do
  cat >"$work/content/levels/$n-t.level" <<LEVEL
# A level.
level ${n#0}
# The row from measured play: it took 37 s and scored
# 8390. The rule follows.
db time=15 exit=3 star_time=6 star_score=7
settings respawn=8 exit_gate=0
LEVEL
done
# Level 4, seed 2024, painted all by 42.6 s at 3890 points, then bumped a
# landmark on its way out (8930 at the exit, 47.5 s); seed 2025 took
# longer (47.6 s) but scored more (5200), seed 2026 was slowest and lowest
# (the worst: 60 s, 3000). Two of level 8's three seeds ran short of time;
# one of level 12's did, counted as the slowest and lowest of its three.
cat >"$work/measured.txt" <<'OUT'
level  4 seed 2024 won  ticks 3990-4829 used 47520 ms score 8930 exit 1000 buildings 25 done 42600 ms 3890 gave-up 0
level  4 seed 2025 won  ticks 3990-4899 used 49000 ms score 5200 exit 1000 buildings 25 done 47600 ms 5200 gave-up 0
level  4 seed 2026 won  ticks 3990-4999 used 61000 ms score 3000 exit 1000 buildings 25 done 60000 ms 3000 gave-up 0
level  8 seed 2024 won  ticks 10121-11151 used 57600 ms score 4340 exit 1000 buildings 30 done 50000 ms 4340 gave-up 0
level  8 seed 2025 won  ticks 10121-12151 used 117600 ms score 4340 exit 1000 buildings 30 done -1 ms -1 gave-up 5
level  8 seed 2026 won  ticks 10121-12151 used 117600 ms score 4340 exit 1000 buildings 30 done -1 ms -1 gave-up 0
level 12 seed 2024 won  ticks 10121-11151 used 57600 ms score 4340 exit 1000 buildings 30 done 50000 ms 4340 gave-up 0
level 12 seed 2025 won  ticks 10121-12151 used 117600 ms score 4340 exit 1000 buildings 30 done -1 ms -1 gave-up 0
level 12 seed 2026 won  ticks 10121-11151 used 57600 ms score 4000 exit 1000 buildings 30 done 55000 ms 4000 gave-up 0
OUT
# Eight seeds, as the tool plays: of an even count the slower time of the
# middle two (50 s, not 48 s) and the lower score (4500, not 5000), each of
# another seed, the seed that did not finish the slowest and the lowest.
# Level 13: half its eight seeds did not finish, so its median did not
# either. Level 9 has no file among the levels (told, the others still
# measured).
i=0
for f in "40000 5000" "50000 4000" "45000 6000" "60000 3000" "55000 7000" "42000 4500" "48000 5500" "-1 -1"; do
  set -- $f
  i=$((i + 1))
  echo "level 16 seed $i won  ticks 1-2 used 99000 ms score 9000 exit 1000 buildings 30 done $1 ms $2 gave-up 0"
  [ "$i" -le 4 ] && set -- -1 -1
  [ "$i" -lt 8 ] || set -- 41000 4100
  echo "level 13 seed $i won  ticks 1-2 used 99000 ms score 9000 exit 1000 buildings 30 done $1 ms $2 gave-up 0"
done >>"$work/measured.txt"
echo "level  9 seed 1 won  ticks 1-2 used 9000 ms score 3000 exit 1000 buildings 3 done 9000 ms 3000 gave-up 0" \
  >>"$work/measured.txt"
status=0
MEASURED=$work/measured.txt CONTENT=$work/content bash "$here/tools/measure-levels.sh" --write >"$work/out.txt" || status=$?
[ "$status" -eq 1 ] || fail "a level not finished must fail the measure (status $status)"
grep -q '^block  4 (48 s, 3890 points): db time=20 exit=1 star_time=6 star_score=3  CHANGED' "$work/out.txt" ||
  fail "level 4's row is not the one of its median time and score when done"
grep -q '^block  8: the run did not finish painting in seeds 2025,2026 (of 3, ' "$work/out.txt" ||
  fail "level 8's unfinished median is not told"
grep -q '^block 12 (55 s, 4000 points): db time=22 exit=1 star_time=7 star_score=3  CHANGED.*LOOK (did not finish painting in seeds 2025)' \
  "$work/out.txt" || fail "level 12's row is not the median with its unfinished seed the slowest and lowest"
grep -q '^block 16 (50 s, 4500 points): db time=20 exit=1 star_time=7 star_score=3  CHANGED.*LOOK (did not finish painting in seeds 8)' \
  "$work/out.txt" || fail "level 16's row is not the median of its eight seeds"
grep -q '^block 13: the run did not finish painting in seeds 1,2,3,4 (of 8, ' "$work/out.txt" ||
  fail "level 13, half its seeds unfinished, is given a row"
grep -q '^block  9 (9 s, 3000 points): db .*CHANGED (keeps no level file)' "$work/out.txt" ||
  fail "a measured level with no file is not told"
grep -q '^6 levels measured' "$work/out.txt" || fail "the measure stopped before its end"
grep -q '^db time=20 exit=1 star_time=6 star_score=3$' "$work/content/levels/04-t.level" || fail "level 4's row not written"
tr '\n' ' ' <"$work/content/levels/04-t.level" | grep -q 'took 48 s and scored 3890' || fail "level 4's figures not written"
grep -q '^db time=15 exit=3 star_time=6 star_score=7$' "$work/content/levels/08-t.level" || fail "level 8's row was changed"
grep -q '^# A level.$' "$work/content/levels/04-t.level" || fail "the level's other comment was changed"
# KEEP=DIR empties only a folder of its own: a maintainer's folder with
# other files is refused and left whole; one kept by an earlier run is used
# again, even to read back the output it keeps.
mkdir "$work/mine" && echo notes >"$work/mine/notes.txt"
status=0
KEEP=$work/mine MEASURED=$work/measured.txt CONTENT=$work/content bash "$here/tools/measure-levels.sh" \
  >"$work/out.txt" 2>&1 || status=$?
[ "$status" -ne 0 ] && [ -f "$work/mine/notes.txt" ] || fail "KEEP emptied a folder with other files (status $status)"
KEEP=$work/kept MEASURED=$work/measured.txt CONTENT=$work/content bash "$here/tools/measure-levels.sh" \
  >"$work/first.txt" || true
KEEP=$work/kept MEASURED=$work/kept/measured.txt CONTENT=$work/content bash "$here/tools/measure-levels.sh" \
  >"$work/out.txt" || true
grep -q '^block 16 ' "$work/out.txt" && cmp -s "$work/first.txt" "$work/out.txt" ||
  fail "a kept measure read back from its own folder measures otherwise"
# A job whose level did not load is the tool's fault, not a seed the
# player did not finish: the measure stops, naming it, and writes nothing.
cp -r "$work/content" "$work/before"
{
  grep '^level 16 ' "$work/measured.txt"
  echo "level 16 seed 9 not loaded (view 3, block 1)"
} >"$work/notloaded.txt"
status=0
MEASURED=$work/notloaded.txt CONTENT=$work/content bash "$here/tools/measure-levels.sh" --write >"$work/out.txt" \
  2>"$work/err.txt" || status=$?
[ "$status" -ne 0 ] && grep -q 'block 16 (seed 9): its level did not load' "$work/err.txt" ||
  fail "a level not loaded is not told as such (status $status): $(cat "$work/err.txt")"
diff -r "$work/before" "$work/content" >/dev/null || fail "rows written from a measure with a level not loaded"
echo "measure_levels_tool: ok"
