// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding speed of the PCX decoder from memory, on the three layouts that
// matter (8 bits in one plane, 4 planes of 1 bit, 3 planes of 8 bits), each
// beside a memcpy of its output: every iteration times the decode and then a
// memcpy of as many bytes as the bitmap's rows, between warm 64-byte-aligned
// buffers. The reported time is the decode; `memcpy_us` is the copy and
// `x_memcpy` how many copies one decode costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/PCX.h"
#include "platform/fileio.h"
#include "tests/fixtures/pcx/cockpit_picture.h"
#include "tests/picture/pcx_builder.h"

namespace {

enum class Layout { Bits8, Planes4, Planes24 };

// The cockpit-like picture as a PCX file of the given layout, each plane of
// each line run-length encoded on its own as common encoders do: 8 bits with
// its palette, 16 colours (the index's top four bits) in 4 planes, or its
// colours in 3 planes of red, green and blue.
std::vector<std::uint8_t> Encode(const CockpitPicture& p, Layout layout) {
  const std::size_t w = static_cast<std::size_t>(p.Width);
  PcxFile f;
  f.Size(p.Width, p.Height);
  f.BitsPerPlane = layout == Layout::Planes4 ? 1 : 8;
  f.Planes = layout == Layout::Bits8 ? 1 : layout == Layout::Planes4 ? 4 : 3;
  f.BytesPerLine = static_cast<std::uint16_t>(layout == Layout::Planes4 ? (w + 15) / 16 * 2 : w + (w & 1));
  std::vector<std::uint8_t> plane(f.BytesPerLine);
  for (int y = 0; y < p.Height; ++y) {
    const std::uint8_t* index = &p.Index[static_cast<std::size_t>(y) * w];
    for (int k = 0; k < f.Planes; ++k) {
      std::fill(plane.begin(), plane.end(), 0);
      for (std::size_t x = 0; x < w; ++x) {
        if (layout == Layout::Bits8) plane[x] = index[x];
        if (layout == Layout::Planes4 && ((index[x] >> 4) >> k & 1)) plane[x / 8] |= 0x80 >> (x % 8);
        if (layout == Layout::Planes24) plane[x] = p.Palette[index[x]][k];
      }
      EncodeLine(f.Data, plane.data(), plane.size());
    }
  }
  if (layout == Layout::Bits8) {
    f.TrailingPalette = true;
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) f.Palette[3 * i + c] = p.Palette[i][c];
  }
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) f.HeaderPalette[3 * i + c] = p.Palette[16 * i + 8][c];
  return f.Bytes();
}

using Aligned = std::unique_ptr<std::uint8_t, decltype(&std::free)>;
Aligned AlignedBuffer(std::size_t size, std::uint8_t fill) {
  Aligned b(static_cast<std::uint8_t*>(std::aligned_alloc(64, (size + 63) / 64 * 64)), &std::free);
  std::memset(b.get(), fill, size);
  return b;
}

void DecodeBesideMemcpy(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  using Clock = std::chrono::steady_clock;
  TPCX sizing;
  const std::size_t dibSize = sizing.LoadPcxBitmap(file.data(), file.size()).size();
  if (dibSize == 0) {
    state.SkipWithError("decode failed");
    return;
  }
  const std::size_t rows = static_cast<std::size_t>(sizing.RowStride) * static_cast<std::size_t>(sizing.Height);
  const Aligned from = AlignedBuffer(rows, 0x5A);
  const Aligned to = AlignedBuffer(rows, 0);
  double decodeSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      TPCX pcx;
      const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(file.data(), file.size());
      benchmark::DoNotOptimize(dib.data());
      benchmark::ClobberMemory();
    }
    const auto decoded = Clock::now();
    std::memcpy(to.get(), from.get(), rows);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
    const auto copied = Clock::now();
    const double decode = std::chrono::duration<double>(decoded - start).count();
    decodeSeconds += decode;
    copySeconds += std::chrono::duration<double>(copied - decoded).count();
    state.SetIterationTime(decode);
  }
  const double n = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows));
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["memcpy_us"] = copySeconds / n * 1e6;
  state.counters["x_memcpy"] = decodeSeconds / copySeconds;
}

// The ppmtopcx-made 640x480 cockpit picture of the fixtures (about 67 KB).
const std::vector<std::uint8_t>& Cockpit640() {
  static const std::vector<std::uint8_t> bytes =
      ReadWholeFile(std::string(VELMORA_FIXTURES) + "/pcx/cockpit640.pcx");
  return bytes;
}

const std::vector<std::uint8_t>& Picture(int width, int height, Layout layout) {
  static std::vector<std::unique_ptr<std::vector<std::uint8_t>>> kept;
  kept.push_back(std::make_unique<std::vector<std::uint8_t>>(Encode(MakeCockpitPicture(width, height), layout)));
  return *kept.back();
}

void BM_Decode8Bit640x480(benchmark::State& state) { DecodeBesideMemcpy(state, Cockpit640()); }
void BM_Decode4Planes640x480(benchmark::State& state) {
  static const auto& file = Picture(640, 480, Layout::Planes4);
  DecodeBesideMemcpy(state, file);
}
void BM_Decode24Bit640x480(benchmark::State& state) {
  static const auto& file = Picture(640, 480, Layout::Planes24);
  DecodeBesideMemcpy(state, file);
}
void BM_Decode8Bit4000x3000(benchmark::State& state) {
  static const auto& file = Picture(4000, 3000, Layout::Bits8);
  DecodeBesideMemcpy(state, file);
}
void BM_Decode4Planes4000x3000(benchmark::State& state) {
  static const auto& file = Picture(4000, 3000, Layout::Planes4);
  DecodeBesideMemcpy(state, file);
}
void BM_Decode24Bit4000x3000(benchmark::State& state) {
  static const auto& file = Picture(4000, 3000, Layout::Planes24);
  DecodeBesideMemcpy(state, file);
}

BENCHMARK(BM_Decode8Bit640x480)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode4Planes640x480)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode24Bit640x480)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode8Bit4000x3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode4Planes4000x3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode24Bit4000x3000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
