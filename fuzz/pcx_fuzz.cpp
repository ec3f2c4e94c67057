// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the PCX decoder on arbitrary bytes, then the conversion
// of any block it returns. Also checks what a decoded block must satisfy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/DibToRgb.h"
#include "picture/PCX.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TPCX pcx;
  const std::vector<std::uint8_t> dib = pcx.LoadPcxBitmap(data, size);
  if (dib.empty()) {
    if (pcx.Status == 0) std::abort();  // failure reported as success
    return 0;
  }
  if (pcx.Status != 0 || dib.size() != static_cast<std::size_t>(pcx.DibSize)) std::abort();
  // Never more than the data could fill: 63 bytes a run pair, rows at most
  // four times the decoded bytes.
  if (dib.size() > 40 + 1024 + 126 * (size - 128)) std::abort();
  const RgbPicture rgb = DibToRgb(dib);
  if (rgb.Width != pcx.Width || rgb.Height != pcx.Height) std::abort();
  return 0;
}
