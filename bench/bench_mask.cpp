// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-mask transfers on files of real size: a 1,500,000-byte GP2.EXE
// image and a 2313-byte LCD file, in a private temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mask/lcdinout.h"
#include "platform/messagesink.h"

namespace {

class Fixture {
 public:
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    std::vector<char> image(1500000, 0);
    image[0] = 'M';  // a DOS executable, as GP2.EXE is: nothing else is patched
    image[1] = 'Z';
    std::ofstream(Gp2(), std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    std::mt19937 random(1);
    ForEachMaskValue(mask, [&](const MaskValue& v) {
      *v.value = static_cast<std::int32_t>(random() % (v.width == 1 ? 8 : 640));
    });
    if (!LcdExport(Gp2(), mask) || !MaskFileSave(Lcd(), mask)) std::abort();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Gp2() const { return (folder_ / "GP2.EXE").string(); }
  std::string Lcd() const { return (folder_ / "mask.lcd").string(); }
  CockpitMask mask;

 private:
  std::filesystem::path folder_;
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

void BM_LcdImport(benchmark::State& state) {
  CockpitMask mask;
  for (auto _ : state) {
    if (!LcdImport(Files().Gp2(), mask)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(mask);
  }
}
BENCHMARK(BM_LcdImport);

// The whole export: lock, read of the whole file, the mask applied in
// memory, the temporary written and synced, the rename and the folder sync.
// Wall-clock time, since the syncs wait for the disk.
void BM_LcdExport(benchmark::State& state) {
  for (auto _ : state)
    if (!LcdExport(Files().Gp2(), Files().mask)) state.SkipWithError("export failed");
}
BENCHMARK(BM_LcdExport)->UseRealTime()->Unit(benchmark::kMillisecond);

// The first export of a file, which also makes GP2.EXE.bak.
void BM_LcdExportWithBackup(benchmark::State& state) {
  const std::string backup = Files().Gp2() + ".bak";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(backup);
    state.ResumeTiming();
    if (!LcdExport(Files().Gp2(), Files().mask)) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_LcdExportWithBackup)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MaskFileSave(benchmark::State& state) {
  for (auto _ : state)
    if (!MaskFileSave(Files().Lcd(), Files().mask)) state.SkipWithError("save failed");
}
BENCHMARK(BM_MaskFileSave);

void BM_MaskFileLoad(benchmark::State& state) {
  CockpitMask mask;
  for (auto _ : state) {
    if (!MaskFileLoad(Files().Lcd(), mask)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(mask);
  }
}
BENCHMARK(BM_MaskFileLoad);

void BM_ForEachMaskValue(benchmark::State& state) {
  CockpitMask mask;
  for (auto _ : state) {
    std::int64_t sum = 0;
    ForEachMaskValue(mask, [&](const MaskValue& v) { sum += v.offset + v.name.size(); });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ForEachMaskValue);

}  // namespace
