#!/usr/bin/env bash
# Stored replays (tests/replays/*.replay): a headless script of plim whose
# "#=" lines, comments to plim, say how long the run lasts and which frames
# must have which checksum:
#
#   #= ticks N           the run's --ticks
#   #= frame T CRC       the frame of main-loop tick T has this CRC-32 ("-": not yet known)
#   #= save FILES        optional: the saved data the run ends with, each file of
#                        the data folder as NAME:CKSUM:BYTES ("-": not yet known)
#
#   tools/replay.sh check PLIM FILE [FAILDIR]
#       Runs the replay. When a frame differs it names the tick, both
#       checksums and the frame's picture (FAILDIR/<name>/tick-NNNNNN.png),
#       and ends with status 1.
#   tools/replay.sh update [PLIM [FILE...]]
#       Rewrites the stored checksums from a run of PLIM (default build/plim)
#       for FILE... (default every tests/replays/*.replay). Only on purpose:
#       say in the commit why the frames changed.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

ticks_of() { sed -n 's/^#= ticks \([0-9][0-9]*\)[[:space:]]*$/\1/p' "$1" | tail -1; }
frames_of() { awk '$1 == "#=" && $2 == "frame" { print $3 }' "$1"; }
save_of() { awk '$1 == "#=" && $2 == "save" { print $3 }' "$1" | tail -1; }

# The files of a data folder as one word: NAME:CKSUM:BYTES joined by commas.
save_sum() {  # dir
  local out="" f c
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    c=$(cksum <"$f" | awk '{ print $1 ":" $2 }')
    out="${out:+$out,}$(basename "$f"):$c"
  done
  echo "${out:-none}"
}

# Runs the replay; prints "<tick> <crc>" lines. Extra arguments go to plim.
run() {  # plim file [plim arguments...]
  local plim=$1 file=$2
  shift 2
  local ticks args=()
  ticks=$(ticks_of "$file")
  [ -n "$ticks" ] || { echo "$file: no \"#= ticks N\" line" >&2; return 2; }
  for t in $(frames_of "$file"); do args+=(--frame-at "$t"); done
  [ ${#args[@]} -gt 0 ] || { echo "$file: no \"#= frame T CRC\" line" >&2; return 2; }
  "$plim" --headless --script "$file" --ticks "$ticks" "${args[@]}" --checksums - "$@"
}

# Runs the replay into a fresh data folder; prints the checksum lines, then
# "save <files>" when the replay checks its save.
run_all() {  # plim file
  local data status
  if [ -z "$(save_of "$2")" ]; then
    run "$1" "$2"
    return
  fi
  data=$(mktemp -d)
  run "$1" "$2" --data "$data"
  status=$?
  echo "save $(save_sum "$data")"
  rm -rf "$data"
  return $status
}

check() {  # plim file [faildir]
  local plim=$1 file=$2 faildir=${3:-${TMPDIR:-/tmp}/plim-replay-failures}
  local name got
  name=$(basename "$file" .replay)
  got=$(run_all "$plim" "$file") || { echo "replay $name: plim failed" >&2; return 1; }
  local changed=() saveChanged=0
  local want_save have_save
  want_save=$(save_of "$file")
  if [ -n "$want_save" ]; then
    have_save=$(awk '$1 == "save" { print $2 }' <<<"$got")
    if [ "$have_save" != "$want_save" ]; then
      echo "replay $name: the save changed: expected $want_save, got $have_save"
      saveChanged=1
    fi
  fi
  while read -r _ _ tick want; do
    have=$(awk -v t="$tick" '$1 == t { print $2 }' <<<"$got")
    if [ -z "$have" ]; then
      echo "replay $name: tick $tick: no frame was presented (expected $want)"
      changed+=("$tick")
    elif [ "$have" != "$want" ]; then
      echo "replay $name: tick $tick changed: expected $want, got $have"
      changed+=("$tick")
    fi
  done < <(awk '$1 == "#=" && $2 == "frame"' "$file")
  if [ ${#changed[@]} -eq 0 ]; then
    [ $saveChanged -eq 0 ] && { echo "replay $name: ok"; return 0; }
    echo "replay $name: to accept the new save on purpose: tools/replay.sh update $plim $file"
    return 1
  fi
  # The changed frames as pictures, to look at.
  local dir=$faildir/$name args=()
  rm -rf "$dir"
  for t in "${changed[@]}"; do args+=(--frame-at "$t"); done
  local ticks
  ticks=$(ticks_of "$file")
  "$plim" --headless --script "$file" --ticks "$ticks" "${args[@]}" --frames "$dir" >/dev/null
  for t in "${changed[@]}"; do
    pic=$(printf '%s/tick-%06d.png' "$dir" "$t")
    [ -f "$pic" ] && echo "replay $name: the frame of tick $t is $pic"
  done
  echo "replay $name: to accept the new frames on purpose: tools/replay.sh update $plim $file"
  return 1
}

update() {  # plim file
  local plim=$1 file=$2 got
  got=$(run_all "$plim" "$file") || { echo "$file: plim failed" >&2; return 1; }
  awk -v sums="$got" '
    BEGIN { n = split(sums, lines, "\n"); for (i = 1; i <= n; i++) { split(lines[i], w, " "); crc[w[1]] = w[2] } }
    $1 == "#=" && $2 == "frame" { print "#= frame " $3 " " (($3 in crc) ? crc[$3] : "-"); next }
    $1 == "#=" && $2 == "save" { print "#= save " (("save" in crc) ? crc["save"] : "-"); next }
    { print }
  ' "$file" >"$file.new" && mv "$file.new" "$file"
  echo "$file: checksums rewritten"
}

case ${1:-} in
  check)
    [ $# -ge 3 ] || usage
    check "$2" "$3" "${4:-}"
    ;;
  update)
    plim=${2:-$here/build/plim}
    shift $(($# >= 2 ? 2 : $#))
    files=("$@")
    [ ${#files[@]} -gt 0 ] || files=("$here"/tests/replays/*.replay)
    status=0
    for f in "${files[@]}"; do update "$plim" "$f" || status=1; done
    exit $status
    ;;
  *)
    usage
    ;;
esac
