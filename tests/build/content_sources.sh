#!/usr/bin/env bash
# The game's own bundle rule follows what the content sources hold, not
# only their times: a source edited, deleted, added or renamed builds the
# bundle again, so the compiler runs and names what is missing, by `make
# play`'s configuration or by a build alone; so does a source put back from
# a backup with its older time (`mv`, `cp -p`), and a source replaced by a
# link to a device fails the build with the compiler's message. Names that
# begin with a dot (an editor's lock link, a hidden copy) are no sources.
# A configuration or a build that finds the same sources builds nothing.
#
# The real project is configured (its tools/CMakeLists.txt and
# tools/cmake/, no tests) over a scratch tree that links every part of this
# one but content/, which is a copy, and only its bundle is built.
#   content_sources.sh PLIM_CONTENTC [GENERATOR]
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
contentc=$1
generator=${2:-Unix Makefiles}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/src"
for entry in "$src"/* "$src"/.[!.]*; do
  case ${entry##*/} in
    build* | content | .git) ;;
    *) ln -s "$entry" "$work/src/${entry##*/}" ;;
  esac
done
cp -R "$src/content" "$work/src/content"
content=$work/src/content
levels=$content/levels
# Sources older than any bundle: a file moved in keeps such a time.
find "$content" -exec touch -h -d @1000000000 {} +
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
configure() {
  cmake -S "$work/src" -B "$work/b" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DPLIM_TESTS=OFF "${launcher[@]}" \
    >"$work/log" 2>&1 || fail "configuration failed: $(tail "$work/log")"
}
# build WHAT STATUS RUNS [TOLD]: a build of the bundle ends with STATUS (0
# or not), the compiler ran RUNS times (0 or 1), and its output holds TOLD.
build() {
  cmake --build "$work/b" --target bundle -j 4 >"$work/out" 2>&1
  local status=$? runs
  runs=$(grep -c "Building the bundle from content/" "$work/out")
  if [ "$2" -eq 0 ]; then
    [ "$status" -eq 0 ] || fail "$1: the build failed: $(tail "$work/out")"
  else
    [ "$status" -ne 0 ] || fail "$1: the build ended with status 0"
  fi
  [ "$runs" -eq "$3" ] || fail "$1: the compiler ran $runs times, not $3: $(cat "$work/out")"
  [ -z "${4:-}" ] || grep -qF -- "$4" "$work/out" || fail "$1: no \"$4\" in: $(cat "$work/out")"
}
# The built bundle's database is the one the content as copied compiles
# to (the first build's), which the sources hold again.
as_copied() {
  cmp -s "$work/copied.db" "$work/b/bundle/db" || fail "$1: the built bundle/db is not what the content compiles to"
}
level7=$levels/07-bell-arch.level
missing7="$levels: no level file holds block 7 "

configure
build "the first build" 0 1
[ -f "$work/b/bundle/db" ] || fail "no bundle built"
cp "$work/b/bundle/db" "$work/copied.db"
build "a build with nothing changed" 0 0
configure
build "a configuration finding the same sources" 0 0

# As `make play` does: configured, then built.
mv "$level7" "$work/07-bell-arch.level"
configure
build "a level deleted" 1 1 "$missing7"
build "the same build again" 1 1 "$missing7"
# By a build alone, which looks at the sources again itself.
mv "$work/07-bell-arch.level" "$level7"
build "the level put back, with its old time" 0 1
mv "$level7" "$levels/07-bell-arch.lvl"
build "a level renamed to no level's name" 1 1 "$missing7"
mv "$levels/07-bell-arch.lvl" "$level7"
cp -p "$level7" "$levels/17-bell-arch.level"
build "a level added, with an old time" 1 1 "$levels/17-bell-arch.level"
rm "$levels/17-bell-arch.level"
build "the added level removed" 0 1

# A backup put back over an edited source keeps its older time, by a move
# or by a copy that keeps times; the bundle must follow it all the same.
for restore in "mv" "cp -p"; do
  cp -p "$level7" "$work/backup.level"
  sed -i 's/^db time=[0-9]*/db time=99/' "$level7"
  build "level 7's row edited" 0 1
  cmp -s "$work/copied.db" "$work/b/bundle/db" && fail "level 7's row edited: the bundle/db did not change"
  $restore "$work/backup.level" "$level7"
  build "level 7 put back from its backup by $restore" 0 1
  as_copied "level 7 put back from its backup by $restore"
done

# A link to a device at a source's name: the compiler refuses it, so the
# build fails with its message, and again until the source is put back.
mv "$level7" "$work/07-bell-arch.level"
ln -s /dev/zero "$level7"
build "level 7 a link to /dev/zero" 1 1 "the source is a device, not a regular file"
build "the same build again" 1 1 "the source is a device, not a regular file"
rm "$level7"
mv "$work/07-bell-arch.level" "$level7"
build "level 7 put back after the link" 0 1

# Names that begin with a dot are no sources: an editor's lock link (to
# nothing) and a hidden copy of a level neither fail the build nor rebuild
# it, and the compiler alone leaves them out too (no second block 7).
ln -s "someone@host.1234:1700000000" "$levels/.#07-bell-arch.level"
build "an editor's lock link beside level 7" 0 0
cp -p "$level7" "$levels/.07-bell-arch.level"
build "a hidden copy of level 7" 0 0
for dir in "" art sound fonts strings; do
  cp -p "$level7" "$content/$dir/.hidden.flow"
done
build "hidden files in every folder" 0 0
"$contentc" bundle "$content" "$work/b/bundle" >"$work/direct.log" 2>&1 ||
  fail "the compiler alone reads the hidden files: $(tail "$work/direct.log")"
as_copied "the compiler alone beside hidden files"
echo ok
