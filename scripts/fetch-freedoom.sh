#!/usr/bin/env bash
# Fetches Debian's freedoom package and unpacks its two WADs (BSD-licensed levels) into
# .cache/freedoom, or into the directory given. The package is never installed: it depends on
# a game engine that this project does not need.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:-.cache/freedoom}
wads=$dest/usr/share/games/doom
if [ -f "$wads/freedoom1.wad" ] && [ -f "$wads/freedoom2.wad" ]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
download() { (cd "$work" && apt-get download freedoom); }
if ! download; then
  # A fresh machine may not have the package lists yet.
  echo "Updating the package lists to find freedoom"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  download
fi
mkdir -p "$dest"
dpkg-deb -x "$work"/freedoom_*.deb "$dest"
echo "Freedoom WADs in $wads"
