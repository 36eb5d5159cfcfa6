#!/usr/bin/env bash
# Measures the levels by play: builds a bundle of content/ in which every
# level's exit opens at the first 1000 points, its gates stand open, its
# letters are left out (their 5000-point bonus is a way to the star, not
# the measure of the level) and its time is 600 s, and lets
# plim-measure-levels (tools/measurelevels/main.cpp) play each district
# level on it without missions (their rewards are another way to the star),
# painting everything it can reach before it leaves, as plim-autoplay
# --paint-all --no-missions plays.
#
# Each level is played on its own, from one same start (a process forked
# from the game just after a revolution began, the level loaded through the
# game's restart) and over eight seeds of the game's draws (those of
# tools/measure-hidden.sh: 2024 to 2027, 3000, 3001, 7 and 42; --seed names
# others): a level's row depends on that level alone, so a
# change to one level moves no other's row, and the same sources give the
# same rows at every run (the headless clock is virtual, the seeds fixed).
#
# A seed's measure is the time used and the score at the moment nothing
# was left to paint, not when the plim left: what it gains on the way out
# (a landmark bumped in passing) is not the level's measure. The level's
# measure is the median of its seeds' (of an even count the slower time
# and the lower score of the middle two, each perhaps of another seed; a
# seed that did not finish painting counts as the slowest and the
# lowest). The median, not the worst: the rule's margins (four times the
# seconds for the time, 85 % of the score for the star) are set against
# a typical play, and the worst seed is the measuring player's misfortune,
# not the level's: it wanders a street for minutes, or never finds a
# last grey wall, or the draws put a landmark's colour in reach (5000
# points more) in some seeds and not in others; the worst would set a
# level's row by those. The median stays where most seeds are, and a
# level is left without a row only where half its seeds did not finish.
# From it, the "db" row by the
# rule the levels' sources state (content/levels/*.level): the exit at 40 %
# and the star at 85 % of the score, in thousands rounded down (the exit at
# least 1, the star at least 1 above the exit), the time four times the
# seconds taken and the star time a quarter more than them, in tens of
# seconds rounded up (at least 15 and 6); the seconds are the whole seconds
# the level's comment keeps.
#
# Prints per level the measure, the row the rule gives, the row the level
# keeps and the spread over the seeds; a level with a seed whose run did
# not finish painting, or that gave up on goals on the way (a place that
# wedges the plim, or a way the player does not find), is marked for a
# look (the verbose output: -v, each job's after it ends; --block and
# --seed play only those). With --write, the rows and
# the figures in the comment above them are written into content/levels/
# (a level not finished is left as it is).
#
#   tools/measure-levels.sh [--write] [BUILD_DIR] [plim-measure-levels options:
#                           --block N... --seed S... --jobs J -v]
#
# KEEP=DIR keeps the bundle and the jobs' output (measured.txt, a line a
# level and seed) in DIR (a new or empty folder, or one an earlier run
# kept); MEASURED=FILE reads such an output instead of playing
# (CONTENT=DIR: the levels to compare and write, default content/).
#
# New rows move the stored replays that play the levels and the default
# high-score lists: tools/regenerate-rows.sh runs this with --write and
# regenerates all that follows (its header lists the steps).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
write=0
if [ "${1:-}" = --write ]; then
  write=1
  shift
fi
build=$here/build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build=$1
  shift
fi
if [ -z "${MEASURED:-}" ]; then
  for tool in plim-contentc plim-measure-levels; do
    [ -x "$build/tools/$tool" ] || { echo "measure-levels: no $build/tools/$tool (build first)" >&2; exit 1; }
  done
fi
if [ -n "${MEASURED:-}" ]; then
  # Read before KEEP's folder is emptied: it may hold this very file.
  measured=$(cat "$MEASURED")
fi
if [ -n "${KEEP:-}" ]; then
  work=$KEEP
  # KEEP may name a folder of the maintainer's own: only an empty one, or
  # one this tool made, is emptied for the new run.
  if [ -d "$work" ] && [ -n "$(ls -A "$work")" ] && [ ! -e "$work/.measure-levels" ]; then
    echo "measure-levels: KEEP=$work holds files of its own; name a new or empty folder" >&2
    exit 1
  fi
  rm -rf "$work" && mkdir -p "$work" && : >"$work/.measure-levels"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
if [ -n "${MEASURED:-}" ]; then
  # MEASURED=FILE reads the output of an earlier play instead of playing.
  printf '%s\n' "$measured" >"$work/measured.txt"
else
  cp -r "${CONTENT:-$here/content}" "$work/content"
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
  # The measuring bundle warns of its open gates: kept in DIR, shown on a fault.
  "$build/tools/plim-contentc" bundle "$work/content" "$work/bundle" >/dev/null 2>"$work/contentc.txt" || {
    cat "$work/contentc.txt" >&2
    exit 1
  }
  "$build/tools/plim-measure-levels" "$work/bundle" "$@" >"$work/measured.txt" || {
    echo "measure-levels: plim-measure-levels failed" >&2
    exit 1
  }
fi

# One line per level, in the order played: block, the median seconds, the
# median score, the rule's row, the goals given up on (over all seeds), the
# seeds played, the spread of seconds and scores of the seeds that finished
# painting, and those that did not ("-" for none); "-" for the figures of a
# level whose median fell on a seed that did not finish.
awk '
  function sort(a, n,    i, j, x) {
    for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
  }
  $1 == "level" && $3 == "seed" && $5 == "not" {
    print "measure-levels: block " $2 " (seed " $4 "): its level did not load" > "/dev/stderr"
    notloaded = 1
    next
  }
  $1 == "level" && $3 == "seed" {
    b = $2
    if (!(b in n)) { order[++blocks] = b; n[b] = 0; gaveup[b] = 0; unfinished[b] = "" }
    k = ++n[b]
    ms = -1; score = -1
    for (i = 5; i < NF; i++) {
      if ($i == "done") { ms = $(i + 1); score = $(i + 3) }
      if ($i == "gave-up") gaveup[b] += $(i + 1)
    }
    if ($5 != "won" || ms < 0) {
      # Counted as the slowest and the lowest of the seeds.
      unfinished[b] = unfinished[b] (unfinished[b] == "" ? "" : ",") $4
      secs[b, k] = 1e9; points[b, k] = -1
      next
    }
    s = int((ms + 500) / 1000)
    secs[b, k] = s; points[b, k] = score
    if (!(b in smax) || s > smax[b]) smax[b] = s
    if (!(b in smin) || s < smin[b]) smin[b] = s
    if (!(b in pmin) || score < pmin[b]) pmin[b] = score
    if (!(b in pmax) || score > pmax[b]) pmax[b] = score
  }
  END {
    # A level not loaded is the tool'"'"'s fault: no row from the seeds left.
    if (notloaded) exit 3
    for (k = 1; k <= blocks; k++) {
      b = order[k]; m = n[b]
      split("", ts); split("", ps)
      for (i = 1; i <= m; i++) { ts[i] = secs[b, i]; ps[i] = points[b, i] }
      sort(ts, m); sort(ps, m)
      # The median; of an even count, the slower time and the lower score
      # of the middle two.
      s = ts[int(m / 2) + 1]; score = ps[int((m + 1) / 2)]
      u = unfinished[b] == "" ? "-" : unfinished[b]
      if (!(b in smax)) { smin[b] = smax[b] = pmin[b] = pmax[b] = "-" }
      if (s >= 1e9 || score < 0) { printf "%d - - - - - - %d %d %s %s %s %s %s\n", b, gaveup[b], m, smin[b], smax[b], pmin[b], pmax[b], u; continue }
      exitk = int(score * 40 / 100000); if (exitk < 1) exitk = 1
      star = int(score * 85 / 100000); if (star < exitk + 1) star = exitk + 1
      t = int((s * 4 + 9) / 10); if (t < 15) t = 15
      st = int((s * 5 + 39) / 40); if (st < 6) st = 6
      printf "%d %d %d %d %d %d %d %d %d %d %d %d %d %s\n", b, s, score, t, exitk, st, star, gaveup[b], m, smin[b], smax[b], pmin[b], pmax[b], u
    }
  }' "$work/measured.txt" >"$work/rows.txt" || {
  echo "measure-levels: nothing compared or written" >&2
  exit 1
}

status=0
levels=0
while read -r block s score t exitk st star gaveup seeds smin smax pmin pmax unfinished; do
  levels=$((levels + 1))
  file=$(ls "${CONTENT:-$here/content}"/levels/"$(printf %02d "$block")"-*.level 2>/dev/null | head -1)
  # No file for the block (CONTENT names other levels): told, not a stop.
  kept="no level file"
  [ -z "$file" ] || kept=$(grep -m1 '^db ' "$file" | sed 's/^db //')
  if [ "$s" = - ]; then
    printf 'block %2d: the run did not finish painting in seeds %s (of %d, so the median did not either; gave up on %d goals); keeps %s  LOOK\n' \
      "$block" "$unfinished" "$seeds" "$gaveup" "$kept"
    status=1
    continue
  fi
  row="time=$t exit=$exitk star_time=$st star_score=$star"
  mark=""
  [ "$row" = "$kept" ] || mark="  CHANGED (keeps $kept)"
  [ "$gaveup" -eq 0 ] || mark="$mark  LOOK (gave up on $gaveup goals)"
  [ "$unfinished" = - ] || mark="$mark  LOOK (did not finish painting in seeds $unfinished)"
  printf 'block %2d (%d s, %d points): db %s%s  (%d seeds: %d-%d s, %d-%d points)\n' "$block" "$s" "$score" "$row" "$mark" \
    "$seeds" "$smin" "$smax" "$pmin" "$pmax"
  if [ "$write" = 1 ] && [ -n "$file" ]; then
    awk -v s="$s" -v score="$score" -v row="$row" '
      { line[NR] = $0 }
      /^db / && !dbline { dbline = NR }
      END {
        # The comment right above the row holds its figures, perhaps
        # across a line break: join it, set them, and wrap it again.
        first = dbline
        while (first > 1 && line[first - 1] ~ /^#/) first--
        text = ""
        for (i = first; i < dbline; i++) { l = line[i]; sub(/^# ?/, "", l); text = text (text == "" ? "" : " ") l }
        n = 0
        rest = text
        while (match(rest, /took [0-9]+ s and scored [0-9]+/)) { n++; rest = substr(rest, RSTART + RLENGTH) }
        if (n > 0) {
          # Replace the last occurrence.
          head = ""; rest = text
          for (k = 1; k < n; k++) { match(rest, /took [0-9]+ s and scored [0-9]+/); head = head substr(rest, 1, RSTART + RLENGTH - 1); rest = substr(rest, RSTART + RLENGTH) }
          match(rest, /took [0-9]+ s and scored [0-9]+/)
          text = head substr(rest, 1, RSTART - 1) "took " s " s and scored " score substr(rest, RSTART + RLENGTH)
        }
        for (i = 1; i < first; i++) print line[i]
        # Wrapped at 72 columns, as the sources are.
        nw = split(text, w, " ")
        # A number keeps its unit ("60 s", "40 %") on its line.
        m = 0
        for (k = 1; k <= nw; k++) {
          if (m > 0 && w[k] ~ /^(s|%)[),.;]*$/ && v[m] ~ /[0-9]$/) v[m] = v[m] " " w[k]
          else v[++m] = w[k]
        }
        nw = m
        for (k = 1; k <= nw; k++) w[k] = v[k]
        out = "#"
        for (k = 1; k <= nw; k++) {
          if (length(out) + 1 + length(w[k]) > 72 && out != "#") { print out; out = "#" }
          out = out " " w[k]
        }
        if (out != "#") print out
        print "db " row
        for (i = dbline + 1; i <= NR; i++) print line[i]
        if (n == 0) print "measure-levels: no figures in the comment of " FILENAME > "/dev/stderr"
      }
    ' "$file" >"$file.new" && mv "$file.new" "$file"
  fi
done <"$work/rows.txt"
echo "$levels levels measured, each from the same start over its seeds, their median kept"
exit $status
