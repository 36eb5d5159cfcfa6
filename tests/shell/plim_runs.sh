#!/usr/bin/env bash
# Whole-program runs of plim: plim_runs.sh PLIM MODE
#   headless  200 ticks on virtual time, every 50th frame and tick 100 as PNG
#   badargs   bad options and scripts end with status 2
#   sdl       a few seconds in a window on SDL's dummy drivers
#   xvfb      a real X window (xvfb-run): what it shows at tick 30 equals the
#             headless frame of tick 30
set -u
plim=$1
mode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
    ;;
  badargs)
    for args in "--bogus" "--ticks" "--ticks -3" "--every 0" "--scale 0" "--script /x"; do
      # shellcheck disable=SC2086
      "$plim" $args >/dev/null 2>&1
      [ $? -eq 2 ] || fail "plim $args did not end with status 2"
    done
    printf '10 jump\n' > "$work/bad.txt"
    "$plim" --headless --script "$work/bad.txt" 2>"$work/err"
    [ $? -eq 2 ] || fail "a bad script did not end with status 2"
    grep -q "line 1: unknown event" "$work/err" || fail "the bad script's line is not named"
    "$plim" --headless --bundle "$work/none" >/dev/null 2>&1
    [ $? -eq 1 ] || fail "a missing bundle did not end with status 1"
    "$plim" --help | grep -q -- "--headless" || fail "no usage"
    ;;
  sdl)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" "$plim" --ticks 50 || fail "exit status $?"
    [ -d "$work/data/plim" ] || fail "the data folder was not created"
    ;;
  xvfb)
    command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }
    # The X and D-Bus client libraries keep allocations to the end of the
    # process; under the sanitizers they are not ours to report.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 640x1000x24" \
      "$plim" --scale 1 --ticks 40 --frames "$work/x" --frame-at 30 || fail "windowed run: exit status $?"
    "$plim" --headless --ticks 40 --frames "$work/y" --frame-at 30 || fail "headless run: exit status $?"
    [ -f "$work/x/tick-000030.png" ] || fail "no window picture of tick 30"
    cmp -s "$work/x/tick-000030.png" "$work/y/tick-000030.png" || fail "the window shows another picture"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok: $mode"
