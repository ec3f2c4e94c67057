#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two programs (no tests) and starts Velmora; arguments go to the
# program. Installs only what building and running need (scripts/setup.sh).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh"
if [ -x "$build/velmora" ]; then
  exec "$build/velmora" "$@"
fi
exec "$build/velmora-cli" --help
