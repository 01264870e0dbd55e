#!/usr/bin/env bash
# Builds the Debian package from the release build and checks it with lintian.
#   scripts/package.sh            build build/release/o2vrax_VERSION_ARCH.deb and run lintian
#   scripts/package.sh --install  then also install it with apt-get, try the installed
#                                 programs, remove it and check that nothing is left (needs root,
#                                 and changes the system's packages: not for CI)
set -euo pipefail
cd "$(dirname "$0")/.."
install=
case "${1:-}" in
  --install) install=1 ;;
  "") ;;
  *) echo "Usage: scripts/package.sh [--install]" >&2; exit 2 ;;
esac

scripts/setup.sh
cmake --preset release
cmake --build --preset release
rm -f build/release/o2vrax_*.deb
(cd build/release && cpack -G DEB)
deb=$(ls "$PWD"/build/release/o2vrax_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends
# Lintian refuses nothing it reports at its default level; the kept tags of lower levels are
# explained in docs/development.md.
lintian --fail-on error,warning "$deb"

[ -n "$install" ] || exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
dpkg-query -W o2vrax >/dev/null 2>&1 && { echo "o2vrax is installed already; remove it first" >&2; exit 1; }
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "./$(basename "$deb")")
files=$(dpkg-query -L o2vrax)
o2vrax-render --version
work=$(mktemp -d)
(cd /usr/share/o2vrax/demo && o2vrax-render --png "$work/frame.png")
cmp "$work/frame.png" build/release/share/o2vrax/screenshots/demo.png
man -w o2vrax >/dev/null
rm -rf "$work"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y o2vrax
left=0
for f in $files; do
  if [ -f "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done
dpkg-query -W -f='${Status}\n' o2vrax 2>/dev/null | grep -q "install ok installed" && { echo "still installed" >&2; exit 1; }
[ "$left" -eq 0 ]
echo "Installed, used and removed $deb cleanly"
