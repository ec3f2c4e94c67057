#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the test and benchmark packages besides the build's, builds
# everything and runs every test, then replays the committed fuzz corpora
# (the PCX decoder, the mask text reader) once. Deterministic: the
# time-boxed fuzz search is
# .ci/run's (scripts/fuzz.sh SECONDS), so a random finding never turns an
# unrelated change red.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$top/build}"
"$top/scripts/setup.sh" --tests
"$top/scripts/build.sh" -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
"$top/scripts/fuzz.sh" --replay
