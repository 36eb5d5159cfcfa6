#!/usr/bin/env bash
# tools/measure-levels.sh reads a play's output as its rule means: a
# level's measure is its time and score when nothing was left to paint (a
# landmark bumped on the way out does not count), a run that never
# finished painting gives no row, and --write sets the row and the
# figures of its comment, which the level's own row test then reads.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "measure_levels_tool: $*"; cat "$work/out.txt"; exit 1; }
mkdir -p "$work/content/levels"
for n in 04 08; do
  cat >"$work/content/levels/$n-t.level" <<LEVEL
# A level.
level ${n#0}
# The row from measured play: it took 37 s and scored
# 8390. The rule follows.
db time=15 exit=3 star_time=6 star_score=7
settings respawn=8 exit_gate=0
LEVEL
done
# Level 4 painted all by 42.6 s at 3890 points, then bumped a landmark on
# its way out (8930 at the exit, 47.5 s); level 8 ran short of time.
cat >"$work/measured.txt" <<'OUT'
level  4 won  ticks 3990-4829 used 47520 ms score 8930 exit 1000 buildings 25 done 42600 ms 3890 gave-up 0
level  4 total 22411 with the results' bonuses, revolution score 62455
level  8 won  ticks 10121-12151 used 117600 ms score 4340 exit 1000 buildings 30 done -1 ms -1 gave-up 5
16 levels won, 24333 ticks
OUT
status=0
MEASURED=$work/measured.txt CONTENT=$work/content bash "$here/tools/measure-levels.sh" --write >"$work/out.txt" || status=$?
[ "$status" -eq 1 ] || fail "a level not finished must fail the measure (status $status)"
grep -q '^block  4 (43 s, 3890 points): db time=18 exit=1 star_time=6 star_score=3  CHANGED' "$work/out.txt" ||
  fail "level 4's row is not the one of its time and score when done"
grep -q '^block  8: the run did not finish painting (gave up on 5 goals)' "$work/out.txt" ||
  fail "level 8's unfinished run is not told"
grep -q '^db time=18 exit=1 star_time=6 star_score=3$' "$work/content/levels/04-t.level" || fail "level 4's row not written"
tr '\n' ' ' <"$work/content/levels/04-t.level" | grep -q 'took 43 s and scored 3890' || fail "level 4's figures not written"
grep -q '^db time=15 exit=3 star_time=6 star_score=7$' "$work/content/levels/08-t.level" || fail "level 8's row was changed"
grep -q '^# A level.$' "$work/content/levels/04-t.level" || fail "the level's other comment was changed"
echo "measure_levels_tool: ok"
