// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the mask text reader on arbitrary bytes. A text is
// either refused with a line number within the text, or every value it
// gives fits its stored width; a whole mask read comes back the same when
// written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mask/masktext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MaskTextValues values;
  try {
    values = ReadMaskText(text);
  } catch (const EMaskTextError& e) {
    if (e.Line == 0 || e.Line > size + 1) std::abort();
    return 0;
  }
  std::size_t index = 0;
  CockpitMask mask;
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    const std::int32_t most = v.width == 1 ? 0xFF : 0xFFFF;
    if (values.Given(index) && (values.value[index] < 0 || values.value[index] > most)) std::abort();
    if (!values.Given(index) && values.value[index] != 0) std::abort();
    ++index;
  });
  values.ApplyTo(mask);
  CockpitMask again;
  ReadMaskText(MaskText(mask, true)).ApplyTo(again);
  if (!(again == mask)) std::abort();
  return 0;
}
