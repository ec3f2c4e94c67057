// SPDX-License-Identifier: GPL-3.0-or-later
// What the demo and to-pcx cost: drawing the demo cockpit, encoding a
// 640 x 480 picture as PCX, indexing the colours of an RGB picture, and
// making the whole demo folder as a first `velmora --demo` does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "demo/DemoCockpit.h"
#include "demo/DemoFolder.h"
#include "picture/PcxWriter.h"

namespace {

// Encodes `picture` each iteration and reports the file's size beside the time.
void EncodeCountingBytes(benchmark::State& state, const IndexedPicture& picture) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> file = EncodePcx(picture);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_DrawDemoCockpit(benchmark::State& state) {
  const CockpitMask mask = DemoMask();
  for (auto _ : state) benchmark::DoNotOptimize(DrawDemoCockpit(mask));
}

void BM_EncodeDemoCockpitPcx(benchmark::State& state) {
  const IndexedPicture picture = DrawDemoCockpit(DemoMask());
  EncodeCountingBytes(state, picture);
}

// The worst case for the run-length encoder: no two neighbours alike, and
// every other byte 0xC0 or more, so it needs a count byte.
void BM_EncodeNoRuns640x480(benchmark::State& state) {
  IndexedPicture picture;
  picture.Width = 640;
  picture.Height = 480;
  for (int i = 0; i < 640 * 480; ++i) picture.Pixels.push_back(static_cast<std::uint8_t>(i % 2 ? 0xC0 + i % 64 : i % 192));
  EncodeCountingBytes(state, picture);
}

void BM_IndexColours640x480(benchmark::State& state) {
  const IndexedPicture drawn = DrawDemoCockpit(DemoMask());
  RgbPicture rgb;
  rgb.Width = drawn.Width;
  rgb.Height = drawn.Height;
  for (std::uint8_t i : drawn.Pixels) rgb.Pixels.insert(rgb.Pixels.end(), {drawn.Palette[i].Red, drawn.Palette[i].Green, drawn.Palette[i].Blue});
  IndexedPicture indexed;
  for (auto _ : state) benchmark::DoNotOptimize(IndexColours(rgb, indexed));
}

void BM_PrepareDemoFolder(benchmark::State& state) {
  const std::string folder = (std::filesystem::temp_directory_path() / ("velmora-bench-demo-" + std::to_string(::getpid()))).string();
  for (auto _ : state) PrepareDemoFolder(folder, true);
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_DrawDemoCockpit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDemoCockpitPcx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeNoRuns640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexColours640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareDemoFolder)->Unit(benchmark::kMillisecond);
