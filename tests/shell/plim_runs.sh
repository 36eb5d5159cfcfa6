#!/usr/bin/env bash
# Whole-program runs of plim: plim_runs.sh PLIM MODE
#   headless  200 ticks on virtual time, every 50th frame and tick 100 as PNG;
#             pictures and checksums write over only their own kind or an
#             empty file; checksums or frames that cannot be written (also
#             past the file size limit) and chosen ticks the run never reached
#             end with status 1
#   badargs   bad options and scripts (an endless one too), empty values and
#             data folders that cannot hold a save end with status 2
#   signals   a headless run stopped by SIGHUP, SIGINT, SIGQUIT or SIGTERM, or ended by the game
#             over a refused resource, leaves no temporary folder; none to be
#             had is a clear error
#   save      progress survives quitting: a second run over the same --data
#             restores the first run's save and writes it back unchanged; a
#             FIFO as the save is not waited on; a save with a byte after it
#             is restored; damaged saves are each kept aside under a name of
#             their own; FIFOs and links beside the save are left alone; a
#             save the player cannot read, or whose read fails, is never
#             saved over; a run killed while copying or saving leaves no
#             partial copy, and what it left goes with the next save; a
#             save and its copy keep their mode, owner and group; a link at
#             the save's name is saved through and kept; one game to a data
#             folder, also to one that may be written in but not listed
#   fallbacks a missing or damaged sound, picture or property file (also a
#             huge one, or one that cannot be read, and a data size that is no
#             byte count) is named once on standard error and the run goes on
#   nodisplay a window run without a display says so and ends with status 1
#   sdl       50 ticks in a window on SDL's dummy drivers, ended after tick 50's
#             picture and before tick 51, also recording its input
#   record    --record refuses the save's files, what is no regular file and
#             any file but an earlier recording or an empty one;
#             a window run stopped by a signal, also at once, writes its recording
#   xvfb      a real X window (xvfb-run): its launch picture equals the
#             headless one, and --frame-at up to --ticks is met however slow
#             the machine; resized, it scales and centres the frame on black,
#             and a press and a drag land on the view points under the pointer;
#             given the focus back from a window opened over it, it is on top
#             again; its X connection lost, or the window destroyed by
#             another client, the recording is written
#   xvfb-kill the X server ended at moments across the window's first
#             second, twice over: the program's line and status 1, never a
#             crash, and a run that had started writes its recording
#   xvfb-replay  a window run played as a player would, heard through a
#             real-time sound device (each tap into the first level once its
#             screen shows, drags and arrow keys in it, the program stopped now
#             and then, the focus lost twelve times quickly and once for a
#             second), recorded, and played headless: every frame and the save
#             the same; the level reached and moving; never the start-up
#             picture on the screen after a focus change
set -u
plim=$1
mode=$2
work=$(mktemp -d)
# The programs a case starts in the background (bg+=($!)), ended on every
# way out, a failed case's too: one left running would keep the test's
# output open, and ctest would wait for it instead of failing.
bg=()
cleanup() {
  local p
  for p in "${bg[@]}"; do
    # What a wrapper (timeout) started first, then the wrapper.
    pkill -KILL -P "$p" 2>/dev/null
    kill -KILL "$p" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; }

case $mode in
  headless)
    "$plim" --headless --ticks 200 --frames "$work/f" --every 50 --frame-at 100 || fail "exit status $?"
    for n in 000050 000100 000150 000200; do
      [ -f "$work/f/frame-$n.png" ] || fail "frame-$n.png missing"
      is_png "$work/f/frame-$n.png" || fail "frame-$n.png is no PNG"
    done
    [ -f "$work/f/tick-000100.png" ] || fail "tick-000100.png missing"
    [ ! -e "$work/f/frame-000250.png" ] || fail "frames past the run"
    # The same run twice gives the same frames.
    "$plim" --headless --ticks 200 --frames "$work/g" --every 50 || fail "second run: exit status $?"
    cmp -s "$work/f/frame-000200.png" "$work/g/frame-000200.png" || fail "runs differ"
    # A script that terminates ends the run early, normally.
    printf '# end early\nt2 tap 10 10\n500 terminate\n' > "$work/s.txt"
    "$plim" --headless --ticks 100000 --script "$work/s.txt" --frames "$work/h" || fail "scripted run: exit status $?"
    count=$(ls "$work/h" | wc -l)
    [ "$count" -ge 8 ] && [ "$count" -le 12 ] || fail "scripted run presented $count frames"
    # --ticks N: the launch frame (tick 0), then N ticks; tick T is frame T+1.
    "$plim" --headless --ticks 0 --frames "$work/t0" || fail "--ticks 0: exit status $?"
    [ "$(ls "$work/t0")" = "frame-000001.png" ] || fail "--ticks 0 gave $(ls "$work/t0" | tr '\n' ' ')"
    "$plim" --headless --ticks 3 --frames "$work/t3" --every 1 --frame-at 2 --frame-at 3 || fail "--ticks 3: exit status $?"
    [ "$(ls "$work/t3" | tr '\n' ' ')" = "frame-000001.png frame-000002.png frame-000003.png frame-000004.png tick-000002.png tick-000003.png " ] \
      || fail "--ticks 3 gave $(ls "$work/t3" | tr '\n' ' ')"
    cmp -s "$work/t3/tick-000002.png" "$work/t3/frame-000003.png" || fail "tick 2 is not frame 3"
    # Frames are compressed: the start-up picture is far below the 461 KB of raw pixels.
    size=$(stat -c %s "$work/t3/frame-000001.png")
    [ "$size" -lt 200000 ] || fail "a frame takes $size bytes"
    # A picture already under a name the run writes is written over only when
    # it is a PNG or empty; anything else there is refused before the run
    # (status 2, named, nothing written), one the run never writes is no concern.
    mkdir -p "$work/ok" "$work/pics"
    "$plim" --headless --ticks 3 --frames "$work/pics" || fail "the first pictures: exit status $?"
    : > "$work/pics/frame-000002.png"
    echo "not mine" > "$work/pics/frame-000003.png"
    "$plim" --headless --ticks 3 --every 2 --frames "$work/pics" || fail "pictures written over: exit status $?"
    is_png "$work/pics/frame-000002.png" && cmp -s "$work/pics/frame-000004.png" "$work/t3/frame-000004.png" \
      || fail "the empty and the earlier picture were not written over"
    [ "$(cat "$work/pics/frame-000003.png")" = "not mine" ] || fail "a picture the run does not write was changed"
    # Only a whole PNG is one: a text after PNG's signature, or a picture
    # with more after its end, is not; and a link is never written through,
    # not even to a picture (the bundle's own).
    echo "not mine" > "$work/ok/kept"
    bundle=$(dirname "$plim")/bundle
    cp "$bundle/Default.image" "$work/ok/default.png"
    for case in "folder:is a folder, not a regular file" "text:holds something other than a PNG picture" \
                "signed:holds something other than a PNG picture" "more:holds something other than a PNG picture" \
                "link:is a link, not a regular file" "bundle:is a link, not a regular file" \
                "dangling:is a link to $work/nowhere, which cannot be reached" "fifo:is a FIFO, not a regular file"; do
      rm -rf "$work/bad"; mkdir "$work/bad"
      name="$work/bad/frame-000002.png"
      case ${case%%:*} in
        folder) mkdir "$name" ;;
        text) echo "not mine" > "$name" ;;
        signed) { printf '\211PNG\r\n\032\n'; echo "my notes"; } > "$name" ;;
        more) { cat "$work/ok/default.png"; echo "my notes"; } > "$name" ;;
        link) ln -s "$work/ok/kept" "$name" ;;
        bundle) ln -s "$bundle/Default.image" "$name" ;;
        dangling) ln -s "$work/nowhere" "$name" ;;
        fifo) mkfifo "$name" ;;
      esac
      timeout 60 "$plim" --headless --ticks 100000 --frames "$work/bad" 2>"$work/bad.err"
      status=$?
      [ $status -eq 2 ] || fail "a picture over a ${case%%:*}: exit status $status"
      grep -qF -- "--frames $name ${case#*:}" "$work/bad.err" || fail "a picture over a ${case%%:*}: $(cat "$work/bad.err")"
      [ "$(ls "$work/bad")" = frame-000002.png ] || fail "a refused run wrote $(ls "$work/bad" | tr '\n' ' ')"
    done
    [ "$(cat "$work/ok/kept")" = "not mine" ] && [ ! -e "$work/nowhere" ] || fail "a link's target was written"
    cmp -s "$bundle/Default.image" "$work/ok/default.png" || fail "the bundle's picture was written"
    # The bundle's own folder is never an output's.
    "$plim" --headless --ticks 3 --frames "$bundle" 2>"$work/bad.err"
    status=$?
    [ $status -eq 2 ] && grep -qF -- "--frames $bundle is in the bundle" "$work/bad.err" \
      || fail "--frames in the bundle: status $status: $(cat "$work/bad.err")"
    # A link to nothing as the folder is told before the run.
    ln -s "$work/nowhere" "$work/nodir"
    "$plim" --headless --ticks 3 --frames "$work/nodir" 2>"$work/bad.err"
    status=$?
    [ $status -eq 2 ] && grep -qF -- "--frames $work/nodir is a link to $work/nowhere, which cannot be reached" "$work/bad.err" \
      || fail "--frames at a link to nothing: status $status: $(cat "$work/bad.err")"
    [ ! -e "$work/nowhere" ] || fail "--frames at a link to nothing made its target"
    # A file at the folder's name (a save, say) is refused as no folder.
    echo "not mine" > "$work/notdir"
    "$plim" --headless --ticks 3 --frames "$work/notdir" 2>"$work/bad.err"
    status=$?
    [ $status -eq 2 ] && grep -qF -- "--frames $work/notdir is no folder" "$work/bad.err" \
      || fail "--frames at a file: status $status: $(cat "$work/bad.err")"
    [ "$(cat "$work/notdir")" = "not mine" ] || fail "--frames at a file changed it"
    # So is a folder still to be made under a file or under a link to nothing.
    for under in notdir/a nodir/a/b; do
      "$plim" --headless --ticks 3 --frames "$work/$under" 2>"$work/bad.err"
      status=$?
      [ $status -eq 2 ] && grep -qF -- "--frames $work/$under cannot be made: $work/${under%%/*} is" "$work/bad.err" \
        || fail "--frames under ${under%%/*}: status $status: $(cat "$work/bad.err")"
    done
    [ ! -e "$work/nowhere" ] && [ "$(cat "$work/notdir")" = "not mine" ] || fail "--frames under them changed them"
    # A frame that cannot be written (no byte past the file size limit) stops
    # the run with one message naming why, and leaves no part of a picture.
    ( ulimit -f 0; exec "$plim" --headless --ticks 100000 --frames "$work/big" ) 2>&1 | cat > "$work/bad.err"
    [ "${PIPESTATUS[0]}" -eq 1 ] || fail "an unwritable frame did not end with status 1"
    [ "$(grep -c 'cannot write' "$work/bad.err")" -eq 1 ] || fail "not one message: $(cat "$work/bad.err")"
    grep -q 'frame-000001.png: File too large' "$work/bad.err" || fail "no reason given: $(cat "$work/bad.err")"
    [ -z "$(ls -A "$work/big")" ] || fail "an unwritable frame left $(ls -A "$work/big")"
    # An earlier picture the run cannot write whole (past the limit) stays as
    # it was, and so does every other name of it.
    mkdir "$work/cut"
    cp "$work/t3/frame-000001.png" "$work/cut/frame-000001.png"
    ln "$work/cut/frame-000001.png" "$work/cut-link.png"
    for limit in 1 8; do
      ( ulimit -f $limit; exec "$plim" --headless --ticks 3 --frames "$work/cut" ) 2>&1 | cat > "$work/bad.err"
      [ "${PIPESTATUS[0]}" -eq 1 ] || fail "a frame past ulimit -f $limit did not end with status 1"
      for f in "$work/cut/frame-000001.png" "$work/cut-link.png"; do
        cmp -s "$f" "$work/t3/frame-000001.png" || fail "past ulimit -f $limit, $f was changed"
      done
      [ "$(ls -A "$work/cut")" = frame-000001.png ] || fail "past ulimit -f $limit, left $(ls -A "$work/cut")"
    done
    # The checksums of chosen frames, on standard output.
    sums=$("$plim" --headless --ticks 3 --frame-at 0 --frame-at 3 --checksums -) || fail "--checksums: exit status $?"
    echo "$sums" | grep -Eq '^0 [0-9a-f]{8}$' || fail "no checksum of tick 0: $sums"
    [ "$(echo "$sums" | wc -l)" -eq 2 ] || fail "checksums: $sums"
    # Checksums that never reach standard output (a full device, a closed
    # stream) fail the run as a file that cannot be written does.
    "$plim" --headless --ticks 3 --frame-at 3 --checksums - >/dev/full 2>"$work/err"
    [ $? -eq 1 ] || fail "--checksums - to a full device did not end with status 1"
    grep -q "cannot write the checksums to standard output: No space left on device" "$work/err" \
      || fail "a full device is not named: $(cat "$work/err")"
    "$plim" --headless --ticks 3 --frame-at 3 --checksums - >&- 2>"$work/err"
    [ $? -eq 1 ] || fail "--checksums - to a closed standard output did not end with status 1"
    grep -q "cannot write the checksums to standard output: it is closed" "$work/err" \
      || fail "a closed standard output is not named: $(cat "$work/err")"
    # A pipe whose reader has gone: the write fails, told, and the run still
    # removes its temporary folder. The pipe is a FIFO opened at both ends and
    # closed for reading before the run starts: no reader, however fast the
    # machine, where a reader ending beside the run may still be there.
    mkdir "$work/tmp-pipe"
    mkfifo "$work/pipe"
    exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
    TMPDIR="$work/tmp-pipe" "$plim" --headless --ticks 3 --frame-at 3 --checksums - >&4 2>"$work/err"
    echo $? >"$work/status"
    exec 4>&-
    [ "$(cat "$work/status")" = 1 ] || fail "--checksums - to a pipe no longer read: status $(cat "$work/status")"
    grep -q "cannot write the checksums to standard output: Broken pipe" "$work/err" \
      || fail "a pipe no longer read is not named: $(cat "$work/err")"
    [ -z "$(ls "$work/tmp-pipe")" ] || fail "a pipe no longer read left $(ls "$work/tmp-pipe")"
    # Past the file size limit (a shell's ulimit -f, no signal ignored) every
    # write fails with EFBIG and is told: the save keeps its old bytes, and no
    # temporary, no kept copy, no checksums file and no temporary folder is left.
    replays=$(dirname "$0")/../replays
    grep -v '^#=' "$replays/revolution-level-pause-menu.replay" > "$work/level.txt"
    mkdir "$work/fsize" "$work/fsize-tmp"
    "$plim" --headless --script "$work/level.txt" --data "$work/fsize" --ticks 500 || fail "the saving run: exit status $?"
    printf x >> "$work/fsize/plimgd.rs"  # damaged after its record: the run copies it aside, then saves
    cp "$work/fsize/plimgd.rs" "$work/fsize.rs"
    for data in "--data $work/fsize" ""; do
      # shellcheck disable=SC2086
      ( ulimit -f 0; TMPDIR="$work/fsize-tmp" exec "$plim" --headless --script "$work/level.txt" --ticks 500 $data \
          --frame-at 3 --checksums "$work/sums.txt" ) 2>&1 >/dev/null | cat > "$work/err"
      status=${PIPESTATUS[0]}
      [ "$status" -eq 1 ] || fail "past the file size limit ($data): exit status $status: $(cat "$work/err")"
      grep -q "cannot write $work/sums.txt: File too large" "$work/err" || fail "the failed write is not told: $(cat "$work/err")"
      grep -q "the game could not be saved: .*File too large" "$work/err" || fail "the failed save is not told: $(cat "$work/err")"
      [ ! -e "$work/sums.txt" ] || fail "the checksums file that could not be written was left"
      [ -z "$(ls -A "$work" | grep 'sums.txt')" ] || fail "past the file size limit, left $(ls -A "$work" | grep 'sums.txt')"
      [ -z "$(ls -A "$work/fsize-tmp")" ] || fail "past the file size limit, left $(ls -A "$work/fsize-tmp")"
    done
    cmp -s "$work/fsize.rs" "$work/fsize/plimgd.rs" || fail "the save past the file size limit was changed"
    # An earlier checksums file stays as it was when the new one cannot be
    # written, and when a stop signal ends the run before its chosen tick
    # (none is made where there was none).
    printf '3 0123abcd\n' > "$work/earlier.txt"
    ( ulimit -f 0; exec "$plim" --headless --ticks 5 --frame-at 3 --checksums "$work/earlier.txt" ) 2>/dev/null
    [ $? -eq 1 ] || fail "checksums past the file size limit did not end with status 1"
    [ "$(cat "$work/earlier.txt")" = "3 0123abcd" ] || fail "past the file size limit the earlier checksums became: $(cat "$work/earlier.txt")"
    for file in earlier.txt none.txt; do
      "$plim" --headless --ticks 100000000 --frame-at 99999999 --checksums "$work/$file" 2>/dev/null &
      pid=$!
      bg+=("$pid")
      sleep 0.5
      kill -s TERM "$pid"
      wait "$pid"
      status=$?
      bg=()
      [ $status -eq 143 ] || fail "the stopped run with --checksums $file: exit status $status"
    done
    [ "$(cat "$work/earlier.txt")" = "3 0123abcd" ] || fail "a stopped run changed the earlier checksums: $(cat "$work/earlier.txt")"
    [ -z "$(ls -A "$work" | grep 'none.txt')" ] || fail "a stopped run left $(ls -A "$work" | grep 'none.txt')"
    [ "$(ls -A "$work/fsize")" = plimgd.rs ] || fail "the data folder holds $(ls -A "$work/fsize" | tr '\n' ' ')"
    # --checksums writes a new file, an empty one, one of its own lines, a
    # FIFO someone reads or the null device; anything else is refused before
    # the run (status 2, named, left as it was), a FIFO nobody reads at once.
    mkdir -p "$work/cs/data" "$work/cs/other"
    "$plim" --headless --script "$work/level.txt" --data "$work/cs/other" --ticks 500 || fail "the saving run: exit status $?"
    cp "$work/cs/other/plimgd.rs" "$work/cs/data/plimgd.rs"
    cp "$work/cs/other/plimgd.rs" "$work/cs/save.rs"
    ln -s "$work/cs/other/plimgd.rs" "$work/cs/savelink"
    ln -s "$work/cs/gone" "$work/cs/dangling"
    mkfifo "$work/cs/fifo"
    printf '3 0123abcd\n' > "$work/cs/own"
    printf '3 0123abcd\n# a note\n' > "$work/cs/noted"
    : > "$work/cs/empty"
    for case in "$work/cs/data/plimgd.rs:2:is plimgd.rs of the data folder $work/cs/data" \
                "$work/cs/data/plimgd.rs.tmp-1:2:is in the data folder $work/cs/data under the save's name plimgd" \
                "$work/cs/other/plimgd.rs:2:holds something other than \"<tick> <crc32>\" lines" \
                "$work/cs/savelink:2:is a link, not a regular file" \
                "$work/cs/noted:2:holds something other than \"<tick> <crc32>\" lines" \
                "$work/cs/dangling:2:is a link to $work/cs/gone, which cannot be reached" \
                "$work/cs:2:is a folder, not a regular file, a FIFO or the null device" \
                "/dev/full:2:is a device, not a regular file, a FIFO or the null device" \
                "$work/cs/fifo:1:cannot write $work/cs/fifo: it is a FIFO that nobody reads" \
                "$work/cs/own:0:" "$work/cs/empty:0:" "$work/cs/new:0:" "/dev/null:0:"; do
      file=${case%%:*}; rest=${case#*:}; want=${rest%%:*}; said=${rest#*:}
      timeout 60 "$plim" --headless --data "$work/cs/data" --ticks 5 --frame-at 3 --checksums "$file" 2>"$work/err"
      status=$?
      [ "$status" -eq "$want" ] || fail "--checksums $file: exit status $status: $(cat "$work/err")"
      [ -z "$said" ] || grep -qF -- "$said" "$work/err" || fail "--checksums $file: $(cat "$work/err")"
      if [ "$want" = 0 ] && [ -f "$file" ]; then
        grep -Eqx '3 [0-9a-f]{8}' "$file" && [ "$(wc -l < "$file")" = 1 ] || fail "--checksums $file holds $(cat "$file")"
      fi
    done
    for f in data/plimgd.rs other/plimgd.rs; do cmp -s "$work/cs/save.rs" "$work/cs/$f" || fail "the save $f was changed"; done
    [ "$(cat "$work/cs/noted")" = "$(printf '3 0123abcd\n# a note')" ] || fail "a file of other lines was changed"
    [ ! -e "$work/cs/gone" ] && [ -p "$work/cs/fifo" ] || fail "a link's target was made or the FIFO replaced"
    [ "$(ls "$work/cs/data")" = plimgd.rs ] || fail "the data folder holds $(ls "$work/cs/data" | tr '\n' ' ')"
    # A FIFO someone reads gets the lines, and is closed. The reader has the
    # FIFO open before the run starts, however slow the machine: it opens a
    # write end first (which does not wait), then the read end, and closes
    # the write end again; it reads again until the run has written (a read
    # with no writer ends at once). Bounded, and ended on every way out: a
    # run that never wrote would leave it waiting, and the wait below too.
    (
      exec 3<>"$work/cs/fifo" 4<"$work/cs/fifo" 3>&-
      : > "$work/cs/reading"
      for _ in $(seq 1200); do
        cat <&4 >> "$work/cs/read"
        [ -s "$work/cs/read" ] && break
        sleep 0.05
      done
    ) &
    reader=$!
    bg+=("$reader")
    for _ in $(seq 600); do [ -e "$work/cs/reading" ] && break; sleep 0.05; done
    timeout 60 "$plim" --headless --ticks 5 --frame-at 3 --checksums "$work/cs/fifo" || fail "--checksums to a read FIFO: exit status $?"
    wait "$reader"
    grep -Eqx '3 [0-9a-f]{8}' "$work/cs/read" || fail "the FIFO's reader got $(cat "$work/cs/read")"
    # A chosen tick the run never reaches is told, and fails the run.
    "$plim" --headless --ticks 3 --frame-at 2 --frame-at 30 --frame-at 40 --frames "$work/past" 2>"$work/err"
    [ $? -eq 1 ] || fail "--frame-at past the run did not end with status 1"
    grep -q "no frame of tick 30 (and 1 more) for --frame-at: the run ended at tick 3" "$work/err" \
      || fail "the tick past the run is not named: $(cat "$work/err")"
    [ -f "$work/past/tick-000002.png" ] || fail "the tick within the run was not written"
    "$plim" --headless --ticks 3 --frame-at 9 --checksums - >"$work/out" 2>"$work/err"
    [ $? -eq 1 ] || fail "--frame-at past the run with --checksums did not end with status 1"
    grep -q "no frame of tick 9 for --frame-at" "$work/err" || fail "not named: $(cat "$work/err")"
    # The audio trace stays off in a normal run, and comes with PLIM_AUDIO_TRACE.
    printf '100 resign\n200 activate\n' > "$work/focus.txt"
    "$plim" --headless --script "$work/focus.txt" 2>"$work/quiet.err" || fail "focus run: exit status $?"
    grep -q -i 'fade' "$work/quiet.err" && fail "a normal run printed the trace: $(cat "$work/quiet.err")"
    PLIM_AUDIO_TRACE=1 "$plim" --headless --script "$work/focus.txt" 2>"$work/trace.err" || fail "traced run: exit status $?"
    grep -q fadeOutPlayers "$work/trace.err" || fail "no trace with PLIM_AUDIO_TRACE=1"
    ;;
  badargs)
    touch "$work/afile"
    for args in "--bogus" "--ticks" "--ticks -3" "--every 0" "--scale 0" "--script /x" \
                "--every 5" "--headless --frame-at 5" "--headless --scale 2" "--headless --data $work/afile" \
                "--headless --script $work" "--headless --record $work/r.replay" "--record $work"; do
      # shellcheck disable=SC2086
      "$plim" $args >/dev/null 2>&1
      [ $? -eq 2 ] || fail "plim $args did not end with status 2"
    done
    # An empty value is refused, never taken as the option not given.
    for opt in --script --data --frames --bundle --checksums --record; do
      "$plim" --headless --ticks 1 "$opt" "" >/dev/null 2>"$work/err"
      [ $? -eq 2 ] || fail "plim $opt \"\" did not end with status 2"
      grep -q -- "$opt needs a value, not an empty one" "$work/err" || fail "$opt \"\": $(cat "$work/err")"
    done
    # A data folder that cannot hold the save is told before the run, with
    # its reason: a path under a file, a link to nothing, a file.
    ln -s "$work/nowhere" "$work/dangling"
    for case in "$work/afile/data:cannot make the folder $work/afile/data: Not a directory" \
                "$work/dangling:$work/dangling is a link to $work/nowhere, which cannot be reached" \
                "$work/afile:$work/afile is not a folder"; do
      dir=${case%%:*}
      "$plim" --headless --ticks 1 --data "$dir" >/dev/null 2>"$work/err"
      [ $? -eq 2 ] || fail "--data $dir did not end with status 2"
      grep -qF "plim: --data: ${case#*:}" "$work/err" || fail "--data $dir: $(cat "$work/err")"
    done
    [ ! -e "$work/nowhere" ] || fail "the link's target was made"
    # A folder without write permission (as root, tried as nobody: root may
    # write anywhere).
    mkdir "$work/readonly"
    chmod 555 "$work/readonly"
    chmod 755 "$work"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
      as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
      command -v setpriv >/dev/null || as_user=()
    fi
    if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
      "${as_user[@]}" "$plim" --headless --ticks 1 --data "$work/readonly" 2>"$work/err"
      [ $? -eq 2 ] || fail "an unwritable --data did not end with status 2: $(cat "$work/err")"
      grep -qF "plim: --data: cannot write in $work/readonly: Permission denied" "$work/err" \
        || fail "an unwritable --data: $(cat "$work/err")"
    fi
    # A missing one is made, with its parents.
    "$plim" --headless --ticks 1 --data "$work/new/data" || fail "a new --data folder: exit status $?"
    [ -d "$work/new/data" ] || fail "the --data folder was not made"
    # Of mode 700, parents too, as a desktop's data folders are.
    [ "$(stat -c %a "$work/new" "$work/new/data" | tr '\n' ' ')" = "700 700 " ] \
      || fail "the --data folder was made of mode $(stat -c %a "$work/new" "$work/new/data" | tr '\n' ' ')"
    # The default data folder of a window run that cannot be made is told
    # before anything else: the player's environment, so status 1.
    env XDG_DATA_HOME="$work/afile" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$plim" --ticks 1 2>"$work/err"
    [ $? -eq 1 ] || fail "an unusable default data folder did not end with status 1"
    grep -qF "the data folder for the save: cannot make the folder $work/afile/plim: Not a directory" "$work/err" \
      || fail "the default data folder is not named: $(cat "$work/err")"
    # A relative HOME names no folder of wherever the game is started; with
    # no absolute home at all (a user the user database does not know) the
    # game is played, told that it is kept nowhere, and leaves nothing.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && ! getent passwd 54321 >/dev/null; then
      mkdir -p "$work/cwd" && chmod 777 "$work/cwd" && chmod 755 "$work"
      before=$(ls -d /tmp/plim-unsaved-* 2>/dev/null | wc -l)
      for home in unset "" "home"; do
        if [ "$home" = unset ]; then homeset=(-u HOME); else homeset=(HOME="$home"); fi
        (cd "$work/cwd" && setpriv --reuid=54321 --regid=54321 --clear-groups env -u XDG_DATA_HOME "${homeset[@]}" \
          XDG_DATA_HOME="xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$plim" --ticks 5 2>"$work/err")
        status=$?
        [ "$status" -eq 0 ] || fail "no home ($home): status $status: $(cat "$work/err")"
        grep -qF "plim: no home folder is known" "$work/err" || fail "no home ($home) is not told: $(cat "$work/err")"
        [ -z "$(ls -A "$work/cwd")" ] || fail "no home ($home): made $(ls -A "$work/cwd") where the game was started"
      done
      [ "$(ls -d /tmp/plim-unsaved-* 2>/dev/null | wc -l)" -eq "$before" ] || fail "a run kept nowhere left its folder"
    fi
    printf '10 jump\n' > "$work/bad.txt"
    "$plim" --headless --script "$work/bad.txt" 2>"$work/err"
    [ $? -eq 2 ] || fail "a bad script did not end with status 2"
    grep -q "line 1: unknown event" "$work/err" || fail "the bad script's line is not named"
    "$plim" --headless --script "$work" 2>"$work/err"
    grep -q "is a folder" "$work/err" || fail "a folder as script is not named: $(cat "$work/err")"
    # A byte-order mark before the first line is accepted.
    printf '\xef\xbb\xbft2 tap 10 10\n' > "$work/bom.txt"
    "$plim" --headless --script "$work/bom.txt" 2>"$work/err" || fail "a script with a byte-order mark: $(cat "$work/err")"
    # A binary script's error quotes the bytes escaped, never raw.
    printf '\x01\x9b[2J\xff tap 1 1\n' > "$work/binary.txt"
    "$plim" --headless --script "$work/binary.txt" 2>"$work/err"
    [ $? -eq 2 ] || fail "a binary script did not end with status 2"
    grep -qF 'bad time "\x01\x9B[2J\xFF"' "$work/err" || fail "not escaped: $(cat -v "$work/err")"
    LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/err" && fail "raw bytes in the message: $(cat -v "$work/err")"
    "$plim" --headless --bundle "$work/none" >/dev/null 2>&1
    [ $? -eq 1 ] || fail "a missing bundle did not end with status 1"
    # Only a regular file is a script: an endless device and a FIFO without a
    # writer are refused at once, not read until memory runs out or waited on.
    mkfifo "$work/fifo"
    for src in /dev/zero "$work/fifo"; do
      timeout 60 "$plim" --headless --script "$src" 2>"$work/err"
      status=$?
      [ $status -eq 2 ] || fail "--script $src ended with status $status"
      grep -Eq "$src is a (device|FIFO), not a script" "$work/err" || fail "--script $src is not named: $(cat "$work/err")"
    done
    # A script that cannot be read is an error with its reason, not an empty script.
    "$plim" --headless --script /proc/self/mem 2>"$work/err"
    [ $? -eq 2 ] || fail "--script /proc/self/mem did not end with status 2"
    grep -q "cannot read /proc/self/mem: Input/output error" "$work/err" || fail "no reason given: $(cat "$work/err")"
    # A file past the size limit is refused before it fills memory.
    printf 't1 tap 1 1\n' > "$work/long.txt"
    truncate -s 17M "$work/long.txt"
    "$plim" --headless --script "$work/long.txt" 2>"$work/err"
    [ $? -eq 2 ] || fail "a script past the limit did not end with status 2"
    grep -q "longer than a script may be" "$work/err" || fail "the long script is not named: $(cat "$work/err")"
    "$plim" --help | grep -q -- "--headless" || fail "no usage"
    ;;
  save)
    replays=$(dirname "$0")/../replays
    script() { grep -v '^#=' "$replays/$1.replay" > "$work/$1.txt"; echo "$work/$1.txt"; }
    # A revolution's first level, quit from the pause menu: the save holds
    # the game modes as well (402 bytes behind the store's 3-byte header).
    mkdir "$work/kept" "$work/fresh"
    "$plim" --headless --script "$(script revolution-level-pause-menu)" --data "$work/kept" --ticks 500 || fail "first run: exit status $?"
    [ "$(stat -c %s "$work/kept/plimgd.rs")" -eq 405 ] || fail "first save: $(stat -c %s "$work/kept/plimgd.rs") bytes"
    cp "$work/kept/plimgd.rs" "$work/first.rs"
    touch -d '2000-01-01' "$work/kept/plimgd.rs"
    # The options and back saves again: over the kept data it writes back what
    # it restored; over fresh data only the options and scores.
    "$plim" --headless --script "$(script options-and-back)" --data "$work/kept" || fail "second run: exit status $?"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/fresh" || fail "fresh run: exit status $?"
    [ "$(stat -c %Y "$work/kept/plimgd.rs")" -gt 946771200 ] || fail "the second run did not save"
    # Byte 6 is the music volume, which the second run's "yes to sound"
    # sets again; everything else is what the first run saved.
    [ "$(stat -c %s "$work/kept/plimgd.rs")" -eq 405 ] || fail "the second save: $(stat -c %s "$work/kept/plimgd.rs") bytes"
    changed=$(cmp -l "$work/first.rs" "$work/kept/plimgd.rs" | awk '$1 != 6')
    [ -z "$changed" ] || fail "the second run lost what the first saved: $changed"
    [ "$(stat -c %s "$work/fresh/plimgd.rs")" -eq 327 ] || fail "a fresh save: $(stat -c %s "$work/fresh/plimgd.rs") bytes"
    # A FIFO in place of the save is not waited on: the run goes on, says
    # what it is (no damaged save) and leaves it alone.
    mkdir "$work/fifo"
    mkfifo "$work/fifo/plimgd.rs"
    timeout 60 "$plim" --headless --script "$(script options-and-back)" --data "$work/fifo" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "a FIFO as the save: exit status $status"
    grep -q "the save plimgd.rs is not a regular file but a FIFO; starting from the defaults, and nothing is saved over it" \
      "$work/err" || fail "the FIFO is not named: $(cat "$work/err")"
    ! grep -q "damaged" "$work/err" || fail "the FIFO is taken for a damaged save: $(cat "$work/err")"
    grep -q "the game could not be saved: .*/fifo/plimgd.rs: not a regular file but a FIFO, so nothing is saved over it" \
      "$work/err" || fail "the failed save over the FIFO is not told: $(cat "$work/err")"
    [ -p "$work/fifo/plimgd.rs" ] || fail "the FIFO was replaced"
    # A save keeps its mode, and so does a copy of a damaged one.
    mkdir "$work/mode"
    cp "$work/first.rs" "$work/mode/plimgd.rs"
    chmod 600 "$work/mode/plimgd.rs"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/mode" || fail "a save of mode 600: exit status $?"
    [ "$(stat -c %a "$work/mode/plimgd.rs")" = 600 ] || fail "a save of mode 600 became $(stat -c %a "$work/mode/plimgd.rs")"
    { cat "$work/first.rs"; printf 'x'; } > "$work/mode/plimgd.rs"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/mode" 2>/dev/null || fail "a damaged save of mode 600: exit status $?"
    [ "$(stat -c %a "$work/mode/plimgd-damaged.rs")" = 600 ] || fail "the copy of a save of mode 600 is $(stat -c %a "$work/mode/plimgd-damaged.rs")"
    # A save kept elsewhere through a link (a synced folder) is saved where the
    # link leads: the link stays, the file keeps its mode, nothing is left
    # beside either. A link to nothing is told and nothing is saved over it.
    mkdir "$work/synced" "$work/linked" "$work/dangling"
    cp "$work/first.rs" "$work/synced/plimgd.rs"
    chmod 600 "$work/synced/plimgd.rs"
    touch -d '2000-01-01' "$work/synced/plimgd.rs"
    ln -s "$work/synced/plimgd.rs" "$work/linked/plimgd.rs"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/linked" 2>"$work/err" || fail "a linked save: exit status $?"
    [ -L "$work/linked/plimgd.rs" ] || fail "the link was replaced"
    [ "$(stat -c %Y "$work/synced/plimgd.rs")" -gt 946771200 ] || fail "the linked save was not saved: $(cat "$work/err")"
    [ "$(stat -c %a "$work/synced/plimgd.rs")" = 600 ] || fail "the linked save became $(stat -c %a "$work/synced/plimgd.rs")"
    changed=$(cmp -l "$work/first.rs" "$work/synced/plimgd.rs" | awk '$1 != 6')
    [ -z "$changed" ] || fail "the linked save lost what it held: $changed"
    [ "$(ls "$work/linked" "$work/synced" | tr '\n' ' ')" = "$work/linked: plimgd.rs  $work/synced: plimgd.rs " ] \
      || fail "beside the linked save: $(ls "$work/linked" "$work/synced" | tr '\n' ' ')"
    ln -s "$work/nowhere/plimgd.rs" "$work/dangling/plimgd.rs"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/dangling" 2>"$work/err" || fail "a link to nothing: exit status $?"
    grep -q "could not be saved: .*/dangling/plimgd.rs: a link to $work/nowhere/plimgd.rs, which leads to nothing" "$work/err" \
      || fail "the link to nothing is not told: $(cat "$work/err")"
    [ -L "$work/dangling/plimgd.rs" ] && [ ! -e "$work/nowhere" ] || fail "saved over a link to nothing"
    # One game to a data folder: a second one, headless or in a window, is
    # told the folder is in use and ends with status 1, saving nothing; a
    # killed game leaves no lock. Games of folders of their own run side by side.
    shared="$work/xdg/plim"
    mkdir -p "$shared" "$work/own"
    "$plim" --headless --ticks 1000000000 --data "$shared" 2>/dev/null &
    running=$!
    bg+=("$running")
    # Waited for in /proc/locks, read only: a probe that took the lock
    # itself would look like another game to the one starting.
    ino=$(stat -c %i "$shared")
    for _ in $(seq 600); do
      awk -v ino="$ino" '$6 ~ ":" ino "$" { found = 1 } END { exit !found }' /proc/locks && break
      sleep 0.05
    done
    ! flock -n "$shared" true || fail "the first game did not lock its data folder"
    "$plim" --headless --script "$(script options-and-back)" --data "$shared" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "a second headless game on the folder: exit status $status"
    grep -q "the data folder $shared is in use by another game" "$work/err" || fail "a second headless game: $(cat "$work/err")"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg" timeout 60 "$plim" --ticks 50 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "a second game in a window on the folder: exit status $status"
    grep -q "the data folder $shared is in use by another game" "$work/err" || fail "a second window game: $(cat "$work/err")"
    [ -z "$(ls "$shared")" ] || fail "a game refused the folder left $(ls "$shared")"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/own" || fail "a game of its own folder: exit status $?"
    kill -KILL "$running"
    wait "$running" 2>/dev/null
    bg=()
    "$plim" --headless --script "$(script options-and-back)" --data "$shared" || fail "after a killed game: exit status $?"
    [ -f "$shared/plimgd.rs" ] || fail "no save after a killed game"
    # A folder the game may write in but not list (mode 333 or 300) is
    # locked all the same, through a file of its own there; where even that
    # cannot be had, the game says so and runs. Tried as nobody where root
    # runs the tests, as root may list any folder.
    as_player=()
    if [ "$(id -u)" -eq 0 ]; then
      as_player=(setpriv --reuid=nobody --regid="$(id -g nobody 2>/dev/null)" --clear-groups)
      { command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; } || as_player=(skip)
    fi
    if [ "${as_player[0]:-}" != skip ]; then
      unlisted=$(mktemp -d /tmp/plim-unlisted-XXXXXX)
      chmod 755 "$unlisted"
      holder=
      # Every way out ends the first game and removes the folders, which
      # only their owner may list.
      unlisted_fail() {
        [ -z "$holder" ] || { kill -KILL "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; }
        chmod -R u+rwx "$unlisted"
        rm -rf "$unlisted"
        [ $# -eq 0 ] || fail "$@"
      }
      for bits in 333 300; do
        folder="$unlisted/$bits"
        mkdir "$folder"
        [ "$(id -u)" -ne 0 ] || chown nobody "$folder"
        chmod "$bits" "$folder"
        "${as_player[@]}" "$plim" --headless --ticks 1000000000 --data "$folder" 2>"$work/first.err" &
        holder=$!
        bg+=("$holder")
        for _ in $(seq 600); do
          ino=$(stat -c %i "$folder/plim.lock" 2>/dev/null) &&
            awk -v ino="$ino" '$6 ~ ":" ino "$" { found = 1 } END { exit !found }' /proc/locks && break
          sleep 0.05
        done
        "${as_player[@]}" "$plim" --headless --ticks 1 --data "$folder" 2>"$work/err"
        status=$?
        [ "$status" -eq 1 ] || unlisted_fail "a second game on a folder of mode $bits: exit status $status"
        grep -q "the data folder $folder is in use by another game" "$work/err" \
          || unlisted_fail "a second game on a folder of mode $bits: $(cat "$work/err")"
        kill -KILL "$holder"
        wait "$holder" 2>/dev/null
        holder=
        ! grep -q "^plim:" "$work/first.err" || unlisted_fail "the first game on a folder of mode $bits: $(cat "$work/first.err")"
        "${as_player[@]}" "$plim" --headless --ticks 1 --data "$folder" 2>"$work/err" \
          || unlisted_fail "after a killed game on a folder of mode $bits: exit status $?: $(cat "$work/err")"
        ! grep -q "^plim:" "$work/err" || unlisted_fail "after a killed game on a folder of mode $bits: $(cat "$work/err")"
      done
      mkdir -p "$unlisted/nolock/plim.lock"
      [ "$(id -u)" -ne 0 ] || chown nobody "$unlisted/nolock"
      chmod 333 "$unlisted/nolock"
      "${as_player[@]}" "$plim" --headless --ticks 1 --data "$unlisted/nolock" 2>"$work/err"
      status=$?
      [ "$status" -eq 0 ] || unlisted_fail "a folder that cannot be locked: exit status $status"
      grep -qF "the data folder $unlisted/nolock cannot be locked ($unlisted/nolock/plim.lock: Is a directory), so a second game on it would not be noticed" \
        "$work/err" || unlisted_fail "the folder that cannot be locked is not told: $(cat "$work/err")"
      unlisted_fail
    fi
    # A save the player may not read (another owner's, mode 600): said so
    # with the system's reason, and never saved over. Root reads anything, so
    # the run is made as nobody where it can be.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
      unread=$(mktemp -d /tmp/plim-unread-XXXXXX)
      chmod 755 "$unread"
      mkdir "$unread/data"
      cp "$work/first.rs" "$unread/data/plimgd.rs"
      chmod 600 "$unread/data/plimgd.rs"
      chown nobody "$unread/data"
      cp "$(script options-and-back)" "$unread/script.txt"
      chmod 644 "$unread/script.txt"
      setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        "$plim" --headless --script "$unread/script.txt" --data "$unread/data" 2>"$work/err"
      status=$?
      cmp -s "$work/first.rs" "$unread/data/plimgd.rs"; same=$?
      names=$(ls "$unread/data" | tr '\n' ' ')
      rm -rf "$unread"
      [ "$status" -eq 0 ] || fail "an unreadable save: exit status $status"
      grep -q "the save plimgd.rs cannot be read (.*/plimgd.rs: Permission denied); starting from the defaults" "$work/err" \
        || fail "the unreadable save is not told: $(cat "$work/err")"
      grep -q "could not be saved: the save could not be read at start" "$work/err" || fail "no failed save told: $(cat "$work/err")"
      [ "$same" -eq 0 ] || fail "the unreadable save was saved over"
      [ "$names" = "plimgd.rs " ] || fail "beside the unreadable save: $names"
    fi
    # A save made by root over a player's (sudo, or --data at their folder)
    # stays theirs, with its mode, so that their next run reads it; a player
    # who may not give the new file its owner (root's save in their folder)
    # is told so, and nothing is saved over it.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
      owned=$(mktemp -d /tmp/plim-owned-XXXXXX)
      chmod 755 "$owned"
      mkdir "$owned/data" "$owned/roots"
      cp "$work/first.rs" "$owned/data/plimgd.rs"
      cp "$work/first.rs" "$owned/roots/plimgd.rs"
      chmod 600 "$owned/data/plimgd.rs"
      chown -R nobody:"$(id -gn nobody)" "$owned/data"
      chown nobody "$owned/roots"
      cp "$(script options-and-back)" "$owned/script.txt"
      chmod 644 "$owned/script.txt"
      "$plim" --headless --script "$owned/script.txt" --data "$owned/data" 2>"$work/err"; status=$?
      kept=$(stat -c '%U:%G %a' "$owned/data/plimgd.rs")
      setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        "$plim" --headless --script "$owned/script.txt" --data "$owned/data" 2>"$work/err2"; status2=$?
      setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        "$plim" --headless --script "$owned/script.txt" --data "$owned/roots" 2>"$work/err3"; status3=$?
      cmp -s "$work/first.rs" "$owned/roots/plimgd.rs"; same=$?
      names=$(ls "$owned/roots" | tr '\n' ' ')
      rm -rf "$owned"
      [ "$status" -eq 0 ] || fail "root's save of a player's file: exit status $status: $(cat "$work/err")"
      [ "$kept" = "nobody:$(id -gn nobody) 600" ] || fail "root's save of a player's file became $kept"
      [ "$status2" -eq 0 ] && ! grep -q "^plim:" "$work/err2" || fail "the player's run after root's save: $status2: $(cat "$work/err2")"
      [ "$status3" -eq 0 ] || fail "a player's run over root's save: exit status $status3"
      grep -q "the game could not be saved: .*/roots/plimgd.rs: owned by root:root, an owner and group a file made by nobody cannot be given (Operation not permitted), so nothing is saved over it" \
        "$work/err3" || fail "the owner that cannot be kept is not told: $(cat "$work/err3")"
      [ "$same" -eq 0 ] || fail "root's save was replaced by the player's"
      [ "$names" = "plimgd.rs " ] || fail "beside root's save: $names"
    fi
    # Faults of a real device, made by strace where it may trace: a read
    # that fails, and a run killed at the flush of a copy or of a save.
    if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
      mkdir "$work/eio"
      cp "$work/first.rs" "$work/eio/plimgd.rs"
      strace -f -qq -o /dev/null -P "$work/eio/plimgd.rs" -e trace=read -e inject=read:error=EIO:when=2 \
        "$plim" --headless --script "$(script options-and-back)" --data "$work/eio" 2>"$work/err"
      grep -q "the save plimgd.rs cannot be read (.*/plimgd.rs: reading it failed.*: Input/output error)" "$work/err" \
        || fail "the failed read is not told: $(cat "$work/err")"
      ! grep -q " 0 bytes" "$work/err" || fail "the failed read is told as one of no bytes: $(cat "$work/err")"
      cmp -s "$work/first.rs" "$work/eio/plimgd.rs" || fail "the save that failed to read was saved over"
      [ "$(ls "$work/eio" | tr '\n' ' ')" = "plimgd.rs " ] || fail "beside the save that failed to read: $(ls "$work/eio")"
      # A read failing at any of the reads of the start (the store's, the
      # whole file's, the record's twice) or of the first save's is no damage.
      for n in 1 2 3 4 5 6 7 8; do
        rm -rf "$work/eio"; mkdir "$work/eio"
        cp "$work/first.rs" "$work/eio/plimgd.rs"
        strace -f -qq -o /dev/null -P "$work/eio/plimgd.rs" -e trace=read -e inject=read:error=EIO:when=$n \
          "$plim" --headless --script "$(script options-and-back)" --data "$work/eio" 2>"$work/err"
        ! grep -q "damaged" "$work/err" || fail "a failed read $n taken for damage: $(cat "$work/err")"
        grep -q "Input/output error" "$work/err" || fail "the failed read $n is not told: $(cat "$work/err")"
        cmp -s "$work/first.rs" "$work/eio/plimgd.rs" || fail "the save whose read $n failed was saved over"
        [ "$(ls "$work/eio" | tr '\n' ' ')" = "plimgd.rs " ] || fail "beside the save whose read $n failed: $(ls "$work/eio")"
      done
      mkdir "$work/killed"
      head -c 100 "$work/first.rs" > "$work/killed/plimgd.rs"
      cp "$work/killed/plimgd.rs" "$work/cut.rs"
      strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=1 \
        "$plim" --headless --script "$(script options-and-back)" --data "$work/killed" 2>/dev/null
      [ ! -e "$work/killed/plimgd-damaged.rs" ] || fail "a run killed while copying left a copy of $(stat -c %s "$work/killed/plimgd-damaged.rs") bytes"
      cmp -s "$work/cut.rs" "$work/killed/plimgd.rs" || fail "a run killed while copying changed the save"
      "$plim" --headless --script "$(script options-and-back)" --data "$work/killed" 2>/dev/null || fail "after a killed copy: exit status $?"
      cmp -s "$work/cut.rs" "$work/killed/plimgd-damaged.rs" || fail "the copy after a killed one is not whole"
      [ "$(ls "$work/killed" | tr '\n' ' ')" = "plimgd-damaged.rs plimgd.rs " ] || fail "after a killed copy: $(ls "$work/killed" | tr '\n' ' ')"
      cp "$work/killed/plimgd.rs" "$work/saved.rs"
      strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=1 \
        "$plim" --headless --script "$(script options-and-back)" --data "$work/killed" 2>/dev/null
      cmp -s "$work/saved.rs" "$work/killed/plimgd.rs" || fail "a run killed while saving changed the save"
      ls "$work/killed" | grep -q '^plimgd.rs.tmp-' || fail "the killed save left nothing to clear: $(ls "$work/killed")"
      "$plim" --headless --script "$(script options-and-back)" --data "$work/killed" 2>/dev/null || fail "after a killed save: exit status $?"
      [ "$(ls "$work/killed" | tr '\n' ' ')" = "plimgd-damaged.rs plimgd.rs " ] || fail "after a killed save: $(ls "$work/killed" | tr '\n' ' ')"
    fi
    # A byte after the last record costs nothing the game reads: the record
    # is restored and saved back whole, the file kept aside as it was.
    mkdir "$work/tail"
    { cat "$work/first.rs"; printf 'x'; } > "$work/tail/plimgd.rs"
    cp "$work/tail/plimgd.rs" "$work/tail.rs"
    "$plim" --headless --script "$(script options-and-back)" --data "$work/tail" 2>"$work/err" || fail "a byte after the save: exit status $?"
    grep -q "plimgd.rs is damaged .*its record is whole and restored, the file kept aside as plimgd-damaged.rs" "$work/err" \
      || fail "a byte after the save: $(cat "$work/err")"
    cmp -s "$work/tail.rs" "$work/tail/plimgd-damaged.rs" || fail "the copy of the save with a byte after it differs"
    changed=$(cmp -l "$work/first.rs" "$work/tail/plimgd.rs" 2>&1 | awk '$1 != 6')
    [ -z "$changed" ] && [ "$(stat -c %s "$work/tail/plimgd.rs")" -eq 405 ] \
      || fail "the save with a byte after it was not restored and saved whole: $changed"
    # Two damaged saves one after the other: each is kept under a name of
    # its own, named in its line. Anything at the names a copy or a save
    # might take (a FIFO, a link out of the folder) is passed over, never
    # waited on or written through.
    mkdir "$work/two"
    mkfifo "$work/two/plimgd.rs.tmp"
    echo "outside" > "$work/outside"
    ln -s "$work/outside" "$work/two/plimgd-damaged-2.rs"
    ln -s "$work/outside" "$work/two/plimgd-damaged-2.rs.tmp"
    head -c 100 "$work/first.rs" > "$work/two/plimgd.rs"
    cp "$work/two/plimgd.rs" "$work/cut100.rs"
    timeout 60 "$plim" --headless --script "$(script options-and-back)" --data "$work/two" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "the first damaged save: exit status $status"
    grep -q "damaged .*starting from the defaults, the file kept aside as plimgd-damaged.rs" "$work/err" || fail "first: $(cat "$work/err")"
    [ "$(stat -c %s "$work/two/plimgd.rs")" -eq 327 ] || fail "no fresh save over the first damaged one"
    head -c 300 "$work/first.rs" > "$work/two/plimgd.rs"
    cp "$work/two/plimgd.rs" "$work/cut300.rs"
    timeout 60 "$plim" --headless --script "$(script options-and-back)" --data "$work/two" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "the second damaged save: exit status $status"
    grep -q "damaged .*the file kept aside as plimgd-damaged-3.rs" "$work/err" || fail "second: $(cat "$work/err")"
    cmp -s "$work/cut100.rs" "$work/two/plimgd-damaged.rs" || fail "the first copy was not kept"
    cmp -s "$work/cut300.rs" "$work/two/plimgd-damaged-3.rs" || fail "the second copy was not kept"
    [ -p "$work/two/plimgd.rs.tmp" ] || fail "the FIFO beside the save was replaced"
    [ "$(cat "$work/outside")" = "outside" ] || fail "written through a link"
    [ "$(ls "$work/two" | tr '\n' ' ')" = "plimgd-damaged-2.rs plimgd-damaged-2.rs.tmp plimgd-damaged-3.rs plimgd-damaged.rs plimgd.rs plimgd.rs.tmp " ] \
      || fail "the data folder holds $(ls "$work/two" | tr '\n' ' ')"
    ;;
  fallbacks)
    # A bundle with resources the game can do without missing or damaged:
    # the run goes on, and each is named once on standard error.
    replays=$(dirname "$0")/../replays
    grep -v '^#=' "$replays/revolution-level-pause-menu.replay" > "$work/level.txt"
    cp -rL "$(dirname "$plim")/bundle" "$work/b"
    rm "$work/b/splash1.image" "$work/b/extra-content-attack-button-1"
    echo "not a wave" > "$work/b/au6.wav"
    printf 'MIDlet-Name: plim\nMIDlet-Data-Size' > "$work/b/plim.cfg"
    "$plim" --headless --bundle "$work/b" --script "$work/level.txt" --ticks 500 2>"$work/err" || fail "exit status $?"
    for line in 'the property file "plim.cfg" is cut short' 'the picture "/splash1.image" is missing or damaged' \
                'the picture "/extra-content-attack-button-1" is missing or damaged' 'the sound "/au6.wav" is missing or damaged'; do
      [ "$(grep -c -F "$line" "$work/err")" -eq 1 ] || fail "not named once: $line; said: $(cat "$work/err")"
    done
    # A huge property file (sparse: quick to make) is read no further than
    # its first 64 KiB; the properties there are kept.
    printf 'MIDlet-Name: plim\n' > "$work/b/plim.cfg"
    truncate -s 1100M "$work/b/plim.cfg"
    timeout 60 "$plim" --headless --bundle "$work/b" --ticks 5 2>"$work/err"
    status=$?
    [ $status -eq 0 ] || fail "a huge plim.cfg: exit status $status; said: $(cat "$work/err")"
    [ "$(grep -c -F 'the property file "plim.cfg" is longer than 65536 bytes' "$work/err")" -eq 1 ] \
      || fail "a huge plim.cfg is not named once: $(cat "$work/err")"
    rm "$work/b/plim.cfg"
    "$plim" --headless --bundle "$work/b" --ticks 5 2>"$work/err"
    grep -q 'the property file "plim.cfg" is missing' "$work/err" || fail "a missing plim.cfg is not named: $(cat "$work/err")"
    # One that is there but cannot be read is told why, never "missing"; a
    # regular file whose first read fails (nothing is mapped at the first
    # offsets of a process's memory) is unreadable, not cut part way; an
    # empty one is told as empty.
    for case in "folder:a folder" "fifo:a FIFO" "device:a link to a device" "memory:Input/output error"; do
      rm -rf "$work/b/plim.cfg"
      case ${case%%:*} in
        folder) mkdir "$work/b/plim.cfg" ;;
        fifo) mkfifo "$work/b/plim.cfg" ;;
        device) ln -s /dev/null "$work/b/plim.cfg" ;;
        memory) ln -s /proc/self/mem "$work/b/plim.cfg" ;;
      esac
      timeout 60 "$plim" --headless --bundle "$work/b" --ticks 5 2>"$work/err" || fail "plim.cfg as ${case#*:}: exit status $?"
      grep -qF "the property file \"plim.cfg\" is unreadable (${case#*:})" "$work/err" \
        || fail "plim.cfg as ${case#*:}: $(cat "$work/err")"
    done
    rm -rf "$work/b/plim.cfg"
    : >"$work/b/plim.cfg"
    "$plim" --headless --bundle "$work/b" --ticks 5 2>"$work/err" || fail "an empty plim.cfg: exit status $?"
    grep -qF 'the property file "plim.cfg" is empty;' "$work/err" || fail "an empty plim.cfg: $(cat "$work/err")"
    # A data size that is no byte count is told, with what it comes to.
    for case in "lots:the save asks for no room" "-5:the save asks for no room" \
                "4294967296:the save asks for no room" "99999999999:it is taken as 1215752191 bytes" "4096:"; do
      rm -rf "$work/b/plim.cfg"
      printf 'MIDlet-Name: plim\nMIDlet-Data-Size: %s\n' "${case%%:*}" > "$work/b/plim.cfg"
      "$plim" --headless --bundle "$work/b" --ticks 5 2>"$work/err" || fail "MIDlet-Data-Size ${case%%:*}: exit status $?"
      if [ -z "${case#*:}" ]; then
        ! grep -q "MIDlet-Data-Size" "$work/err" || fail "a good data size is told: $(cat "$work/err")"
      else
        grep -qF "the property MIDlet-Data-Size of \"plim.cfg\" is \"${case%%:*}\", no byte count from 0 to 2147483647; ${case#*:}" \
          "$work/err" || fail "MIDlet-Data-Size ${case%%:*}: $(cat "$work/err")"
      fi
    done
    # Bytes that are no ASCII are quoted as the file's own bytes, once each.
    printf 'MIDlet-Name: plim\nMIDlet-Data-Size: \331\240\n' > "$work/b/plim.cfg"
    "$plim" --headless --bundle "$work/b" --ticks 5 2>"$work/err" || fail "MIDlet-Data-Size D9 A0: exit status $?"
    grep -qF 'MIDlet-Data-Size of "plim.cfg" is "\xD9\xA0", no byte count' "$work/err" \
      || fail "MIDlet-Data-Size D9 A0: $(cat "$work/err")"
    ;;
  signals)
    # With job control on, a background job keeps SIGINT (a script's
    # background jobs would otherwise start with it ignored).
    set -m
    for sig in INT TERM HUP QUIT; do
      mkdir -p "$work/tmp-$sig"
      # The bound ends a run that missed the signal, which then fails.
      TMPDIR="$work/tmp-$sig" timeout -s KILL 120 "$plim" --headless --ticks 1000000000 &
      pid=$!
      bg+=("$pid")
      for _ in $(seq 600); do
        [ -n "$(ls "$work/tmp-$sig")" ] && break
        sleep 0.05
      done
      [ -n "$(ls "$work/tmp-$sig")" ] || fail "no temporary folder appeared"
      kill -s "$sig" "$(pgrep -P "$pid" || echo "$pid")"
      wait "$pid"
      status=$?
      bg=()
      [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit status $status"
      [ -z "$(ls "$work/tmp-$sig")" ] || fail "SIG$sig left $(ls "$work/tmp-$sig")"
    done
    # SIGKILL cannot be caught: the killed run's folder stays, and the next
    # run clears it, but never a live run's folder, a look-alike without the
    # run's lock file, nor one reached through a link.
    mkdir -p "$work/tmp-kill" "$work/tmp-kill/plim-headless-handmd" "$work/elsewhere"
    : >"$work/elsewhere/keep"
    ln -s "$work/elsewhere" "$work/tmp-kill/plim-headless-linkto"
    TMPDIR="$work/tmp-kill" timeout -s KILL 120 "$plim" --headless --ticks 1000000000 &
    pid=$!
    bg+=("$pid")
    for _ in $(seq 600); do
      [ "$(ls "$work/tmp-kill" | wc -l)" -eq 3 ] && break
      sleep 0.05
    done
    killed=$(ls "$work/tmp-kill" | grep -v -e handmd -e linkto)
    [ -n "$killed" ] || fail "no temporary folder appeared for the run to be killed"
    TMPDIR="$work/tmp-kill" timeout -s KILL 120 "$plim" --headless --ticks 1000000000 &
    live=$!
    bg+=("$live")
    for _ in $(seq 600); do
      [ "$(ls "$work/tmp-kill" | wc -l)" -eq 4 ] && break
      sleep 0.05
    done
    kill -s KILL "$(pgrep -P "$pid" || echo "$pid")"
    wait "$pid" 2>/dev/null
    [ -d "$work/tmp-kill/$killed" ] || fail "a killed run's folder went by itself?"
    TMPDIR="$work/tmp-kill" "$plim" --headless --ticks 3 || fail "the run after a killed one failed"
    [ ! -e "$work/tmp-kill/$killed" ] || fail "the run after a killed one left its folder $killed"
    [ "$(ls "$work/tmp-kill" | wc -l)" -eq 3 ] || fail "a live run's folder or a look-alike went: $(ls "$work/tmp-kill")"
    [ -e "$work/elsewhere/keep" ] || fail "a folder reached through a link was emptied"
    kill -s TERM "$(pgrep -P "$live" || echo "$live")"
    wait "$live" 2>/dev/null
    bg=()
    rm -rf "$work/tmp-kill/plim-headless-handmd" "$work/tmp-kill/plim-headless-linkto"
    [ -z "$(ls "$work/tmp-kill")" ] || fail "the live run, stopped, left $(ls "$work/tmp-kill")"
    # No temporary folder to be had: a clear error, never a data folder at the root.
    TMPDIR=/nonexistent "$plim" --headless --ticks 1 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "TMPDIR=/nonexistent: exit status $status"
    grep -q "cannot make a temporary folder" "$work/err" || fail "no reason given: $(cat "$work/err")"
    # A run the game ends itself (a refused "/db") removes its folder too.
    cp -rL "$(dirname "$plim")/bundle" "$work/bad-bundle"
    printf '\x49' | dd of="$work/bad-bundle/db" bs=1 seek=300 conv=notrunc 2>/dev/null
    mkdir -p "$work/tmp-exit"
    TMPDIR="$work/tmp-exit" "$plim" --headless --bundle "$work/bad-bundle" --ticks 5 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "a refused resource: exit status $status"
    [ -z "$(ls "$work/tmp-exit")" ] || fail "a refused resource left $(ls "$work/tmp-exit")"
    # A value of the shipped "/db" the game cannot take: the operation the
    # platform set-up's view (68) runs on entering, its first byte changed
    # (the start-up then skipped the game's initialisation and ended by a
    # signal at the main menu): status 1, the line names the table, row and
    # column, and the folder goes. The views are the first table.
    db=$(dirname "$plim")/bundle/db
    byte() { od -An -tu1 -j "$1" -N1 "$db" | tr -d ' '; }
    columns=$(byte 4)
    rowBytes=0
    for ((c = 0; c < columns; c++)); do rowBytes=$((rowBytes + $(byte $((5 + c))))); done
    offset=$((7 + columns + 68 * rowBytes))
    cp -L "$db" "$work/bad-bundle/db"
    printf "\\$(printf %o $(($(byte "$offset") ^ 0x5A)))" | dd of="$work/bad-bundle/db" bs=1 seek="$offset" conv=notrunc 2>/dev/null
    TMPDIR="$work/tmp-exit" timeout -s KILL 60 "$plim" --headless --bundle "$work/bad-bundle" --ticks 400 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "a damaged value of /db: exit status $status"
    grep -qF 'cannot use the database resource "/db": table 0 (views) row 68 column 0: the operation on entering it' \
      "$work/err" || fail "a damaged value of /db: $(cat "$work/err")"
    [ -z "$(ls "$work/tmp-exit")" ] || fail "a damaged value of /db left $(ls "$work/tmp-exit")"
    ;;
  nodisplay)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" \
      timeout 60 "$plim" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "exit status $status"
    grep -q -- "--headless" "$work/err" || fail "no pointer to --headless: $(cat "$work/err")"
    # With --ticks too: a driver SDL fell back to, no display set or the one
    # set not there, draws nowhere and is told, never a run passed as played.
    for display in unset :199; do
      if [ "$display" = unset ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" \
          timeout 60 "$plim" --ticks 5 2>"$work/err"
      else
        env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" \
          timeout 60 "$plim" --ticks 5 2>"$work/err"
      fi
      status=$?
      [ "$status" -eq 1 ] && grep -q "^plim: no display found" "$work/err" \
        || fail "--ticks with DISPLAY $display: exit status $status: $(cat "$work/err")"
    done
    # Asked for by name, an unseen window runs its ticks.
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" timeout 60 "$plim" --ticks 5 \
      || fail "the off-screen driver asked for: exit status $?"
    ;;
  sdl)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" "$plim" --ticks 50 || fail "exit status $?"
    [ -d "$work/data/plim" ] || fail "the data folder was not created"
    # A window run records its input as a script that a headless run plays.
    # --ticks 50 ends it once tick 50 has run and shown its picture, before
    # tick 51, however fast the machine.
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" "$plim" --ticks 50 --record "$work/rec.replay" \
      --frames "$work/f" --frame-at 50 || fail "recorded run: exit status $?"
    [ "$(ls "$work/f")" = tick-000050.png ] || fail "the last tick's picture: $(ls "$work/f")"
    last=$(sed -n 's/^t\([0-9]*\) terminate$/\1/p' "$work/rec.replay")
    [ "$last" = 50 ] || fail "the run of 50 ticks ended at tick ${last:-none}: $(tail -3 "$work/rec.replay")"
    grep -q "^#= ticks $((last + 1))\$" "$work/rec.replay" || fail "the recording's length: $(tail -2 "$work/rec.replay")"
    grep -q '^t[0-9]* tilt 0 0 -1$' "$work/rec.replay" || fail "the recording has no tilt samples"
    "$plim" --headless --script "$work/rec.replay" || fail "the recording does not play: exit status $?"
    [ "$(ls -A "$work" | grep -c 'rec.replay')" -eq 1 ] || fail "files left beside the recording: $(ls -A "$work")"
    ;;
  record)
    # --record writes only a regular file outside the save: the save itself,
    # another name of it, a name the save takes, a device, a FIFO and a link
    # are refused with status 2 and the reason, and left as they were.
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    replays=$(dirname "$0")/../replays
    grep -v '^#=' "$replays/revolution-level-pause-menu.replay" > "$work/level.txt"
    mkdir "$work/data"
    "$plim" --headless --script "$work/level.txt" --data "$work/data" --ticks 500 || fail "the saving run: exit status $?"
    cp "$work/data/plimgd.rs" "$work/first.rs"
    ln "$work/data/plimgd.rs" "$work/hardlink.rs"
    ln -s "$work/data" "$work/datalink"
    mkfifo "$work/fifo"
    echo outside > "$work/outside"
    ln -s "$work/outside" "$work/link"
    mknod "$work/null" c 1 3 2>/dev/null || cp -a /dev/null "$work/null" 2>/dev/null
    for case in "$work/data/plimgd.rs:is plimgd.rs of the data folder" \
                "$work/hardlink.rs:is plimgd.rs of the data folder" \
                "$work/datalink/plimgd.rs:is plimgd.rs of the data folder" \
                "$work/data/plimgd-damaged.rs:is in the data folder $work/data under the save's name plimgd" \
                "$work/data/plimgd.rs.tmp-1:is in the data folder $work/data under the save's name plimgd" \
                "$work/fifo:is a FIFO, not a regular file" \
                "$work/link:is a link, not a regular file" \
                "$work/null:is a device, not a regular file"; do
      file=${case%%:*}
      [ "$file" = "$work/null" ] && [ ! -c "$work/null" ] && continue
      timeout 30 "$plim" --data "$work/data" --ticks 5 --record "$file" >/dev/null 2>"$work/err"
      status=$?
      [ "$status" -eq 2 ] || fail "--record $file: exit status $status"
      grep -qF -- "--record $file ${case#*:}" "$work/err" || fail "--record $file: $(cat "$work/err")"
    done
    cmp -s "$work/first.rs" "$work/data/plimgd.rs" || fail "the save was changed"
    [ "$(ls "$work/data" | tr '\n' ' ')" = "plimgd.rs " ] || fail "the data folder holds $(ls "$work/data" | tr '\n' ' ')"
    [ -p "$work/fifo" ] || fail "the FIFO was replaced"
    [ -L "$work/link" ] && [ "$(cat "$work/outside")" = outside ] || fail "the link was replaced or written through"
    [ ! -e "$work/null" ] || [ -c "$work/null" ] || fail "the device was replaced"
    # A save kept elsewhere through a link at its name: the file it leads to
    # is the save, and a temporary name beside that file is the save's too.
    mkdir "$work/linked" "$work/synced"
    cp "$work/first.rs" "$work/synced/game.rs"
    ln -s "$work/synced/game.rs" "$work/linked/plimgd.rs"
    for case in "$work/synced/game.rs:is where plimgd.rs of the data folder $work/linked leads" \
                "$work/synced/game.rs.tmp-1:is a temporary name of the file plimgd.rs of the data folder"; do
      file=${case%%:*}
      timeout 30 "$plim" --data "$work/linked" --ticks 5 --record "$file" >/dev/null 2>"$work/err"
      status=$?
      [ "$status" -eq 2 ] || fail "--record $file: exit status $status"
      grep -qF -- "--record $file ${case#*:}" "$work/err" || fail "--record $file: $(cat "$work/err")"
    done
    cmp -s "$work/first.rs" "$work/synced/game.rs" || fail "the save a link leads to was changed"
    [ "$(ls "$work/synced" | tr '\n' ' ')" = "game.rs " ] || fail "the save's folder holds $(ls "$work/synced" | tr '\n' ' ')"
    # Elsewhere, also in the data folder under another name, an earlier
    # recording or an empty file is replaced by the recording; any other file
    # (a script written by hand, another data folder's save, a bundle's
    # property file) is refused with status 2 and left as it was.
    : > "$work/data/mine.replay"
    for file in "$work/data/mine.replay" "$work/old.replay" "$work/old.replay"; do
      "$plim" --data "$work/data" --ticks 5 --record "$file" || fail "--record $file: exit status $?"
      grep -q '^#= ticks ' "$file" || fail "--record $file was not replaced: $(cat "$file")"
    done
    mkdir "$work/other" "$work/b"
    cp "$work/first.rs" "$work/other/plimgd.rs"
    cp "$(dirname "$plim")/bundle/plim.cfg" "$work/b/plim.cfg"
    echo "t1 tap 1 1" > "$work/hand.replay"
    # The recording's first line with the player's own text after it.
    { head -2 "$work/old.replay"; echo "my best run: keep"; } > "$work/noted.replay"
    for file in "$work/hand.replay" "$work/noted.replay" "$work/other/plimgd.rs" "$work/b/plim.cfg"; do
      cp "$file" "$work/before"
      timeout 30 "$plim" --data "$work/data" --ticks 5 --record "$file" 2>"$work/err"
      status=$?
      [ "$status" -eq 2 ] || fail "--record $file: exit status $status"
      grep -qF -- "--record $file holds something other than a recording of --record" "$work/err" \
        || fail "--record $file: $(cat "$work/err")"
      cmp -s "$work/before" "$file" || fail "--record $file was changed"
    done
    # Past the file size limit the recording cannot be written: told, status
    # 1, the earlier one kept and no temporary left beside it.
    cp "$work/old.replay" "$work/before"
    ( ulimit -f 0; exec "$plim" --data "$work/data" --ticks 5 --record "$work/old.replay" ) 2>&1 | cat > "$work/err"
    [ "${PIPESTATUS[0]}" -eq 1 ] || fail "--record past the file size limit: exit status ${PIPESTATUS[0]}"
    grep -qF "cannot write $work/old.replay: File too large" "$work/err" || fail "past the file size limit: $(cat "$work/err")"
    cmp -s "$work/before" "$work/old.replay" || fail "the earlier recording was changed"
    [ -z "$(ls -A "$work" | grep 'old.replay.')" ] || fail "left $(ls -A "$work" | grep 'old.replay')"
    # An earlier recording replaced keeps its mode, owner and group.
    if [ "$(id -u)" -eq 0 ]; then
      chown 65534:65534 "$work/old.replay"
      chmod 600 "$work/old.replay"
      "$plim" --data "$work/data" --ticks 5 --record "$work/old.replay" || fail "--record over nobody's: exit status $?"
      [ "$(stat -c '%u:%g %a' "$work/old.replay")" = "65534:65534 600" ] \
        || fail "the replaced recording is $(stat -c '%u:%g %a' "$work/old.replay")"
    fi
    # A run killed outright leaves its temporary; the next run with that FILE
    # removes it, and nothing of that name it did not make (another user's,
    # another kind of file's, one a live run holds).
    timeout 60 "$plim" --data "$work/data" --ticks 100000 --record "$work/killed.replay" 2>/dev/null &
    pid=$!
    bg+=("$pid")
    for _ in $(seq 600); do
      ls -A "$work" | grep -q '^.killed.replay.plim-tmp.' && break
      sleep 0.05
    done
    kill -s KILL "$(pgrep -P "$pid" || echo "$pid")"
    wait "$pid"
    bg=()
    left=$(ls -A "$work" | grep '^.killed.replay.plim-tmp.')
    [ -n "$left" ] || fail "no temporary of the killed run to clear"
    dead=${left#.killed.replay.plim-tmp.}
    dead=${dead%%.*}
    echo "mine" > "$work/.killed.replay.plim-tmp.$dead.abcdef"
    "$plim" --data "$work/data" --ticks 5 --record "$work/killed.replay" || fail "the run after the killed one: exit status $?"
    [ "$(ls -A "$work" | grep 'killed.replay' | tr '\n' ' ')" = ".killed.replay.plim-tmp.$dead.abcdef killed.replay " ] \
      || fail "beside killed.replay: $(ls -A "$work" | grep 'killed.replay' | tr '\n' ' ')"
    # A stop signal ends a window run as SIGINT always did: the recording is
    # written, nothing is left beside it, and the status is the signal's.
    set -m
    for sig in HUP INT QUIT TERM; do
      rec="$work/sig-$sig.replay"
      timeout 60 "$plim" --data "$work/data" --ticks 100000 --record "$rec" 2>"$work/err" &
      pid=$!
      bg+=("$pid")
      # Once the recording is begun (its new file beside FILE), however long
      # the start takes on a busy machine.
      for _ in $(seq 600); do
        ls -A "$work" | grep -q "^.sig-$sig.replay.plim-tmp." && break
        sleep 0.05
      done
      kill -s "$sig" "$(pgrep -P "$pid" || echo "$pid")"
      wait "$pid"
      status=$?
      bg=()
      [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit status $status: $(cat "$work/err")"
      grep -q '^#= ticks ' "$rec" 2>/dev/null || fail "SIG$sig: no recording"
      [ -z "$(ls -A "$work" | grep "sig-$sig.replay.")" ] || fail "SIG$sig left $(ls -A "$work" | grep "sig-$sig")"
    done
    # A signal at the very start is not lost: the run ends, never plays on.
    for n in 1 2 3 4; do
      rec="$work/early-$n.replay"
      timeout 30 "$plim" --data "$work/data" --ticks 100000 --record "$rec" 2>/dev/null &
      pid=$!
      bg+=("$pid")
      sleep "0.0$((n * 2))"
      kill -s INT "$(pgrep -P "$pid" || echo "$pid")"
      wait "$pid"
      status=$?
      bg=()
      [ "$status" -eq 130 ] || fail "SIGINT after 0.0$((n * 2)) s: exit status $status"
      [ -z "$(ls -A "$work" | grep "early-$n.replay.")" ] || fail "an early SIGINT left $(ls -A "$work" | grep "early-$n")"
    done
    ;;
  xvfb)
    command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }
    # The X and D-Bus client libraries keep allocations to the end of the
    # process; under the sanitizers they are not ours to report.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy
    # --ticks ends a window run by the ticks the game ran, so the frames of
    # ticks 30 and 40 (the last) are taken however slow the machine. The
    # launch picture (tick 0) is the headless one; later ticks show how far
    # the game's real-time clock got (a busy machine is further into the
    # splash at tick 30), so of those only their being taken is asked.
    XDG_DATA_HOME="$work/data" xvfb-run -a -s "-screen 0 640x1000x24" \
      "$plim" --scale 1 --ticks 40 --frames "$work/x" --frame-at 0 --frame-at 30 --frame-at 40 \
      || fail "windowed run: exit status $?"
    "$plim" --headless --ticks 40 --frames "$work/y" --frame-at 0 || fail "headless run: exit status $?"
    for t in 000000 000030 000040; do
      is_png "$work/x/tick-$t.png" 2>/dev/null || fail "no window picture of tick $t"
    done
    cmp -s "$work/x/tick-000000.png" "$work/y/tick-000000.png" || fail "the window shows another picture"
    # A resized window takes the largest whole factor that fits and centres
    # the frame on black: the window's own picture (xwd) is black exactly
    # outside the frame's place, and the frame's edge rows and columns ink.
    # A press, a drag and a release there land on the view points under the
    # pointer, as the recording of the run tells.
    command -v xdotool >/dev/null && command -v xwd >/dev/null \
      || { echo "xdotool or xwd is not installed: the resize is not tried"; exit 77; }
    cat > "$work/resize.sh" <<'EOF'
set -u
plim=$1 work=$2
# Ended on every way out, so that no game outlives the X server.
trap '[ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null; wait' EXIT
"$plim" --scale 1 --ticks 1000000 --record "$work/clicks.replay" & pid=$!
say() { echo "$*" > "$work/resize.err"; exit 1; }
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^plim$' | head -1)
[ -n "$wid" ] || say "no window appeared"
# Without a window manager nothing keeps the window on the screen: it is
# moved to the corner first so that the larger size fits.
timeout 10 xdotool windowmove "$wid" 0 0
# Big-endian header words; the pixels follow the header, the window
# name and the colour map, four bytes each, rows without padding.
word() { local b; b=($(od -An -tu1 -j "$2" -N 4 "$1")); echo $(( b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3] )); }
# What the window shows now, against the frame at (fx, fy) times s in w x h:
# every pixel outside the frame's place black; its top and bottom rows and
# its left and right columns each showing some of the picture.
verdict() {  # size s fx fy
  local f="$work/$1.xwd" w h data
  xwd -silent -id "$wid" > "$f" || { echo "xwd failed"; return; }
  w=$(word "$f" 16); h=$(word "$f" 20)
  [ "$w"x"$h" = "$1" ] || { echo "the window is ${w}x$h, not $1"; return; }
  [ "$(word "$f" 44)" = 32 ] && [ "$(word "$f" 48)" = $(( w * 4 )) ] || { echo "not 32 bits a pixel"; return; }
  data=$(( $(word "$f" 0) + $(word "$f" 76) * 12 ))
  od -An -v -tx4 -w4 -j "$data" -N $(( w * h * 4 )) "$f" | awk -v w="$w" -v fx="$3" -v fy="$4" \
    -v fw=$(( 320 * $2 )) -v fh=$(( 480 * $2 )) '
    { i = NR - 1; x = i % w; y = int(i / w); ink = $1 != "00000000"
      if (x < fx || x >= fx + fw || y < fy || y >= fy + fh) { if (ink) out++; next }
      if (ink && y == fy) top = 1; if (ink && y == fy + fh - 1) bottom = 1
      if (ink && x == fx) left = 1; if (ink && x == fx + fw - 1) right = 1 }
    END { printf "%d inked outside, edges %d%d%d%d", out, top, bottom, left, right }'
}
# size, factor, the frame's corner, and a press at one view point dragged
# to another: the window pixels under them are corner + factor * point. The
# window takes its events in order, so once it shows a later size it has
# taken the drag before; the last size is there for the last drag.
for c in "960x1000 2 160 20 100 200 250 400" "500x700 1 90 110 50 300 300 20" "640x960 2 0 0"; do
  set -- $c
  timeout 10 xdotool windowsize "$wid" "${1%x*}" "${1#*x}"
  # Waited for, never slept on: the picture is right once the program has
  # taken the new size, however busy the machine (the bound only ends a
  # wrong one).
  start=$SECONDS
  until v=$(verdict "$1" "$2" "$3" "$4"); [ "$v" = "0 inked outside, edges 1111" ]; do
    [ $(( SECONDS - start )) -lt 60 ] || say "$1: the frame at ($3, $4) x$2: $v"
    sleep 0.2
  done
  [ $# -gt 4 ] || continue
  timeout 10 xdotool mousemove --sync --window "$wid" $(( $3 + $2 * $5 )) $(( $4 + $2 * $6 )) mousedown 1 \
    mousemove --sync --window "$wid" $(( $3 + $2 * $7 )) $(( $4 + $2 * $8 )) mouseup 1
done
# The stop signal ends the run with its recording written.
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 143 ] || say "the stopped run: exit status $status"
EOF
    XDG_DATA_HOME="$work/data2" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1200x1200x24" bash "$work/resize.sh" "$plim" "$work"
    status=$?
    # xvfb-run's status 5 tells only of its own clean-up; the run's own
    # failures are in resize.err, and the recording is checked below.
    [ "$status" -eq 0 ] || { [ "$status" -eq 5 ] && [ ! -e "$work/resize.err" ]; } \
      || fail "resized window run: status $status: $(cat "$work/resize.err" 2>/dev/null)"
    touches=$(sed -n 's/^t[0-9]* \(press\|move\|release\) /\1 /p' "$work/clicks.replay" | tr '\n' ',')
    [ "$touches" = "press 100 200,move 250 400,release 250 400,press 50 300,move 300 20,release 300 20," ] \
      || fail "the pointer in the resized window landed at: $touches"
    # A second window opened over the game takes the focus (here another
    # game, which opens at the screen's centre, over the middle of this one)
    # and stays open; once the focus comes back the game runs again, and its
    # window must be on top, not under the other's picture. Without a window
    # manager nothing else raises it.
    cat > "$work/raise.sh" <<'EOF'
set -u
plim=$1 work=$2
trap 'kill -KILL ${pid:-} ${other:-} 2>/dev/null; wait' EXIT
say() { echo "$*" > "$work/raise.err"; exit 1; }
XDG_DATA_HOME="$work/data5" "$plim" --scale 2 --ticks 1000000 & pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
[ -n "$wid" ] || say "no window appeared"
XDG_DATA_HOME="$work/data6" "$plim" --scale 1 --ticks 1000000 & other=$!
oid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$other" | head -1)
[ -n "$oid" ] || say "no second window appeared"
# Whether window $1 lies above window $2 (xwininfo lists the topmost first).
above() {
  xwininfo -root -children | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
    '$1 == a { print (seen ? "no" : "yes"); exit } $1 == b { seen = 1 }'
}
[ "$(above "$oid" "$wid")" = yes ] || say "the second window did not open over the game"
timeout 10 xdotool windowfocus --sync "$oid"
timeout 10 xdotool windowfocus --sync "$wid"
start=$SECONDS
until [ "$(above "$wid" "$oid")" = yes ]; do
  [ $(( SECONDS - start )) -lt 20 ] || say "the game has the focus back but stays under the window opened over it"
  sleep 0.2
done
EOF
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1200x1200x24" bash "$work/raise.sh" "$plim" "$work"
    status=$?
    [ "$status" -eq 0 ] || { [ "$status" -eq 5 ] && [ ! -e "$work/raise.err" ]; } \
      || fail "focus given back: status $status: $(cat "$work/raise.err" 2>/dev/null)"
    # The window's X connection lost (its client killed, the server ended):
    # the run ends as if the window had been closed, says so with status 1,
    # and its recording is written whole, with no temporary beside it. The
    # window destroyed by another client (a kill tool, a crashing window
    # manager) is a closed window: status 0, said so; never Xlib's own error.
    cat > "$work/lost.sh" <<'EOF'
set -u
"$1" --ticks 100000 --record "$2/lost-$3.replay" 2>"$2/lost-$3.err" & pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^plim$' | head -1)
[ -n "$wid" ] || { kill $pid; echo 3 > "$2/lost-$3.status"; exit 3; }
sleep 1
case $3 in
  windowkill) timeout 10 xdotool windowkill "$wid" ;;
  windowclose) timeout 10 xdotool windowclose "$wid" ;;
  server) kill "$(tr -d ' ' < "/tmp/.X${DISPLAY#:}-lock")" ;;
esac
# It ends by itself; one that hangs is ended after 30 s (status 137).
for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -9 $pid 2>/dev/null
wait $pid
echo $? > "$2/lost-$3.status"
EOF
    for how in windowkill server windowclose; do
      if [ "$how" = windowclose ]; then
        want=0 told="the window was destroyed by another program; the game ended as if it had been closed"
      else
        want=1 told="the window's display connection was lost"
      fi
      # The game's own status: xvfb-run's may also tell of its own clean-up
      # (status 5) once its server has gone.
      XDG_DATA_HOME="$work/data3" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 640x1000x24" \
        bash "$work/lost.sh" "$plim" "$work" "$how"
      status=$(cat "$work/lost-$how.status" 2>/dev/null || echo "none (xvfb-run: $?)")
      [ "$status" = "$want" ] || fail "the window $how: exit status $status: $(cat "$work/lost-$how.err")"
      grep -q "$told" "$work/lost-$how.err" || fail "$how is not told: $(cat "$work/lost-$how.err")"
      ! grep -q "X Error\|XIO\|X connection to" "$work/lost-$how.err" \
        || fail "$how: Xlib's own message: $(cat "$work/lost-$how.err")"
      grep -q '^#= ticks ' "$work/lost-$how.replay" 2>/dev/null || fail "$how: no recording"
      [ -z "$(ls -A "$work" | grep "lost-$how.replay.")" ] || fail "$how left $(ls -A "$work" | grep "lost-$how.replay.")"
    done
    ;;
  xvfb-kill)
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy
    # The server ended at any moment of the window's first second: while it
    # is made, shown and first played, in runs recording their input and
    # taking frames. The game's own line and status 1 every time, never a
    # crash, Xlib's own message or a run that hangs; a run that had started
    # writes its recording, and none leaves a temporary. (Before the program
    # reaches the server, "no display found" is told.) The moments of the
    # second pass lie between the first's, and three runs go side by side,
    # so that the machine is busy as a loaded one is.
    moments=($(seq 0 25 1000) $(seq 12 25 1000))
    sweep() {  # first step: every step-th moment from the first
      local i ms out dfd display xpid pid status rec
      for (( i = $1; i < ${#moments[@]}; i += $2 )); do
        ms=${moments[$i]} out="$work/kill-$ms" dfd="$work/kill-$ms.fd"
        mkdir -p "$out"
        exec 3>"$dfd"
        Xvfb -displayfd 3 -nolisten tcp -screen 0 640x1000x24 >/dev/null 2>&1 & xpid=$!
        exec 3>&-
        for _ in $(seq 300); do [ -s "$dfd" ] && break; sleep 0.1; done
        display=$(head -1 "$dfd")
        [ -n "$display" ] || { kill -9 $xpid; echo "$ms ms: no X server to end" > "$out.fail"; return; }
        DISPLAY=":$display" XDG_DATA_HOME="$out/data" "$plim" --record "$out/rec.replay" --frames "$out/frames" \
          --every 5 2>"$out/err" & pid=$!
        sleep "$(printf '%d.%03d' $(( ms / 1000 )) $(( ms % 1000 )))"
        kill -9 $xpid
        wait $xpid 2>/dev/null
        for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        kill -9 $pid 2>/dev/null
        wait $pid
        status=$?
        rm -f "$dfd" "/tmp/.X11-unix/X$display" "/tmp/.X$display-lock"
        rec=yes
        grep -q '^#= ticks ' "$out/rec.replay" 2>/dev/null || rec=no
        if ! { [ "$status" -eq 1 ] && grep -q "^plim: \(the window's display connection was lost\|no display found\)" \
                 "$out/err" && ! grep -q "XIO\|X connection to\|X Error" "$out/err"; }; then
          echo "the server ended ${ms} ms into the run: status $status: $(cat "$out/err")" > "$out.fail"
        elif grep -q "the game ended at once" "$out/err"; then
          # Found outside the calls that reach the display: the game had
          # started, and its recording is lost.
          echo "the server ended ${ms} ms into the run: $(cat "$out/err")" > "$out.fail"
        elif grep -q "as if its window had been closed" "$out/err" && [ "$rec" = no ]; then
          echo "the server ended ${ms} ms into the run: the game had started, but wrote no recording" > "$out.fail"
        elif [ -n "$(ls -A "$out" "$out/frames" 2>/dev/null | grep plim-tmp)" ]; then
          echo "the server ended ${ms} ms into the run: left $(ls -A "$out" "$out/frames" | grep plim-tmp)" > "$out.fail"
        fi
        ! grep -q "as if its window had been closed" "$out/err" || echo "$ms" >> "$work/kill-played.$1"
        rm -rf "$out"
      done
    }
    workers=3
    for (( w = 0; w < workers; w++ )); do sweep "$w" "$workers" & bg+=($!); done
    wait
    bg=()
    failed=$(cat "$work"/kill-*.fail 2>/dev/null)
    [ -z "$failed" ] || fail "$failed"
    # Some runs must have been lost while the game played, or the sweep
    # proved nothing about the window shown.
    played=$(cat "$work"/kill-played.* 2>/dev/null | wc -l)
    echo "of ${#moments[@]} runs, $played were lost while the game played"
    [ "$played" -gt 0 ] || fail "no run was lost after the window was shown"
    ;;
  xvfb-replay)
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null \
      && command -v convert >/dev/null || { echo "xvfb-run, xdotool, xwd or ImageMagick is not installed: skipped"; exit 77; }
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    # A player's run, heard through a sound device that runs in real time
    # (SDL's disk driver writes the mix to a file at the device's pace):
    # into the first level by taps, each sent once the window shows the
    # screen it is meant for; then touch drags and the arrow keys in the
    # level, the program stopped for 300 ms now and then as a busy machine
    # stops it, the focus lost twelve times in quick succession and once for
    # a second. The recording played headless shows every frame the window
    # showed, and leaves the same save.
    #
    # The screens, as a headless run of the same taps shows them just
    # before each: the part of each that tells it from the others.
    for t in "163 20 462" "174 295 462" "218 160 212" "227 160 300" "272 20 462" "303 20 462"; do
      set -- $t
      printf 't%d press %d %d\nt%d release %d %d\n' "$1" "$2" "$3" $(( $1 + 2 )) "$2" "$3"
    done > "$work/taps.script"
    "$plim" --headless --script "$work/taps.script" --ticks 304 --data "$work/screens-data" --frames "$work/screens" \
      --frame-at 162 --frame-at 173 --frame-at 217 --frame-at 226 --frame-at 271 --frame-at 302 \
      || fail "the screens' run: status $?"
    "$plim" --headless --ticks 1 --data "$work/start-data" --frames "$work/start" --every 1 || fail "the start: status $?"
    steps="sound 162 320x90+0+190 20 462
tilt 173 320x140+0+250 295 462
menu 217 140x200+90+200 160 212
play 226 140x110+90+250 160 300
story 271 240x130+40+145 20 462
goal 302 240x56+40+140 20 462"
    while read -r name tick crop _; do
      convert "$work/screens/tick-000$tick.png" -crop "$crop" +repage "$work/want-$name.ppm" || fail "no $name picture"
    done <<< "$steps"
    # Each part tells its screen from the others and from the start.
    while read -r name tick crop _; do
      for other in "$work"/screens/tick-*.png "$work/start/frame-000001.png"; do
        [ "$other" != "$work/screens/tick-000$tick.png" ] || continue
        ! convert "$other" -crop "$crop" +repage ppm:- | cmp -s - "$work/want-$name.ppm" \
          || fail "the $name screen's part is also in $other"
      done
    done <<< "$steps"
    echo "$steps" > "$work/steps"
    # The frames compared: every twentieth tick's. (How many frames a window
    # presents in all is no part of the game: a draw it is asked for twice
    # before it comes is one.)
    for t in $(seq 20 20 1100); do printf -- '--frame-at %d ' "$t"; done > "$work/checked"
    cat > "$work/player.sh" <<'EOF'
set -u
plim=$1 work=$2
trap '[ -n "${pid:-}" ] && kill -CONT "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null; wait' EXIT
say() { echo "$*" > "$work/played.fail"; exit 1; }
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/heard.raw" "$plim" --scale 1 --ticks 1100 \
  --record "$work/played.replay" --frames "$work/window" --every 5 $(cat "$work/checked") \
  --data "$work/played-data" 2>"$work/played.err" & pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^plim$' | head -1)
[ -n "$wid" ] || say "no window appeared"
root=$(timeout 10 xdotool search --maxdepth 0 --name '')
x() { timeout 10 xdotool "$@"; }
x windowmove "$wid" 0 0
x windowfocus --sync "$wid" 2>/dev/null
newest() { ls "$work/window" 2>/dev/null | grep '^frame-' | tail -1; }
# Whether the window's latest frame shows screen $1 (its part $2).
shows() {
  local f
  f=$(newest)
  [ -n "$f" ] && convert "$work/window/$f" -crop "$2" +repage ppm:- 2>/dev/null | cmp -s - "$work/want-$1.ppm"
}
press() { x mousemove --window "$wid" "$1" "$2" mousedown 1; }
drag() { x mousemove --window "$wid" "$1" "$2"; }
release() { x mouseup 1; }
stall() { kill -STOP "$pid"; sleep 0.3; kill -CONT "$pid"; }
# Each tap once its screen shows, however long the machine takes to show
# it; tapped again only when the screen stays a long while after it.
while read -r name tick crop px py; do
  start=$SECONDS
  until shows "$name" "$crop"; do
    [ $(( SECONDS - start )) -lt 120 ] || say "the window never showed the $name screen (its last frame: $(newest))"
    sleep 0.1
  done
  for try in 1 2 3; do
    # Held until the window has shown a later frame: a press and a release
    # in one tick are no tap of the game's.
    f=$(newest) start=$SECONDS
    press "$px" "$py"
    while [ "$(newest)" = "$f" ] && [ $(( SECONDS - start )) -lt 60 ]; do sleep 0.05; done
    release
    # Stopped as a busy machine stops it while the tap's sound plays, the
    # sound device with it: the device, which runs at its own pace, ends
    # that sound later than the clock says.
    sleep 0.05; stall; sleep 0.05; stall
    start=$SECONDS
    while shows "$name" "$crop" && [ $(( SECONDS - start )) -lt 10 ]; do sleep 0.1; done
    shows "$name" "$crop" || break
    [ "$try" -lt 3 ] || say "the $name screen stayed after three taps"
  done
  # And while the level loads.
  [ "$name" != play ] || { stall; sleep 0.1; stall; }
done < "$work/steps"
newest > "$work/level-began"
press 160 130; sleep 0.2; drag 143 144; sleep 0.2; drag 163 363; sleep 1
drag 60 300; stall; sleep 0.6; drag 250 300; sleep 0.6; release
x keydown Left; sleep 0.3; stall; sleep 0.3; x keyup Left
newest > "$work/level-went"
# Twelve focus changes 0.3 s apart; the window's picture as the X server
# holds it 0.25 s after each loss.
for i in $(seq 12); do
  x windowfocus "$root"; sleep 0.25
  xwd -silent -id "$wid" > "$work/away-$i.xwd"
  sleep 0.05; x windowfocus "$wid"; sleep 0.3
done
press 200 100; sleep 1; drag 100 400; stall; sleep 1; drag 280 200; sleep 1; release
x keydown Right; sleep 1; stall; sleep 0.5; x keyup Right; x keydown Down; sleep 1; x keyup Down
# Away for a second.
x windowfocus "$root"; sleep 1; x windowfocus "$wid"
x keydown Left; x keydown Up; sleep 2; x keyup Left; x keyup Up
press 100 200; stall; sleep 1; drag 220 420; sleep 1; release; stall
wait "$pid"
echo $? > "$work/played.status"
pid=
EOF
    XDG_DATA_HOME="$work/xdg" xvfb-run -a -s "-screen 0 640x1000x24" bash "$work/player.sh" "$plim" "$work"
    [ ! -e "$work/played.fail" ] || fail "the played run: $(cat "$work/played.fail")"
    [ "$(cat "$work/played.status" 2>/dev/null)" = 0 ] \
      || fail "the played run: status $(cat "$work/played.status" 2>/dev/null): $(cat "$work/played.err")"
    grep -q '^t[0-9]* clock ' "$work/played.replay" || fail "the recording holds no clock readings"
    grep -q '^t0 sounds$' "$work/played.replay" && grep -q '^t[0-9]* played [0-9]*$' "$work/played.replay" \
      || fail "the recording holds no sound's end"
    [ -s "$work/heard.raw" ] || fail "nothing was heard through the sound device"
    grep -q '^t[0-9]* tilt -' "$work/played.replay" || fail "the arrow keys did not reach the game"
    [ "$(grep -c '^t[0-9]* resign$' "$work/played.replay")" -ge 13 ] \
      && [ "$(grep -c '^t[0-9]* activate$' "$work/played.replay")" -ge 13 ] \
      || fail "the focus changes did not reach the game"
    # The run reached the level and moved in it: the frames compared below
    # are of play, not of a menu that stood still.
    began=$(cat "$work/level-began") went=$(cat "$work/level-went") last=$(ls "$work/window" | grep '^frame-' | tail -1)
    [ -n "$began" ] && [ "$began" != "$went" ] && [ "$went" != "$last" ] || fail "no frames of the level ($began, $went, $last)"
    ! cmp -s "$work/window/$began" "$work/window/$went" && ! cmp -s "$work/window/$went" "$work/window/$last" \
      || fail "the level stood still: $began, $went and $last show the same picture"
    # Never the start-up picture over play, in the program's frames or on the screen.
    seen=
    for f in $(ls "$work/window" | grep '^frame-'); do
      [ -n "$seen" ] || { [ "$f" = "$began" ] && seen=1; } || continue
      ! cmp -s "$work/window/$f" "$work/start/frame-000001.png" || fail "the start-up picture is the window's $f"
    done
    for f in "$work"/away-*.xwd; do
      convert "xwd:$f" "${f%.xwd}.png" || fail "$f is no picture"
      away=$(compare -metric AE "${f%.xwd}.png" "$work/start/frame-000001.png" null: 2>&1)
      [ "${away%%.*}" -gt 20000 ] 2>/dev/null || fail "the start-up picture shows over play in $(basename "$f") ($away pixels differ)"
    done
    ticks=$(sed -n 's/^#= ticks //p' "$work/played.replay")
    "$plim" --headless --script "$work/played.replay" --ticks "$ticks" --frames "$work/replayed" \
      $(cat "$work/checked") --data "$work/replayed-data" || fail "the replay: status $?"
    [ "$(ls "$work/window" | grep -c '^tick-')" -eq 55 ] && [ "$(ls "$work/replayed" | grep -c '^tick-')" -eq 55 ] \
      || fail "not every checked tick's frame was taken"
    differ=0 first=
    for f in $(cd "$work/window" && ls tick-*); do
      cmp -s "$work/window/$f" "$work/replayed/$f" && continue
      differ=$(( differ + 1 ))
      [ -n "$first" ] || first="$f ($(compare -metric AE "$work/window/$f" "$work/replayed/$f" null: 2>&1) pixels)"
    done
    [ "$differ" -eq 0 ] || fail "$differ of the replayed frames differ from the window's, the first $first"
    for f in $(ls "$work/played-data"); do
      cmp -s "$work/played-data/$f" "$work/replayed-data/$f" || fail "the replay's $f differs from the window's"
    done
    [ -n "$(ls "$work/played-data")" ] || fail "the window run left no save"
    # The same recording without what it read of the clock and the sound
    # device is of the older kind: told as such, and played on virtual time
    # as before, where it falls out of step; what it shows is only reported.
    grep -v '^t[0-9]* \(clock\|origin\|sounds\|played\|fade\)\b' "$work/played.replay" > "$work/older.replay"
    "$plim" --headless --script "$work/older.replay" --ticks "$ticks" --frames "$work/older" \
      $(cat "$work/checked") --data "$work/older-data" 2>"$work/older.err"
    grep -q "is a recording of an older kind, without the clock's readings" "$work/older.err" \
      || fail "the older kind is not told: $(cat "$work/older.err")"
    differ=0
    for f in $(cd "$work/window" && ls tick-*); do cmp -s "$work/window/$f" "$work/older/$f" || differ=$(( differ + 1 )); done
    echo "without the clock's readings and the sounds' ends and fades, $differ of 55 checked frames differ"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok: $mode"
