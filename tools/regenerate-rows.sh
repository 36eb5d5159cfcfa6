#!/usr/bin/env bash
# After a change of the district levels (their streets, exits, givers,
# bots): the level table's rows, and what follows them, made again in one
# go, each step timed:
#
#   1. tools/measure-levels.sh --write: every level's db row and the figures
#      of its comment, from measured play (stops here when a level gives no
#      row: look at it first);
#   2. the build again (the bundle with the new rows);
#   3. the four stored replays plim-autoplay plays, played again on it:
#      revolution-to-the-credits (the whole revolution), revolution-first-
#      level-won (--levels 1), training-tutorial-to-the-end (--tutorial) and
#      training-tutorial-by-tilt (--tutorial --tilt), each keeping its title
#      lines and its save check;
#   4. the default high-score lists in content/tables.flow from that
#      revolution: the revolution list from its score down to the sum of the
#      levels' exit scores, the free-splash list from the sum of its five
#      best level totals (the results' bonuses included) down to the five
#      lowest exit scores, in thousands rounded down, twenty rows evenly
#      apart; then the build and the revolution once more (its high-score
#      screens show the lists), which must play the same input;
#   5. revolution-level-lost-on-time retimed for the first level's clock:
#      its taps after the time runs out move with the tick it runs out at;
#   6. tools/replay.sh update: every stored checksum (and save) rewritten.
#
# On a 15-core machine shared with other builds (load about 40), after a
# change of the rows alone: step 1 22 s, 2 10-13 s (the bundle and what
# reads it), 3 5-7 s, 4 14 s (a build and a revolution), 5 under 1 s,
# 6 3 s; about 55 s in all. Then ctest -R 'replay_|autoplay_|level_rows'.
#
# Then look at the new frames (a level's results screen at least) and
# commit the rows, replays and lists apart from the change that moved
# them, saying why.
#
#   tools/regenerate-rows.sh [BUILD_DIR]      (built first; JOBS=N for the build, default 8)
set -eu -o pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
replays=$here/tests/replays
autoplay=$build/tools/plim-autoplay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step_start=0
step() {
  [ "$step_start" -eq 0 ] || echo "   ($(($(date +%s) - step_start)) s)"
  step_start=$(date +%s)
  echo "$*"
}
rebuild() { cmake --build "$build" -j "${JOBS:-8}" >"$work/build.txt" 2>&1 || { cat "$work/build.txt"; exit 1; }; }

# The description lines a stored replay begins with, as --title options.
titles() {  # replay
  awk '/^# (Played by|Checked frames)/ { exit } /^# / { sub(/^# /, ""); print; next } { exit }' "$1"
}

# plim-autoplay's run over a stored replay: its title kept, the save check
# (a "#= save" line, filled in by tools/replay.sh update) where it had one
# or says it has one.
play_replay() {  # name [autoplay options...]
  local name=$1 file=$replays/$1.replay
  shift
  local args=()
  while IFS= read -r t; do args+=(--title "$t"); done < <(titles "$file")
  "$autoplay" "$build/bundle" "$work/$name.replay" "$@" "${args[@]}" >"$work/$name.txt"
  if ! grep -q '^#= save' "$work/$name.replay" && { grep -q '^#= save' "$file" || titles "$file" | grep -q 'save.*checked'; }; then
    echo "#= save -" >>"$work/$name.replay"
  fi
}

step "1. the rows (tools/measure-levels.sh --write)"
bash "$here/tools/measure-levels.sh" --write "$build" | tee "$work/rows.txt"

step "2. the build with the new rows"
rebuild

step "3. the plim-autoplay replays"
play_replay revolution-to-the-credits
grep -q '^16 levels won' "$work/revolution-to-the-credits.txt" || {
  cat "$work/revolution-to-the-credits.txt"
  echo "regenerate-rows: the revolution was not won" >&2
  exit 1
}
play_replay revolution-first-level-won --levels 1
grep -q '^1 levels won' "$work/revolution-first-level-won.txt" || {
  cat "$work/revolution-first-level-won.txt"
  echo "regenerate-rows: the first level was not won" >&2
  exit 1
}
# The tutorial mode writes its own title and save line.
"$autoplay" "$build/bundle" "$work/training-tutorial-to-the-end.replay" --tutorial >"$work/tutorial.txt"
"$autoplay" "$build/bundle" "$work/training-tutorial-by-tilt.replay" --tutorial --tilt >"$work/tutorial-tilt.txt"
for name in revolution-to-the-credits revolution-first-level-won training-tutorial-to-the-end training-tutorial-by-tilt; do
  cp "$work/$name.replay" "$replays/$name.replay"
done
grep '^level .* won' "$work/revolution-to-the-credits.txt"
grep 'revolution score' "$work/revolution-to-the-credits.txt" | tail -1

step "4. the default high-score lists"
exits=$(for f in "$here"/content/levels/[0-9][0-9]-*.level; do
  case ${f##*/} in 00-*) continue ;; esac
  sed -n 's/^db .*exit=\([0-9]*\).*/\1/p' "$f" | head -1
done | sort -n)
revolution=$(sed -n 's/.*revolution score \([0-9]*\)$/\1/p' "$work/revolution-to-the-credits.txt" | tail -1)
best=$(sed -n 's/^level *[0-9]* total \([0-9]*\) .*/\1/p' "$work/revolution-to-the-credits.txt" | sort -n -r | head -5 |
  awk '{ s += $1 } END { print s }')
low=$(awk '{ s += $1 } END { print s }' <<<"$exits")
low5=$(head -5 <<<"$exits" | awk '{ s += $1 } END { print s }')
echo "revolution $revolution, its five best levels $best; the exits sum to $low, the five lowest to $low5"
awk -v rt="$((revolution / 1000))" -v rb="$low" -v ft="$((best / 1000))" -v fb="$low5" '
  # The comment above the list names its ends; the rows run evenly between.
  /^# that game.s revolution score, and ends at/ || /^# leaves each as soon as its exit opens. The revolution list tops at/ ||
  /^# scores; the free-splash list tops at/ {
    sub(/tops at [0-9]+,/, "tops at " ($0 ~ /free-splash/ ? ft : rt) ",")
    sub(/ends at [0-9]+, the sum/, "ends at " rb ", the sum")
  }
  /^# level totals .*and ends at [0-9]+, five exits/ { sub(/ends at [0-9]+, five exits/, "ends at " fb ", five exits") }
  /^table DB_DEFAULT_HIGH_SCORES/ {
    print
    for (k = 0; k < 20; k++)
      printf "  row %3d %3d\n", int(ft - (ft - fb) * k / 19 + 0.5), int(rt - (rt - rb) * k / 19 + 0.5)
    skip = 1
    next
  }
  skip && /^  row / { next }
  { skip = 0; print }
' "$here/content/tables.flow" >"$work/tables.flow"
mv "$work/tables.flow" "$here/content/tables.flow"
rebuild
play_replay revolution-to-the-credits
# Its checked frames of the lists differ; its input must not.
cmp -s <(grep -v '^#=' "$work/revolution-to-the-credits.replay") <(grep -v '^#=' "$replays/revolution-to-the-credits.replay") || {
  echo "regenerate-rows: the revolution plays otherwise with the new lists; run this again" >&2
  exit 1
}
cp "$work/revolution-to-the-credits.replay" "$replays/revolution-to-the-credits.replay"

step "5. the lost-on-time replay retimed"
lost=$replays/revolution-level-lost-on-time.replay
time1=$(sed -n 's/^db time=\([0-9]*\).*/\1/p' "$here"/content/levels/01-*.level | head -1)
# The run-out tick: the level's clock starts at about tick 305 and a tick is
# 60 ms.
old=$(sed -n 's/.*run out at about tick \([0-9]*\):$/\1/p' "$lost")
# Without either, every tap would move by the whole run-out tick.
if [ -z "$time1" ] || [ "$(wc -w <<<"$old")" -ne 1 ]; then
  echo "regenerate-rows: no block 1 time or no one \"run out at about tick N:\" line in $lost: retime it by hand" >&2
  exit 1
fi
new=$((305 + (time1 * 10000 + 30) / 60))
shift_by=$((new - old))
awk -v from="$((old - 100))" -v by="$shift_by" -v secs="$((time1 * 10))" -v new="$new" '
  /run out at about tick/ { sub(/the [0-9]+ s run out at about tick [0-9]+/, "the " secs " s run out at about tick " new) }
  /^t[0-9]+ / { t = substr($1, 2) + 0; if (t > from) { $1 = "t" (t + by) } }
  /^#= ticks / { $3 = $3 + by }
  /^#= frame / && $3 > from { $3 = $3 + by }
  { print }
' "$lost" >"$work/lost.replay"
mv "$work/lost.replay" "$lost"
echo "block 1's $((time1 * 10)) s run out at about tick $new (taps moved by $shift_by ticks)"

step "6. every checksum (tools/replay.sh update)"
bash "$here/tools/replay.sh" update "$build/plim" >"$work/update.txt"
grep -v 'checksums rewritten' "$work/update.txt" || true
step "done"
