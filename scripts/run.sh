#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Velmora and starts it; arguments go to the program.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh"
if [ -x "$build/velmora" ]; then
  exec "$build/velmora" "$@"
fi
exec "$build/velmora-cli" --help
