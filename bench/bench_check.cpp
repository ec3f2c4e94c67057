// SPDX-License-Identifier: GPL-3.0-or-later
// The mask check on whole masks: the demo's, which is clean, and one where
// every value is off in some way, so every problem line is built. Each run
// of the window's export and of export-gp2 does this once; it must stay far
// below what a user could notice (well under a millisecond).
#include <benchmark/benchmark.h>

#include <random>

#include "demo/DemoCockpit.h"
#include "mask/MaskCheck.h"
#include "mask/SharedFields.h"

namespace {

void BM_CheckCleanMask(benchmark::State& state) {
  const CockpitMask mask = DemoMask();
  for (auto _ : state) benchmark::DoNotOptimize(CheckMask(mask));
}
BENCHMARK(BM_CheckCleanMask)->Unit(benchmark::kMicrosecond);

void BM_CheckMaskFullOfProblems(benchmark::State& state) {
  CockpitMask mask;
  std::mt19937 random(5);
  ForEachMaskValue(mask, [&](const MaskValue& v) { *v.value = 70000 + static_cast<std::int32_t>(random() % 1000); });
  std::size_t problems = 0;
  for (auto _ : state) {
    const auto found = CheckMask(mask);
    problems = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckMaskFullOfProblems)->Unit(benchmark::kMicrosecond);

// What every edit in the window adds: the shared fields carried along.
void BM_SpreadSharedFields(benchmark::State& state) {
  const CockpitMask before = DemoMask();
  CockpitMask after = before;
  after.LcdPos[2].Y += 1;
  for (auto _ : state) {
    CockpitMask edited = after;
    SpreadSharedFields(before, edited);
    benchmark::DoNotOptimize(edited);
  }
}
BENCHMARK(BM_SpreadSharedFields)->Unit(benchmark::kMicrosecond);

}  // namespace
