#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for SECONDS
# seconds (default 60) on a scratch copy of its seed corpus. Any finding
# (crash, sanitizer report, leak, timeout) fails the script.
set -euo pipefail
seconds="${1:-60}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_FUZZ_BUILD_DIR:-$top/build/fuzz}"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_FUZZ=ON -DVELMORA_BUILD_UI=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target pcx_fuzz -j"$(nproc)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmora-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# pcx_fuzz: seeded with every PCX fixture.
mkdir -p "$scratch/pcx/corpus" "$scratch/pcx/findings"
cp "$top"/tests/fixtures/pcx/*.pcx "$scratch/pcx/corpus/"
echo "fuzzing pcx_fuzz for $seconds s"
if ! (cd "$scratch/pcx/findings" && "$build/fuzz/pcx_fuzz" -max_total_time="$seconds" -max_len=131072 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch/pcx/corpus" 2>"$scratch/pcx/log"); then
  tail -n 60 "$scratch/pcx/log" >&2
  mkdir -p "$top/build/fuzz-findings"
  cp "$scratch"/pcx/findings/* "$top/build/fuzz-findings/" 2>/dev/null || true
  echo "pcx_fuzz: finding (inputs kept in build/fuzz-findings)" >&2
  exit 1
fi
grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$scratch/pcx/log" || true
echo "pcx_fuzz: nothing found in $seconds s"
