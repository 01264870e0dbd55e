#!/usr/bin/env bash
# Builds everything in the release configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/fetch-freedoom.sh  # the import tests read every map of both Freedoom WADs
preset=${1:-release}
cmake --preset "$preset"
cmake --build --preset "$preset"
QT_QPA_PLATFORM=offscreen ctest --preset "$preset"
