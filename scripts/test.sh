#!/usr/bin/env bash
# Builds everything and runs every test, then the fuzz targets for
# $VELMORA_FUZZ_SECONDS seconds each (60 unless set; 0 skips them).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
if [ -x "$top/scripts/fuzz.sh" ] && [ "${VELMORA_FUZZ_SECONDS:-60}" != 0 ]; then
  "$top/scripts/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-60}"
fi
