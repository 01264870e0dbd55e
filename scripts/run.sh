#!/usr/bin/env bash
# Builds the programs and the demo assets, then runs the main job on the demo level.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release
cd build/release/demo
../o2vrax-render "$@" --png o2vrax-demo.png
echo "Rendered the demo level to $(pwd)/o2vrax-demo.png"
