#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder with CPack, checks its
# files and runs lintian, appstreamcli, desktop-file-validate and
# update-mime-database on it where they are installed, extracts it with
# dpkg-deb -x into a temporary folder and runs the extracted programs there.
# Exit 77 (skipped) where the Debian tools are missing.
# Usage: deb_test.sh BUILD_DIR FIXTURES_DIR [release|sanitized]
# lintian judges a release build; a sanitizer build lacks the hardening it
# asks for by design, so there it is not run.
set -eu
build=$1
fixtures=$2
kind=${3:-release}
for tool in dpkg-deb dpkg-shlibdeps file; do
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
share=usr/share
for f in usr/bin/velmora usr/bin/velmora-cli $share/velmora/demo/cpithi.pcx \
         $share/applications/org.velmora.Velmora.desktop $share/metainfo/org.velmora.Velmora.metainfo.xml \
         $share/mime/packages/org.velmora.Velmora.xml $share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg \
         $share/icons/hicolor/scalable/mimetypes/application-x-velmora-lcd.svg \
         $share/icons/hicolor/scalable/mimetypes/application-x-gp2-vlx.svg \
         $share/bash-completion/completions/velmora-cli \
         $share/doc/velmora/copyright $share/doc/velmora/changelog.gz $share/lintian/overrides/velmora \
         $share/man/man1/velmora.1.gz $share/man/man1/velmora-cli.1.gz; do
  [ -f "$tmp/root/$f" ] || fail "$f is not in the package"
done
# The PNG icons, made from the drawings, each at its own size.
for size in 16 32 48 64 128 256; do
  for icon in apps/org.velmora.Velmora mimetypes/application-x-velmora-lcd mimetypes/application-x-gp2-vlx; do
    png="$tmp/root/$share/icons/hicolor/${size}x${size}/$icon.png"
    [ -f "$png" ] || fail "${png#"$tmp/root/"} is not in the package"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$(file "$png")"
  done
done

# What Debian and the desktop check, where their tools are installed.
if [ "$kind" = sanitized ]; then
  echo "lintian is not run on a sanitizer build"
elif command -v lintian >/dev/null 2>&1; then
  lintian -I --fail-on error,warning,info "$deb" >"$tmp/lintian.txt" 2>&1 ||
    { cat "$tmp/lintian.txt"; fail "lintian finds fault with the package"; }
  echo "lintian: no error, warning or info"
else
  echo "lintian is not installed: not run"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$tmp/root/$share/metainfo/org.velmora.Velmora.metainfo.xml" \
    >"$tmp/appstream.txt" 2>&1 || { cat "$tmp/appstream.txt"; fail "appstreamcli validate"; }
  echo "appstreamcli validate: passed"
else
  echo "appstreamcli is not installed: not run"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  said=$(desktop-file-validate "$tmp/root/$share/applications/org.velmora.Velmora.desktop" 2>&1) ||
    { echo "$said"; fail "desktop-file-validate"; }
  [ -z "$said" ] || { echo "$said"; fail "desktop-file-validate has something to say"; }
  echo "desktop-file-validate: nothing to say"
else
  echo "desktop-file-validate is not installed: not run"
fi
# The file types as the desktop's MIME database takes them: an LCD file in
# any letter case, and a VLX file.
if command -v update-mime-database >/dev/null 2>&1; then
  XDG_DATA_DIRS="$tmp/root/$share" update-mime-database "$tmp/root/$share/mime" >"$tmp/mime.txt" 2>&1 ||
    { cat "$tmp/mime.txt"; fail "update-mime-database"; }
  [ ! -s "$tmp/mime.txt" ] || { cat "$tmp/mime.txt"; fail "update-mime-database has something to say"; }
  for glob in "application/x-velmora-lcd:\*\.lcd" "application/x-gp2-vlx:\*\.vlx"; do
    grep -Eq "^[0-9]+:$glob$" "$tmp/root/$share/mime/globs2" ||
      { cat "$tmp/root/$share/mime/globs2"; fail "no glob $glob, or one that heeds the letter case"; }
  done
fi
grep -q "^MimeType=.*application/x-velmora-lcd;" "$tmp/root/$share/applications/org.velmora.Velmora.desktop" ||
  fail "the desktop entry does not open LCD files"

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
