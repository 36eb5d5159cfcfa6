#!/usr/bin/env bash
# Measures, in the game's own frames, how long the plim can be wholly hidden
# and what the player must find lies under the heads-up display or a roof,
# in every shipped level of BUILD_DIR's bundle (plim-measure-hidden: see
# tools/measurehidden/main.cpp for how it sweeps a level).
#
#   tools/measure-hidden.sh [BUILD_DIR] [--block N]... [-v] [--shots DIR]
#
# Prints two lines a level:
#   block N: plim wholly hidden at most T ticks (K moments); needed sprites hidden or under the HUD: S
#   block N: parked vehicles pinning a hidden plim: P
# -v names each hidden moment longer than two ticks, each pinning vehicle
# and each hidden sprite (block, column, row) on standard error; --shots DIR
# writes the frame of each into DIR as PNG. BUNDLE=DIR measures another
# bundle (a scratch copy of content/ built with plim-contentc).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build=$1
  shift
fi
tool=$build/tools/plim-measure-hidden
[ -x "$tool" ] || { echo "measure-hidden: no $tool (build first)" >&2; exit 1; }
bundle=${BUNDLE:-$build/bundle}
[ -d "$bundle" ] || { echo "measure-hidden: no bundle $bundle (build first)" >&2; exit 1; }
exec "$tool" "$bundle" "$@"
