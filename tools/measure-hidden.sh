#!/usr/bin/env bash
# Measures, in the game's own frames, how long the plim can be wholly hidden
# and what the player must find lies under the heads-up display or a roof,
# and where the largest plim is held, in every shipped level of BUILD_DIR's
# bundle (plim-measure-hidden: see tools/measurehidden/main.cpp for how it
# sweeps a level).
#
#   tools/measure-hidden.sh [BUILD_DIR] [--block N]... [--seed S]... [--jobs J]
#                           [--hidden-only|--wedges-only] [--slants] [-v] [--shots DIR]
#
# Prints three lines a level, the worst over its seeds (unless --seed
# names them, sixteen for the hidden sweeps, eight of them for the
# wedges) and both plim sizes:
#   block N: plim wholly hidden at most T ticks (seed S, column C, row R, size Z; K moments over E seeds); needed sprites hidden or under the HUD: S
#   block N: parked vehicles pinning a hidden plim: P
#   block N: places that hold the largest plim over 2 s: W
# and with --slants a fourth, where the largest plim pressed on a diagonal
# toward open room is held:
#   block N: places that hold the largest plim pressed on the slant toward open room: D
# then the processor time the level's sweeps took:
#   block N: processor time of the sweeps: hidden H s wedges G s
# -v names each hidden moment longer than two ticks, each pinning vehicle,
# each hidden sprite and each wedge (block, column, row, seed) on standard
# error; --shots DIR writes the frame of each into DIR as PNG. BUNDLE=DIR
# measures another bundle (a scratch copy of content/ built with
# plim-contentc). Each level and seed is measured in a process of its own,
# J at a time (the machine's cores unless --jobs).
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
