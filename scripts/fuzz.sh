#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The PCX decoder's fuzz target, built with clang in build/fuzz.
#
#   scripts/fuzz.sh --replay   runs every input of the committed corpus
#                              (fuzz/corpus/pcx) once: deterministic, part of
#                              scripts/test.sh
#   scripts/fuzz.sh [SECONDS]  a time-boxed search (default 60 s) seeded with
#                              the corpus and every PCX fixture, on a scratch
#                              copy; run by .ci/run after the tests
#
# Any finding (crash, sanitizer report, leak, timeout) fails the script; a
# search keeps its inputs in build/fuzz-findings. A finding is a real bug:
# fix it and add the input to fuzz/corpus/pcx.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_FUZZ_BUILD_DIR:-$top/build/fuzz}"
corpus="$top/fuzz/corpus/pcx"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_FUZZ=ON -DVELMORA_BUILD_UI=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target pcx_fuzz -j"$(nproc)"
fuzzer="$(cd "$build" && pwd)/fuzz/pcx_fuzz"

if [ "${1:-}" = "--replay" ]; then
  echo "pcx_fuzz: replaying the committed corpus"
  if ! "$fuzzer" -runs=0 -timeout=10 -rss_limit_mb=2048 "$corpus" 2>"$build/replay.log"; then
    tail -n 60 "$build/replay.log" >&2
    echo "pcx_fuzz: an input of fuzz/corpus/pcx fails" >&2
    exit 1
  fi
  grep -E "^Done" "$build/replay.log" || true
  exit 0
fi

seconds="${1:-60}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmora-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/pcx/corpus" "$scratch/pcx/findings"
cp "$corpus"/* "$top"/tests/fixtures/pcx/*.pcx "$scratch/pcx/corpus/"
echo "fuzzing pcx_fuzz for $seconds s"
if ! (cd "$scratch/pcx/findings" && "$fuzzer" -max_total_time="$seconds" -max_len=131072 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch/pcx/corpus" 2>"$scratch/pcx/log"); then
  tail -n 60 "$scratch/pcx/log" >&2
  mkdir -p "$top/build/fuzz-findings"
  cp "$scratch"/pcx/findings/* "$top/build/fuzz-findings/" 2>/dev/null || true
  echo "pcx_fuzz: finding (inputs kept in build/fuzz-findings)" >&2
  exit 1
fi
grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$scratch/pcx/log" || true
echo "pcx_fuzz: nothing found in $seconds s"
