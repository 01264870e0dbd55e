#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are missing.
# Usage: setup.sh [web]
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libpng-dev qt6-base-dev libgl-dev
          fonts-dejavu-core xvfb xauth
          desktop-file-utils appstream man-db lintian
          clang libclang-rt-14-dev
          ffmpeg  # the video test checks a written video's frames with ffprobe
          libdeflate-dev python3-dev python3-pybind11 python3-numpy python3-distributed python3-pytest)

# `setup.sh web` adds what the web page needs: Debian's emscripten, and chromium with Python's
# websocket client for the browser tests.
if [ "${1:-}" = web ]; then packages+=(emscripten chromium python3-websocket); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
