// Decoding speed of the PCX decoder from memory, against a memcpy of the same
// number of pixel bytes between 64-byte-aligned buffers as the floor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "picture/PCX.h"
#include "platform/fileio.h"
#include "tests/fixtures/pcx/cockpit_picture.h"

namespace {

// The 640x480 cockpit-like picture made by ppmtopcx (about 67 KB).
const std::vector<std::uint8_t>& Cockpit640() {
  static const std::vector<std::uint8_t> bytes =
      ReadWholeFile(std::string(VELMORA_FIXTURES) + "/pcx/cockpit640.pcx");
  return bytes;
}

// A 4000x3000 8-bit picture, encoded here: each line on its own, runs of up
// to 63, single bytes below 0xC0 as themselves, the palette at the end.
const std::vector<std::uint8_t>& Large() {
  static const std::vector<std::uint8_t> bytes = [] {
    const CockpitPicture p = MakeCockpitPicture(4000, 3000);
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = (4000 - 1) & 0xFF;
    out[9] = (4000 - 1) >> 8;
    out[10] = (3000 - 1) & 0xFF;
    out[11] = (3000 - 1) >> 8;
    out[65] = 1;
    out[66] = 4000 & 0xFF;
    out[67] = 4000 >> 8;
    for (int y = 0; y < 3000; ++y) {
      const std::uint8_t* line = &p.Index[static_cast<std::size_t>(y) * 4000];
      for (int i = 0; i < 4000;) {
        int run = 1;
        while (i + run < 4000 && run < 63 && line[i + run] == line[i]) ++run;
        if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 + run));
        out.push_back(line[i]);
        i += run;
      }
    }
    out.push_back(12);
    for (const auto& c : p.Palette) out.insert(out.end(), c.begin(), c.end());
    return out;
  }();
  return bytes;
}

void Decode(benchmark::State& state, const std::vector<std::uint8_t>& file, std::size_t pixels) {
  for (auto _ : state) {
    TPCX pcx;
    std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(file.data(), file.size());
    if (dib.empty()) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(dib.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels));
  state.counters["file_bytes"] = static_cast<double>(file.size());
}

void Memcpy(benchmark::State& state, std::size_t pixels) {
  const std::size_t size = (pixels + 63) / 64 * 64;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> from(static_cast<std::uint8_t*>(std::aligned_alloc(64, size)),
                                                          &std::free);
  std::unique_ptr<std::uint8_t, decltype(&std::free)> to(static_cast<std::uint8_t*>(std::aligned_alloc(64, size)),
                                                        &std::free);
  std::memset(from.get(), 0x5A, size);
  std::memset(to.get(), 0, size);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), pixels);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels));
}

void BM_DecodeCockpit640x480(benchmark::State& state) { Decode(state, Cockpit640(), 640 * 480); }
void BM_MemcpyFloor640x480(benchmark::State& state) { Memcpy(state, 640 * 480); }
void BM_Decode4000x3000(benchmark::State& state) { Decode(state, Large(), 4000 * 3000); }
void BM_MemcpyFloor4000x3000(benchmark::State& state) { Memcpy(state, 4000 * 3000); }

BENCHMARK(BM_DecodeCockpit640x480);
BENCHMARK(BM_MemcpyFloor640x480);
BENCHMARK(BM_Decode4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFloor4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
