#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a user and a distribution would:
# every file is there, the desktop entry, the metadata and the man pages pass their validators,
# and the installed programs work on the installed demo from a copy of the prefix that nobody
# may write to.
# Usage: install_test.sh BUILD_DIR VERSION [PYTHON]; with PYTHON the Python module is checked too.
set -euo pipefail
build=$1
version=$2
python=${3:-}

work=$(mktemp -d /tmp/o2vrax-install-test-XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# Every file, listed here rather than taken from the install rules, which are what is tested.
expected=(
  bin/o2vrax bin/o2vrax-render bin/o2vrax-build bin/o2vrax-assets bin/o2vrax-import
  share/applications/o2vrax.desktop
  share/metainfo/o2vrax.metainfo.xml
  share/icons/hicolor/16x16/apps/o2vrax.png
  share/icons/hicolor/32x32/apps/o2vrax.png
  share/icons/hicolor/48x48/apps/o2vrax.png
  share/icons/hicolor/128x128/apps/o2vrax.png
  share/icons/hicolor/256x256/apps/o2vrax.png
  share/man/man6/o2vrax.6.gz
  share/man/man1/o2vrax-render.1.gz share/man/man1/o2vrax-build.1.gz share/man/man1/o2vrax-assets.1.gz
  share/man/man1/o2vrax-import.1.gz
  share/doc/o2vrax/copyright share/doc/o2vrax/changelog.gz
  share/o2vrax/demo/level1.bsp share/o2vrax/demo/TEXTURES.PAL share/o2vrax/demo/PALTBL.DAT
  share/o2vrax/demo/GUN.BMP
)
for slot in 0 1 2 3 4 5 6 7 8 9; do
  expected+=(share/o2vrax/demo/WALL0$slot.BMP share/o2vrax/demo/FLOOR0$slot.BMP)
done
# The Python module goes where Debian's interpreter finds the packages of the system.
site=lib/python3/dist-packages
if [ -n "$python" ]; then
  expected+=($site/o2vrax/__init__.py $site/o2vrax/dask.py)
  ls "$prefix/$site/o2vrax/"_o2vrax*.so >/dev/null 2>&1 || fail "the Python module's native part is not installed"
fi
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in bin/o2vrax bin/o2vrax-render bin/o2vrax-build bin/o2vrax-assets; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
[ "$(stat -c %s "$prefix/share/o2vrax/demo/PALTBL.DAT")" = 65280 ] || fail "the demo's PALTBL.DAT is not 65280 bytes"
# A PNG's width and height are the 32-bit big-endian numbers after its signature and the
# header chunk's length and type.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'; }
for size in 16 32 48 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/o2vrax.png
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the ${size} pixel icon is no PNG"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size} pixel icon is $(png_size "$icon")"
done

# The validators of the desktop and of software centres.
desktop-file-validate "$prefix/share/applications/o2vrax.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/o2vrax.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/o2vrax.metainfo.xml" ||
  fail "the metadata has no release $version"
grep -qx "Exec=o2vrax" "$prefix/share/applications/o2vrax.desktop" || fail "the launcher does not start o2vrax"

# Every man page renders without a warning, and names the version.
for page in $(cd "$prefix/share/man" && ls man*/*.gz); do
  if ! MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" >"$work/page.txt" 2>"$work/warnings.txt"; then
    fail "man cannot render $page"
  fi
  [ ! -s "$work/warnings.txt" ] || { cat "$work/warnings.txt" >&2; fail "man warns about $page"; }
  grep -q "O2VRAX $version" "$work/page.txt" || fail "$page does not name version $version"
done

# A copy of the prefix that may not be written to. (Permissions do not stop root, so the test
# also checks that nothing in it changed.)
readonly_prefix=$work/readonly
cp -a "$prefix" "$readonly_prefix"
chmod -R a-w "$readonly_prefix"
touch "$work/stamp"
sleep 0.01
find "$readonly_prefix" -newer "$work/stamp" >"$work/changed-before.txt"

# The installed renderer on the installed demo draws the same frame as the build did.
(cd "$readonly_prefix/share/o2vrax/demo" && "$readonly_prefix/bin/o2vrax-render" --png "$work/frame.png") ||
  fail "the installed o2vrax-render cannot render the installed demo"
cmp -s "$work/frame.png" "$build/share/o2vrax/screenshots/demo.png" ||
  fail "the installed demo renders another frame than the build's"

# The installed Python module, imported from the copy, draws the same frame of the installed demo.
if [ -n "$python" ]; then
  (cd "$readonly_prefix/share/o2vrax/demo" && "$readonly_prefix/bin/o2vrax-render" --raw "$work/frame.raw") ||
    fail "the installed o2vrax-render cannot write a raw frame"
  PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$readonly_prefix/$site" "$python" -c '
import sys, o2vrax
scene = o2vrax.open(sys.argv[1])
sys.exit(scene.render(scene.start).tobytes() != open(sys.argv[2], "rb").read())' \
    "$readonly_prefix/share/o2vrax/demo" "$work/frame.raw" || fail "the installed Python module renders another frame"
fi

# The installed viewer, started anywhere without a level, loads the installed demo; without a
# display it then refuses the window instead of reporting a missing file.
mkdir "$work/elsewhere"
if (cd "$work/elsewhere" &&
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$readonly_prefix/bin/o2vrax" >"$work/viewer.txt" 2>&1); then
  fail "the viewer without a display exited with 0"
fi
grep -q "no display to open the window on" "$work/viewer.txt" ||
  { cat "$work/viewer.txt" >&2; fail "the installed viewer did not load the installed demo"; }
# A level named on the command line still comes first: it is looked for where the viewer
# was started, and so are its assets.
(cd "$work/elsewhere" &&
 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$readonly_prefix/bin/o2vrax" mine >"$work/viewer.txt" 2>&1) || true
if ! grep -q "File not found" "$work/viewer.txt" || grep -q "no display" "$work/viewer.txt"; then
  cat "$work/viewer.txt" >&2
  fail "with a level named, the viewer still opened the demo"
fi

find "$readonly_prefix" -newer "$work/stamp" >"$work/changed-after.txt"
if ! cmp -s "$work/changed-before.txt" "$work/changed-after.txt" || [ -n "$(find "$readonly_prefix" -newer "$work/stamp")" ]; then
  cat "$work/changed-after.txt" >&2
  fail "the programs wrote into the installed tree"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "installed $(find "$prefix" -type f | wc -l) files; all checks passed"
