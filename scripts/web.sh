#!/usr/bin/env bash
# The viewer in a web page.
#   scripts/web.sh [serve] [PORT]   build, then serve build/web/site on 127.0.0.1 (default port 8640)
#   scripts/web.sh build            build the page into build/web/site (index.html, JS, WASM, demo)
#   scripts/web.sh test             build, then run the web tests: results against the native
#                                   build's, and the page in headless chromium
# The native release build comes first: the page carries its demo, and the tests compare with it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its tools on Node, which finds their modules here.
export NODE_PATH=/usr/share/nodejs

build() {
  scripts/setup.sh web
  cmake --preset release >/dev/null
  cmake --build --preset release --target o2vrax-render o2vrax-import o2vrax-exactness demo
  cmake --preset web >/dev/null
  cmake --build --preset web
  # The demo with its light table, as it is installed, so that its first frame comes at once;
  # levels opened in the page have theirs computed there. Only the level's own files: the
  # viewer and the renderer also write pictures (F12, o2vrax-demo.png) into that directory.
  rm -rf build/web/site/demo
  mkdir -p build/web/site/demo
  find build/release/demo -maxdepth 1 -type f \( -name level1.bsp -o -name TEXTURES.PAL -o -name PALTBL.DAT \
    -o -name '*.BMP' \) -exec cp {} build/web/site/demo/ \;
}

command=${1:-serve}
case "$command" in
  build)
    build ;;
  test)
    build
    scripts/fetch-freedoom.sh  # the browser tests import a Freedoom map
    ctest --preset web ;;
  serve)
    build
    exec /usr/bin/python3 web/serve.py build/web/site "${2:-8640}" ;;
  *)
    echo "usage: scripts/web.sh [serve [PORT] | build | test]" >&2
    exit 2 ;;
esac
