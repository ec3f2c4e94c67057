// SPDX-License-Identifier: GPL-3.0-or-later
// The mask as text: writing a whole dump, reading it back, comparing two
// masks, and reading hostile text (a million comment lines, one endless
// line), each beside a plain pass over the same bytes as its floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "mask/masktext.h"

namespace {

CockpitMask RandomMask(unsigned seed) {
  CockpitMask mask;
  std::mt19937 random(seed);
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    *v.value = static_cast<std::int32_t>(random() % (v.width == 1 ? 256 : 65536));
  });
  return mask;
}

const std::string& Dump() {
  static const std::string text = MaskText(RandomMask(1), true);
  return text;
}

const std::string& MillionCommentLines() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < 1000000; ++i) t += "# a comment line\n";
    return t + Dump();
  }();
  return text;
}

void BM_MaskTextWrite(benchmark::State& state) {
  const CockpitMask mask = RandomMask(2);
  for (auto _ : state) benchmark::DoNotOptimize(MaskText(mask, true));
}
BENCHMARK(BM_MaskTextWrite);

void BM_MaskTextRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadMaskText(Dump()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Dump().size()));
}
BENCHMARK(BM_MaskTextRead);

void BM_MaskTextReadMillionCommentLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadMaskText(MillionCommentLines()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MillionCommentLines().size()));
}
BENCHMARK(BM_MaskTextReadMillionCommentLines)->Unit(benchmark::kMillisecond);

// The floor of the two reads above: finding every line feed.
void BM_FloorCountLines(benchmark::State& state) {
  const std::string& text = MillionCommentLines();
  for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FloorCountLines)->Unit(benchmark::kMillisecond);

// 256 MiB on one line, fed in 64 KiB pieces: refused at its end, with at
// most 4096 bytes of it kept.
void BM_MaskTextReadEndlessLine(benchmark::State& state) {
  constexpr std::uint64_t kTotal = std::uint64_t{256} << 20;
  for (auto _ : state) {
    std::uint64_t fed = 0;
    try {
      ReadMaskText([&](char* buffer, std::size_t size) -> std::size_t {
        if (fed == kTotal) return 0;
        std::memset(buffer, 'x', size);
        fed += size;
        return size;
      });
    } catch (const EMaskTextError&) {
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}
BENCHMARK(BM_MaskTextReadEndlessLine)->Unit(benchmark::kMillisecond);

void BM_MaskDifferences(benchmark::State& state) {
  const CockpitMask a = RandomMask(3), b = RandomMask(4);
  for (auto _ : state) benchmark::DoNotOptimize(MaskDifferences(a, b, true));
}
BENCHMARK(BM_MaskDifferences);

void BM_UnifiedMaskDiff(benchmark::State& state) {
  const CockpitMask a = RandomMask(3), b = RandomMask(4);
  for (auto _ : state) benchmark::DoNotOptimize(UnifiedMaskDiff(a, b, "a", "b"));
}
BENCHMARK(BM_UnifiedMaskDiff);

}  // namespace
