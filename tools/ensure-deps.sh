#!/usr/bin/env bash
# Makes sure the Debian packages a target needs are installed: installs them
# when run as root, otherwise prints the exact command to run.
set -u
case "${1:-}" in
  play)  pkgs="cmake g++ make pkg-config libsdl2-dev zlib1g-dev libpng-dev libfreetype-dev fonts-dejavu-core libcairo2-dev librsvg2-dev libfluidsynth-dev timgm6mb-soundfont" ;;
  check) pkgs="cmake g++ make pkg-config libsdl2-dev zlib1g-dev libpng-dev libfreetype-dev fonts-dejavu-core libcairo2-dev librsvg2-dev libfluidsynth-dev timgm6mb-soundfont sox libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev clang xvfb xauth xdotool x11-apps" ;;
  pictures) pkgs="cmake g++ make pkg-config libsdl2-dev zlib1g-dev libpng-dev libfreetype-dev fonts-dejavu-core libcairo2-dev librsvg2-dev libfluidsynth-dev timgm6mb-soundfont imagemagick" ;;
  *) echo "usage: $0 play|check|pictures" >&2; exit 2 ;;
esac
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y $missing || { apt-get update && apt-get install -y $missing; } || exit 1
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
