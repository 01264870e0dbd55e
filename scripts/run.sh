#!/usr/bin/env bash
# Builds the programs and the demo assets, then runs the main job on the demo level.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
# Only what runs below: the viewer, the renderer and the demo level with its assets.
cmake --build --preset release --target o2vrax o2vrax-render demo
cd build/release/demo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ../o2vrax "$@"
fi
# No screen to open the window on: show the first frame as a picture instead.
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): the viewer needs one; rendering a picture instead."
../o2vrax-render "$@" --png o2vrax-demo.png
echo "Rendered the demo level to $(pwd)/o2vrax-demo.png"
