#!/usr/bin/env bash
# The include check holds on the tree, and finds each kind of broken rule in
# a copy of it with one wrong include added.
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
check=$src/tools/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bash "$check" "$src" >"$work/out" || fail "the tree breaks a rule: $(cat "$work/out")"

# file to change | line added | what the message names
cases=(
  'cpp-midp/midp/java/lang/String.cpp|#include "defaultpkg/AppQELplim.h"|the runtime layer includes defaultpkg/AppQELplim.h (game)'
  'cpp-midp/midp/java/lang/String.cpp|#include "host/headless/HeadlessHost.h"|the runtime layer includes host/headless/HeadlessHost.h (headless)'
  'cpp-midp/midp/java/lang/String.cpp|#include <SDL.h>|<SDL.h> is not for the runtime layer'
  'cpp-midp/midp/java/lang/String.cpp|#include <zlib.h>|<zlib.h> is not for the runtime layer'
  'defaultpkg/Clock.cpp|#include "host/sdl/SdlHost.h"|the game layer includes host/sdl/SdlHost.h (sdl)'
  'defaultpkg/Clock.cpp|#include "host/Clock.h"|the game layer includes host/Clock.h (host)'
  'defaultpkg/Clock.cpp|#include "plimView.h"|the game layer includes cpp-midp/shell/plimView.h (shell)'
  'host/Screen.cpp|#include "java/lang/String.h"|the host layer includes cpp-midp/midp/java/lang/String.h (runtime)'
  'host/sdl/SdlHost.cpp|#include "host/headless/HeadlessScreen.h"|the sdl layer includes host/headless/HeadlessScreen.h (headless)'
  'host/headless/HeadlessHost.cpp|#include "host/sdl/SdlScreen.h"|the headless layer includes host/sdl/SdlScreen.h (sdl)'
  'cpp-midp/shell/plimView.cpp|#include "defaultpkg/AppQELplim.h"|the shell layer includes defaultpkg/AppQELplim.h (game)'
  'cpp-midp/shell/plimView.cpp|#include "host/sdl/SdlHost.h"|the shell layer includes host/sdl/SdlHost.h (sdl)'
  'tools/contentc/Codes.cpp|#include "defaultpkg/AppQELplim.h"|the tools layer includes defaultpkg/AppQELplim.h (game)'
  'cpp-midp/midp/java/lang/String.cpp|#include "../../../../defaultpkg/AppQELplim.h"|the runtime layer includes defaultpkg/AppQELplim.h (game)'
)
mkdir -p "$work/tree/tools"
cp -r "$src/host" "$src/cpp-midp" "$src/defaultpkg" "$work/tree/"
cp -r "$src/tools/contentc" "$work/tree/tools/"
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  [ -f "$work/tree/$file" ] || fail "no $file in the tree"
  cp "$work/tree/$file" "$work/kept"
  echo "$line" >>"$work/tree/$file"
  bash "$check" "$work/tree" >"$work/out"
  status=$?
  cp "$work/kept" "$work/tree/$file"
  [ $status -eq 1 ] || fail "$line in $file passed"
  grep -qF "$file: $expected" "$work/out" || fail "$line in $file: $(cat "$work/out")"
done
echo "ok"
