#!/usr/bin/env bash
# The include rules of the source tree: check-includes.sh [ROOT]
#
# Every #include "..." is resolved as the compiler resolves it (beside the
# file, then cpp-midp/midp/, cpp-midp/shell/, tools/ and the top of the tree) and the
# file it names must lie in a layer the including layer may use:
#
#   host/            (the host's interfaces and shared parts)   host
#   host/headless/   (the headless backend)                     host, itself
#   host/sdl/        (the SDL2 backend)                         host, itself
#   cpp-midp/midp/   (the runtime)                              host, itself
#   defaultpkg/      (the game)                                 the runtime, itself
#   cpp-midp/shell/  (the shell)                                the runtime, host, headless, itself
#   cpp-midp/shell/program/ (the program)                       all of the above
#   tools/contentc/  (the content compiler)                     itself, the game's format headers
#
# and system headers of outside libraries stay where they belong: SDL in
# host/sdl/ only, zlib in the PNG writer only (and in the tools), none in the
# runtime or the game. Prints each broken rule; exit status 1 if any.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

layer_of() {
  case $1 in
    host/headless/*) layer=headless ;;
    host/sdl/*) layer=sdl ;;
    host/*) layer=host ;;
    cpp-midp/midp/*) layer=runtime ;;
    cpp-midp/shell/program/*) layer=program ;;
    cpp-midp/shell/*) layer=shell ;;
    defaultpkg/ViewFlowCodes.h | defaultpkg/formats/*) layer=formats ;;
    defaultpkg/*) layer=game ;;
    tools/contentc/*) layer=tools ;;
    *) layer=other ;;
  esac
}

# The layers each layer may include.
allowed() {
  case $1 in
    host) layers="host" ;;
    headless) layers="host headless" ;;
    sdl) layers="host sdl" ;;
    runtime) layers="host runtime" ;;
    formats) layers="formats" ;;
    game) layers="runtime game formats" ;;
    shell) layers="host headless runtime shell" ;;
    program) layers="host headless sdl runtime shell game formats program" ;;
    tools) layers="tools formats" ;;
  esac
}

# The outside libraries' headers a layer may include.
library_ok() {  # layer file header
  case $3 in
    SDL.h | SDL_*.h | SDL2/*) [ "$1" = sdl ] ;;
    zlib.h) [ "$2" = host/PngWriter.cpp ] || [ "$1" = tools ] ;;
    png.h | cairo* | librsvg/* | ft2build.h | freetype/* | fluidsynth*) [ "$1" = tools ] ;;
    *) true ;;
  esac
}

resolve() {  # including-file header; sets target
  local dir=${1%/*} base p
  target=
  for base in "$dir" cpp-midp/midp cpp-midp/shell tools .; do
    if [ -f "$base/$2" ]; then
      p="$base/$2"
      p=${p#./}
      # Fold "a/b/../c" so the layer is read from the real place.
      [[ $p == *..* ]] && p=$(realpath -m --relative-to=. "$p")
      target=$p
      return
    fi
  done
}

broken=0
while IFS= read -r file; do
  layer_of "$file"
  from=$layer
  [ "$from" = other ] && continue
  allowed "$from"
  ok=" $layers "
  while IFS= read -r line; do
    [[ $line =~ include[[:space:]]*([<\"])([^\">]*) ]] || continue
    header=${BASH_REMATCH[2]}
    if [ "${BASH_REMATCH[1]}" = "<" ]; then
      if ! library_ok "$from" "$file" "$header"; then
        echo "$file: <$header> is not for the $from layer"
        broken=1
      fi
      continue
    fi
    resolve "$file" "$header"
    if [ -z "$target" ]; then
      echo "$file: \"$header\" names no file of the tree"
      broken=1
      continue
    fi
    layer_of "$target"
    to=$layer
    if [[ $ok != *" $to "* ]]; then
      echo "$file: the $from layer includes $target ($to)"
      broken=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file")
done < <(find host cpp-midp defaultpkg tools/contentc -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

[ $broken -eq 0 ] && echo "include rules hold"
exit $broken
