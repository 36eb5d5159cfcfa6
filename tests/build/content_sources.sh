#!/usr/bin/env bash
# A content source deleted, added or renamed builds the bundle again, so the
# compiler runs and names what is missing, by `make play`'s configuration or
# by a build alone; a configuration that finds the same sources builds
# nothing. The rule runs in a small project of its own over a copy of the
# content (the game's build configured again would take far longer).
#   content_sources.sh PLIM_CONTENTC [GENERATOR]
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
contentc=$1
generator=${2:-Unix Makefiles}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -R "$src/content" "$work/content"
levels=$work/content/levels
# Sources older than any bundle: a file moved in keeps such a time.
find "$work/content" -exec touch -h -d @1000000000 {} +
configure() {
  cmake -S "$src/tests/build/content_sources" -B "$work/b" -G "$generator" -DPLIM_SOURCE_DIR="$src" \
    -DCONTENT_DIR="$work/content" -DCONTENTC="$contentc" >"$work/log" 2>&1 || fail "configuration failed: $(tail "$work/log")"
}
# build WHAT STATUS RUNS [TOLD]: a build ends with STATUS (0 or not), the
# compiler ran RUNS times (0 or 1), and its output holds TOLD.
build() {
  cmake --build "$work/b" >"$work/out" 2>&1
  local status=$? runs
  runs=$(grep -c "Building the bundle from content/" "$work/out")
  if [ "$2" -eq 0 ]; then
    [ "$status" -eq 0 ] || fail "$1: the build failed: $(tail "$work/out")"
  else
    [ "$status" -ne 0 ] || fail "$1: the build ended with status 0"
  fi
  [ "$runs" -eq "$3" ] || fail "$1: the compiler ran $runs times, not $3: $(cat "$work/out")"
  [ -z "${4:-}" ] || grep -qF "$4" "$work/out" || fail "$1: no \"$4\" in: $(cat "$work/out")"
}
missing7="$levels: no level file holds block 7 "

configure
build "the first build" 0 1
[ -f "$work/b/bundle/db" ] || fail "no bundle built"
build "a build with nothing changed" 0 0
configure
build "a configuration finding the same sources" 0 0

# As `make play` does: configured, then built.
mv "$levels/07-bell-arch.level" "$work/07-bell-arch.level"
configure
build "a level deleted" 1 1 "$missing7"
build "the same build again" 1 1 "$missing7"
# By a build alone, which looks at the sources again itself.
mv "$work/07-bell-arch.level" "$levels/07-bell-arch.level"
build "the level put back, with its old time" 0 1
mv "$levels/07-bell-arch.level" "$levels/07-bell-arch.lvl"
build "a level renamed to no level's name" 1 1 "$missing7"
mv "$levels/07-bell-arch.lvl" "$levels/07-bell-arch.level"
cp -p "$levels/07-bell-arch.level" "$levels/17-bell-arch.level"
build "a level added, with an old time" 1 1 "$levels/17-bell-arch.level"
echo ok
