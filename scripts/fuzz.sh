#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets, built with clang in build/fuzz: pcx_fuzz (the PCX
# decoder) and masktext_fuzz (the mask text reader), each with its corpus
# in fuzz/corpus/<name>.
#
#   scripts/fuzz.sh --replay   runs every input of the committed corpora
#                              once: deterministic, part of scripts/test.sh
#   scripts/fuzz.sh [SECONDS]  a time-boxed search (default 60 s, shared by
#                              the targets) seeded with the corpora and, for
#                              pcx, every PCX fixture, on a scratch copy; run
#                              by .ci/run after the tests
#
# Any finding (crash, sanitizer report, leak, timeout) fails the script; a
# search keeps its inputs in build/fuzz-findings. A finding is a real bug:
# fix it and add the input to the target's corpus.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_FUZZ_BUILD_DIR:-$top/build/fuzz}"
targets=(pcx masktext)
"$top/scripts/setup.sh" --tests  # clang and its fuzzer run-time

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_FUZZ=ON -DVELMORA_BUILD_UI=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
for t in "${targets[@]}"; do cmake --build "$build" --target "${t}_fuzz" -j"$(nproc)"; done
fuzzer() { echo "$(cd "$build" && pwd)/fuzz/$1_fuzz"; }

if [ "${1:-}" = "--replay" ]; then
  for t in "${targets[@]}"; do
    echo "${t}_fuzz: replaying the committed corpus"
    if ! "$(fuzzer "$t")" -runs=0 -timeout=10 -rss_limit_mb=2048 "$top/fuzz/corpus/$t" 2>"$build/replay-$t.log"; then
      tail -n 60 "$build/replay-$t.log" >&2
      echo "${t}_fuzz: an input of fuzz/corpus/$t fails" >&2
      exit 1
    fi
    grep -E "^Done" "$build/replay-$t.log" || true
  done
  exit 0
fi

seconds="${1:-60}"
share=$(( seconds / ${#targets[@]} ))
[ "$share" -gt 0 ] || share=1
scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmora-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t/corpus" "$scratch/$t/findings"
  cp "$top/fuzz/corpus/$t"/* "$scratch/$t/corpus/"
  [ "$t" = pcx ] && cp "$top"/tests/fixtures/pcx/*.pcx "$scratch/$t/corpus/"
  echo "fuzzing ${t}_fuzz for $share s"
  bin="$(fuzzer "$t")"
  if ! (cd "$scratch/$t/findings" && "$bin" -max_total_time="$share" -max_len=131072 \
          -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch/$t/corpus" 2>"$scratch/$t/log"); then
    tail -n 60 "$scratch/$t/log" >&2
    mkdir -p "$top/build/fuzz-findings"
    cp "$scratch/$t"/findings/* "$top/build/fuzz-findings/" 2>/dev/null || true
    echo "${t}_fuzz: finding (inputs kept in build/fuzz-findings)" >&2
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$scratch/$t/log" || true
  echo "${t}_fuzz: nothing found in $share s"
done
