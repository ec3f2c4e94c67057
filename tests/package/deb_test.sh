#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder with CPack, extracts it with
# dpkg-deb -x into a temporary folder and runs the extracted programs there.
# Exit 77 (skipped) where the Debian tools are missing.
# Usage: deb_test.sh BUILD_DIR FIXTURES_DIR
set -eu
build=$1
fixtures=$2
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian's dpkg / dpkg-dev), so the package is not checked"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
set -- "$tmp"/out/velmora_*_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single velmora_<version>_<arch>.deb in $tmp/out"
deb=$1
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6widgets6 qt6-qpa-plugins; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib" ;; esac
done

dpkg-deb -x "$deb" "$tmp/root"
for f in usr/bin/velmora usr/bin/velmora-cli usr/share/applications/velmora.desktop \
         usr/share/icons/hicolor/scalable/apps/velmora.svg usr/share/velmora/demo/cpithi.pcx \
         usr/share/man/man1/velmora.1.gz usr/share/man/man1/velmora-cli.1.gz; do
  [ -f "$tmp/root/$f" ] || fail "$f is not in the package"
done

cli="$tmp/root/usr/bin/velmora-cli"
"$cli" --help >"$tmp/help.txt" || fail "velmora-cli --help"
grep -q "to-pcx" "$tmp/help.txt" || fail "velmora-cli --help does not list to-pcx"
"$tmp/root/usr/bin/velmora" --help | grep -q -- "--demo" || fail "velmora --help"

# to-pcx and back: the picture survives the round trip exactly.
"$cli" to-pcx "$fixtures/pcx/colours256.ppm" "$tmp/out.pcx" || fail "velmora-cli to-pcx"
"$cli" pcx-to-ppm "$tmp/out.pcx" "$tmp/back.ppm" || fail "velmora-cli pcx-to-ppm"
cmp "$fixtures/pcx/colours256.ppm" "$tmp/back.ppm" || fail "to-pcx then pcx-to-ppm changed the picture"
# The packaged demo picture is one the game's loader takes: 640 wide, 8 bits.
"$cli" pcx-info "$tmp/root/usr/share/velmora/demo/cpithi.pcx" >"$tmp/info.txt"
grep -q "^xmax 639$" "$tmp/info.txt" && grep -q "^bits-per-pixel 8$" "$tmp/info.txt" &&
  grep -q "^status 0$" "$tmp/info.txt" || { cat "$tmp/info.txt"; fail "demo picture"; }
# The window program starts from the package too: its demo, on Qt's
# offscreen platform, gets as far as the main window writing LCD.INI.
data="$tmp/data"
XDG_DATA_HOME="$data" VELMORA_INI_DIR="$tmp/ini" QT_QPA_PLATFORM=offscreen \
  "$tmp/root/usr/bin/velmora" --demo >"$tmp/velmora.log" 2>&1 &
pid=$!
ini="$data/velmora/demo/LCD.INI"
for _ in $(seq 50); do
  grep -q "^Application=" "$ini" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
running=no
kill -0 "$pid" 2>/dev/null && running=yes
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$running" = yes ] && grep -q "^Application=" "$ini" 2>/dev/null ||
  { cat "$tmp/velmora.log"; fail "the packaged velmora --demo did not start"; }
[ "$(stat -c %s "$data/velmora/demo/GP2.EXE")" = 1500000 ] || fail "the demo's stand-in GP2.EXE"
echo "extracted programs run"
