#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the core, velmora-cli.exe and the core's tests for 64-bit
# Windows into build-windows/ (or $VELMORA_WINDOWS_BUILD_DIR) with Debian's
# mingw-w64, then packs velmora-cli.exe, its manual page as text and the
# licence into velmora-cli-VERSION-windows-x86_64.zip there. As root it
# installs the packages it needs; otherwise it prints the one line to run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_WINDOWS_BUILD_DIR:-$top/build-windows}"

"$top/scripts/setup.sh" --windows

cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_UI=OFF -DVELMORA_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# Text files for Windows end their lines in CR LF.
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
stage="$build/zip"
rm -rf "$stage" && mkdir -p "$stage"
cp "$build/velmora-cli.exe" "$stage/"
groff -t -man -Tascii -P-cbou "$top/docs/velmora-cli.1" 2>/dev/null | sed 's/$/\r/' > "$stage/velmora-cli.txt"
sed 's/$/\r/' "$top/LICENSE" > "$stage/LICENSE.txt"
zip="$build/velmora-cli-$version-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" velmora-cli.exe velmora-cli.txt LICENSE.txt)
echo "$zip"
