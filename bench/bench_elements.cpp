// SPDX-License-Identifier: GPL-3.0-or-later
// The element list's work behind each key typed into its filter, and the
// places of all LCD text markers behind each repaint with them shown. A
// typed key must filter the 216 rows in well under a millisecond.
#include <benchmark/benchmark.h>

#include "mask/ElementList.h"

namespace {

void BM_FilterRows(benchmark::State& state) {
  const char* filters[] = {"", "t", "ty", "tyre choice 3", "39", "no such element"};
  const char* filter = filters[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(FilterRows(filter));
  state.SetLabel(*filter ? filter : "(empty)");
}
BENCHMARK(BM_FilterRows)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_LcdMarkers(benchmark::State& state) {
  CockpitMask mask;
  mask.LcdShift = 14;
  for (std::size_t n = 1; n <= kLcdCount; ++n)
    mask.LcdPos[n] = {static_cast<int>(n % 60), static_cast<int>(n % 5), static_cast<int>(n / 3), 0};
  for (auto _ : state) benchmark::DoNotOptimize(LcdMarkers(mask));
}
BENCHMARK(BM_LcdMarkers)->Unit(benchmark::kMicrosecond);

}  // namespace
