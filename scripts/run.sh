#!/usr/bin/env bash
# Builds the programs and the demo assets, then runs the main job on the demo level.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release
cd build/release/demo
exec ../o2vrax-render --dump-level "$@"
