#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Velmora and its Debian package, build/velmora_<version>_<arch>.deb
# (install it with: sudo apt install ./build/velmora_*.deb). Arguments go to
# the build's cmake.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$top/build}"
"$top/scripts/setup.sh" --package
"$top/scripts/build.sh" "$@"
(cd "$build" && cpack -G DEB)
ls "$build"/velmora_*_*.deb
