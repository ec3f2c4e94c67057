// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/PCX.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/fileio.h"
#include "platform/system.h"

std::array<PcxColour, 256> PcxPalette{};

const std::array<PcxColour, 20> PcxStockPalette = {{
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
}};

const char* PcxOutcomeText(PcxOutcome outcome) {
  switch (outcome) {
    case PcxOutcome::Good: return "good";
    case PcxOutcome::FileMissing: return "file not found";
    case PcxOutcome::HeaderShort: return "file shorter than the 128-byte header";
    case PcxOutcome::NotPcx: return "not a PCX file (manufacturer byte is not 10)";
    case PcxOutcome::PaletteShort: return "trailing palette cut short";
    case PcxOutcome::NoPicture: return "no picture (empty size or no bytes per line)";
    case PcxOutcome::BeyondData: return "picture larger than the file's data can hold";
    case PcxOutcome::DataCutShort: return "scan-line data cut short";
    case PcxOutcome::OutOfMemory: return "not enough memory for the bitmap";
    case PcxOutcome::OverPixelLimit: return "more pixels than the limit";
    case PcxOutcome::Unsupported: return "layout not supported";
  }
  return "unknown";
}

const char* PcxStatusText(std::uint8_t status) {
  switch (status) {
    case 0: return "good";
    case 1: return "file missing, too short or not PCX";
    case 2: return "file unreadable or memory exhausted";
    case 3: return "layout not supported";
    default: return "unknown";
  }
}

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kTrailingPaletteSize = 769;  // marker 12 + 256 triples
constexpr std::uint8_t kRunMark = 0xC0;

std::uint16_t Word(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutDword(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The most bytes that `size` bytes of run-length data can decode to: a run
// pair gives at most 63 bytes, a literal byte one.
std::uint64_t MostDecodedBytes(std::size_t size) {
  return 63u * static_cast<std::uint64_t>(size) / 2u;
}

// Decodes the run-length data one scan line at a time. A byte of 0xC0 or
// more is a run: its low six bits are the count (0 to 63) and the next byte
// is the value; any other byte stands for itself. Runs carry on across line
// ends, so what a run leaves over is kept for the next line.
class RunLengthReader {
 public:
  RunLengthReader(const std::uint8_t* in, const std::uint8_t* end) : in_(in), end_(end) {}

  // Fills all `length` bytes of `line`; false when the data ends first.
  bool ReadLine(std::uint8_t* line, std::uint32_t length);
  const std::uint8_t* Position() const { return in_; }

 private:
  const std::uint8_t* in_;
  const std::uint8_t* end_;
  std::uint32_t carry_ = 0;  // what is left of a run that crossed the line end
  std::uint8_t carryValue_ = 0;
};

bool RunLengthReader::ReadLine(std::uint8_t* const line, const std::uint32_t length) {
  // Locals, not members, in the loop: the stores through byte pointers may
  // alias any member and would force every member back to memory.
  const std::uint8_t* in = in_;
  const std::uint8_t* const end = end_;
  std::uint32_t x = std::min(carry_, length);
  std::memset(line, carryValue_, x);
  carry_ -= x;
  bool complete = true;
  while (x < length) {
    if (std::endian::native == std::endian::little && x + 64 <= length && end - in >= 8) {
      // Fast path, while 64 bytes of the line and 8 of the stream are left:
      // one 8-byte word of the stream gives up to eight literal bytes or up to
      // four runs, in fixed-size stores. A store may run past its token, but
      // never past the line, and later tokens overwrite what it put there.
      std::uint64_t w;
      std::memcpy(&w, in, 8);
      if ((w & 0xC0) != 0xC0) {  // literal bytes up to the first run byte
        const std::uint64_t marks = w & (w << 1) & 0x8080808080808080ull;  // top two bits set
        std::memcpy(line + x, &w, 8);
        const std::uint32_t n = marks ? static_cast<std::uint32_t>(std::countr_zero(marks)) >> 3 : 8;
        in += n;
        x += n;
        continue;
      }
      // Four short runs in a row (bytes 0, 2, 4 and 6 all 0xC0 to 0xD0), the
      // usual make-up of dithered and shaded areas: 16 bytes each.
      const std::uint64_t counts = w & 0x00FF00FF00FF00FFull;
      if (((counts + 0x0040004000400040ull) & 0x0100010001000100ull) == 0x0100010001000100ull &&
          ((counts + 0x002F002F002F002Full) & 0x0100010001000100ull) == 0) {
        for (int k = 0; k < 8; k += 2) {
          const std::uint64_t v = ((w >> (8 * k + 8)) & 0xFF) * 0x0101010101010101ull;
          std::memcpy(line + x, &v, 8);
          std::memcpy(line + x + 8, &v, 8);
          x += static_cast<std::uint32_t>((w >> (8 * k)) & 0x3F);
        }
        in += 8;
        continue;
      }
      // One run. Most are short: 16 bytes in two fixed stores, more only
      // for a run longer than that.
      const std::uint32_t count = static_cast<std::uint32_t>(w & 0x3F);
      const std::uint64_t value = ((w >> 8) & 0xFF) * 0x0101010101010101ull;
      std::memcpy(line + x, &value, 8);
      std::memcpy(line + x + 8, &value, 8);
      if (count > 16)
        for (std::uint32_t k = 16; k < 64; k += 8) std::memcpy(line + x + k, &value, 8);
      in += 2;
      x += count;
      continue;
    }
    if (in == end) {
      complete = false;
      break;
    }
    const std::uint8_t b = *in;
    if (b < kRunMark) {
      line[x++] = b;
      ++in;
      continue;
    }
    if (end - in < 2) {
      complete = false;
      break;
    }
    const std::uint32_t count = b - kRunMark;
    const std::uint32_t n = std::min(count, length - x);
    std::memset(line + x, in[1], n);
    x += n;
    carry_ = count - n;
    carryValue_ = in[1];
    in += 2;
  }
  in_ = in;
  return complete;
}

}  // namespace

PcxHeader ParsePcxHeader(const std::uint8_t* bytes, std::size_t size) {
  std::uint8_t b[kHeaderSize] = {};
  const std::size_t length = std::min(size, kHeaderSize);
  if (length) std::memcpy(b, bytes, length);
  PcxHeader h;
  h.Manufacturer = b[0];
  h.Version = b[1];
  h.BitsPerPlane = b[3];
  h.Xmin = Word(b + 4);
  h.Ymin = Word(b + 6);
  h.Xmax = Word(b + 8);
  h.Ymax = Word(b + 10);
  h.NPlanes = b[65];
  h.BytesPerLine = Word(b + 66);
  h.Length = length;
  return h;
}

PcxHeader ReadPcxHeader(const std::string& fileName) {
  ByteFile file(fileName, ByteFile::Mode::Read);
  std::uint8_t b[kHeaderSize];
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kHeaderSize));
  file.Read(b, std::max<std::size_t>(length, 10));  // shorter than Xmax: read beyond end of file
  file.Close();
  return ParsePcxHeader(b, length);
}

bool TPCX::Fail(PcxOutcome outcome) {
  Outcome = outcome;
  switch (outcome) {
    case PcxOutcome::Good: Status = 0; break;
    case PcxOutcome::OutOfMemory:
    case PcxOutcome::OverPixelLimit: Status = 2; break;
    case PcxOutcome::Unsupported: Status = 3; break;
    default: Status = 1; break;
  }
  return false;
}

bool TPCX::ReadByte(std::uint8_t& value) {
  if (Stream.Position >= Stream.Size) return Fail(PcxOutcome::DataCutShort);
  value = Stream.Data[Stream.Position++];
  return true;
}

bool TPCX::ReadHeader() {
  Stream.Position = 0;
  if (Stream.Size < kHeaderSize) return Fail(PcxOutcome::HeaderShort);
  Header = Stream.Data;
  Stream.Position = kHeaderSize;
  struct Release {  // the header is only looked at here
    const std::uint8_t*& header;
    ~Release() { header = nullptr; }
  } release{Header};

  HeaderFields = ParsePcxHeader(Header, kHeaderSize);
  if (HeaderFields.Manufacturer != 10) return Fail(PcxOutcome::NotPcx);
  NPlanes = HeaderFields.NPlanes;
  BytesPerLine = HeaderFields.BytesPerLine;
  const std::uint8_t version = HeaderFields.Version;
  BitsPerPixel = static_cast<std::uint8_t>(HeaderFields.BitsPerPlane * NPlanes);
  Width = HeaderFields.Width();
  Height = HeaderFields.Height();
  PaletteCount = BitsPerPixel < 16 ? static_cast<std::uint16_t>(1u << BitsPerPixel) : 0;
  if (BitsPerPixel > 8) PaletteCount = 0;

  if (BitsPerPixel <= 8 && PaletteCount <= 16) {
    if (version == 3 && BitsPerPixel == 1) {
      PcxPalette[0] = {0, 0, 0};
      PcxPalette[1] = {255, 255, 255};
    } else if (version == 3) {
      std::copy_n(PcxStockPalette.begin(), PaletteCount, PcxPalette.begin());
    } else {
      for (std::size_t i = 0; i < PaletteCount; ++i)
        PcxPalette[i] = {Header[16 + 3 * i], Header[17 + 3 * i], Header[18 + 3 * i]};
    }
  }

  // NPlanes may be anything up to 255, so the pair is compared as a pair.
  const int layout = BitsPerPixel * 256 + NPlanes;
  switch (layout) {
    case 1 * 256 + 1:
    case 4 * 256 + 1:
    case 4 * 256 + 4:
    case 8 * 256 + 1:
    case 24 * 256 + 1:
    case 24 * 256 + 3: break;
    default: return Fail(PcxOutcome::Unsupported);
  }
  return true;
}

bool TPCX::ReadTrailingPalette() {
  if (BitsPerPixel != 8 || Stream.Size <= kTrailingPaletteSize) return true;
  Stream.Position = Stream.Size - kTrailingPaletteSize;
  std::uint8_t marker = 0;
  if (!ReadByte(marker)) return Fail(PcxOutcome::PaletteShort);
  if (marker != 12) return true;
  if (Stream.Size - Stream.Position < 768) return Fail(PcxOutcome::PaletteShort);
  const std::uint8_t* p = Stream.Data + Stream.Position;
  for (std::size_t i = 0; i < 256; ++i) PcxPalette[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  Stream.Position += 768;
  return true;
}

bool TPCX::AllocateDib() {
  // Everything is checked before anything is allocated, in 64 bits.
  if (Width <= 0 || Height <= 0 || BytesPerLine <= 0) return Fail(PcxOutcome::NoPicture);
  if (OverPixelLimit()) return Fail(PcxOutcome::OverPixelLimit);
  const std::uint64_t data = Stream.Size - kHeaderSize;
  const std::uint64_t decoded =
      static_cast<std::uint64_t>(Height) * NPlanes * static_cast<std::uint64_t>(BytesPerLine);
  // The decode would run out of data: fail now, without the allocation.
  if (decoded > MostDecodedBytes(data)) return Fail(PcxOutcome::BeyondData);
  const std::uint64_t stride = ((static_cast<std::uint64_t>(Width) * BitsPerPixel + 31) & ~31ull) / 8;
  const std::uint64_t pixels = stride * static_cast<std::uint64_t>(Height);
  // When the lines cover the picture's width, the rows are at most four times
  // the decoded bytes; only a header with lines far shorter than its rows asks
  // for more, and a few bytes of such a file could ask for gigabytes of zeros.
  if (pixels > 4 * MostDecodedBytes(data)) return Fail(PcxOutcome::BeyondData);
  const std::uint64_t size = pixels + kInfoHeaderSize + 4ull * PaletteCount;
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    return Fail(PcxOutcome::OutOfMemory);
  RowStride = static_cast<std::int32_t>(stride);
  DibSize = static_cast<std::int32_t>(size);
  try {
    // Value-initialised: the rows are cleared, so bytes a short line does not
    // reach are zero rather than whatever the memory held.
    block_.reserve(static_cast<std::size_t>(DibSize));
    PreferHugePages(block_.data(), block_.capacity());
    block_.assign(static_cast<std::size_t>(DibSize), 0);
  } catch (const std::bad_alloc&) {
    return Fail(PcxOutcome::OutOfMemory);
  }
  DibInfo = block_.data();
  Bits = DibInfo + kInfoHeaderSize + 4u * PaletteCount;

  PutDword(DibInfo + 0, kInfoHeaderSize);
  PutDword(DibInfo + 4, static_cast<std::uint32_t>(Width));
  PutDword(DibInfo + 8, static_cast<std::uint32_t>(Height));
  DibInfo[12] = 1;  // planes
  DibInfo[14] = BitsPerPixel;
  PutDword(DibInfo + 20, static_cast<std::uint32_t>(pixels));
  std::uint8_t* table = DibInfo + kInfoHeaderSize;
  for (std::size_t i = 0; i < PaletteCount; ++i) {
    table[4 * i + 0] = PcxPalette[i].Blue;
    table[4 * i + 1] = PcxPalette[i].Green;
    table[4 * i + 2] = PcxPalette[i].Red;
  }
  return true;
}

// --- The unpacks: one decoded scan line into its bitmap row, per layout -----

void PcxUnpackBytes(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape) {
  std::memcpy(row, line, std::min(shape.RowBytes, shape.BytesPerLine));
}

namespace {

// For each byte of a plane, its eight bits (most significant first) spread
// over the four bitmap bytes of those eight 4-bit pixels, as bit 0 of each
// nibble, the first pixel in the high half: byte k of the word is byte k.
constexpr std::array<std::uint32_t, 256> MakeSpread() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t v = 0; v < 256; ++v) {
    std::uint32_t s = 0;
    for (std::uint32_t k = 0; k < 8; ++k)
      if (v & (0x80u >> k)) s |= 1u << ((k / 2) * 8 + ((k & 1) ? 0 : 4));
    t[v] = s;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> kSpread = MakeSpread();

// The low `bytes` bytes of v, the lowest first.
void PutLowBytes(std::uint8_t* p, std::uint32_t v, std::uint32_t bytes) {
  for (std::uint32_t k = 0; k < bytes; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace

void PcxUnpackPlanes4(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape) {
  const std::uint32_t bpl = shape.BytesPerLine;
  const std::uint8_t* p0 = line;
  const std::uint8_t* p1 = line + bpl;
  const std::uint8_t* p2 = line + 2 * bpl;
  const std::uint8_t* p3 = line + 3 * bpl;
  // Byte x of each plane holds pixels 8x to 8x + 7: four bitmap bytes.
  const std::uint32_t groups = std::min<std::uint32_t>(bpl, (shape.Width + 7) / 8);
  const std::uint32_t whole = std::min<std::uint32_t>(groups, shape.Width / 8);
  auto pixels = [&](std::uint32_t x) {
    return kSpread[p0[x]] | kSpread[p1[x]] << 1 | kSpread[p2[x]] << 2 | kSpread[p3[x]] << 3;
  };
  for (std::uint32_t x = 0; x < whole; ++x) {
    const std::uint32_t v = pixels(x);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(row + 4 * x, &v, 4);
    } else {
      PutLowBytes(row + 4 * x, v, 4);
    }
  }
  if (whole < groups) {  // the last byte's pixels past Width are dropped
    const std::uint32_t left = shape.Width - 8 * whole;  // 1 to 7
    const std::uint32_t keep = kSpread[(0xFF00u >> left) & 0xFF] * 0xF;  // their nibbles
    PutLowBytes(row + 4 * whole, pixels(whole) & keep, (left + 1) / 2);
  }
}

namespace {

void InterleaveBgr(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, std::uint8_t* row,
                   std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t x = from; x < to; ++x) {
    row[3 * x + 0] = blue[x];
    row[3 * x + 1] = green[x];
    row[3 * x + 2] = red[x];
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELMORA_PCX_SSSE3 1
// Sixteen pixels a step: each of the three 16-byte outputs gathers its bytes
// from the three planes with one byte shuffle each. Returns the pixels done.
__attribute__((target("ssse3"))) std::uint32_t InterleaveBgrSsse3(const std::uint8_t* red, const std::uint8_t* green,
                                                                  const std::uint8_t* blue, std::uint8_t* row,
                                                                  std::uint32_t n) {
  // Output byte 16k + i is channel (16k + i) % 3 (blue, green, red) of pixel
  // (16k + i) / 3; every other lane of a plane's shuffle is zeroed (0x80).
  alignas(16) static constexpr auto kPick = [] {
    std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> pick{};
    for (int k = 0; k < 3; ++k)
      for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 16; ++i)
          pick[k][channel][i] = (16 * k + i) % 3 == channel ? static_cast<std::uint8_t>((16 * k + i) / 3) : 0x80;
    return pick;
  }();
  std::uint32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i planes[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x))};
    for (int k = 0; k < 3; ++k) {
      __m128i out = _mm_setzero_si128();
      for (int channel = 0; channel < 3; ++channel)
        out = _mm_or_si128(out, _mm_shuffle_epi8(planes[channel], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                                         kPick[k][channel].data()))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x + 16 * k), out);
    }
  }
  return x;
}
// Run during static initialisation, before the run-time's own CPU check.
const bool kHaveSsse3 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

}  // namespace

void PcxUnpackPlanes24(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape) {
  const std::uint8_t* red = line;
  const std::uint8_t* green = line + shape.BytesPerLine;
  const std::uint8_t* blue = line + 2 * shape.BytesPerLine;
  const std::uint32_t n = std::min(shape.Width, shape.BytesPerLine);
  std::uint32_t done = 0;
#ifdef VELMORA_PCX_SSSE3
  if (kHaveSsse3) done = InterleaveBgrSsse3(red, green, blue, row, n);
#endif
  InterleaveBgr(red, green, blue, row, done, n);
}

// --- Decoding ----------------------------------------------------------------

bool TPCX::DecodeImage() {
  Stream.Position = kHeaderSize;
  if (NPlanes == 4) return DecodePlanes4();
  if (NPlanes == 3) return DecodePlanes24();
  return DecodeBytes();
}

bool TPCX::DecodeBytes() { return DecodeLines(PcxUnpackBytes); }
bool TPCX::DecodePlanes4() { return DecodeLines(PcxUnpackPlanes4); }
bool TPCX::DecodePlanes24() { return DecodeLines(PcxUnpackPlanes24); }

bool TPCX::DecodeLines(PcxUnpack unpack) {
  const std::uint32_t bytesPerLine = static_cast<std::uint32_t>(BytesPerLine);
  const std::uint32_t width = static_cast<std::uint32_t>(Width);
  const PcxLineShape shape{bytesPerLine, width,
                           static_cast<std::uint32_t>((static_cast<std::uint64_t>(width) * BitsPerPixel + 7) / 8)};
  // At most 4 planes of 65535 bytes: the line buffer is small whatever the header says.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(NPlanes) * bytesPerLine);
  RunLengthReader reader(Stream.Data + Stream.Position, Stream.Data + Stream.Size);
  bool complete = true;
  for (std::int32_t r = Height - 1; r >= 0 && complete; --r) {
    complete = reader.ReadLine(line.data(), static_cast<std::uint32_t>(line.size()));
    if (complete) unpack(line.data(), Bits + static_cast<std::size_t>(r) * RowStride, shape);
  }
  Stream.Position = static_cast<std::size_t>(reader.Position() - Stream.Data);
  return complete || Fail(PcxOutcome::DataCutShort);
}

std::vector<std::uint8_t> TPCX::CreateBitmap() {
  DibInfo = nullptr;
  Bits = nullptr;
  return std::move(block_);
}

std::vector<std::uint8_t> TPCX::Decode() {
  std::vector<std::uint8_t> result;
  if (ReadHeader() && ReadTrailingPalette() && AllocateDib() && DecodeImage()) result = CreateBitmap();
  block_ = {};
  DibInfo = nullptr;
  Bits = nullptr;
  Stream = {};
  return result;
}

std::vector<std::uint8_t> TPCX::LoadPcxBitmap(const std::uint8_t* data, std::size_t size) {
  DibInfo = nullptr;
  Bits = nullptr;
  Status = 0;
  Outcome = PcxOutcome::Good;
  HeaderFields = {};
  Stream = {data, data ? size : 0, 0};
  return Decode();
}

bool TPCX::LoadPcxHeader(const std::string& fileName) {
  DibInfo = nullptr;
  Bits = nullptr;
  Status = 0;
  Outcome = PcxOutcome::Good;
  HeaderFields = {};
  const FileKind kind = fileName.empty() ? FileKind::Missing : KindOf(fileName);
  if (kind == FileKind::Missing || kind == FileKind::Folder) return Fail(PcxOutcome::FileMissing);
  std::uint8_t head[kHeaderSize];
  std::size_t length = 0;
  try {
    ByteFile file(fileName, ByteFile::Mode::Read);
    length = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kHeaderSize));
    file.Read(head, length);
    file.Close();
  } catch (const EInOutError& e) {
    throw EInOutError(e.ErrorCode, "Cannot open file " + fileName);
  }
  Stream = {head, length, 0};
  const bool good = ReadHeader();
  Stream = {};
  return good;
}

bool TPCX::OverPixelLimit() const {
  return MaxPixels && Width > 0 && Height > 0 &&
         static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height) > MaxPixels;
}

std::vector<std::uint8_t> TPCX::LoadPcxBitmap(const std::string& fileName) {
  // A picture over the caller's limit is refused on its header alone: the
  // file, which may be tens of megabytes, is never read.
  if (MaxPixels && LoadPcxHeader(fileName) && OverPixelLimit()) {
    Fail(PcxOutcome::OverPixelLimit);
    return {};
  }
  DibInfo = nullptr;
  Bits = nullptr;
  Outcome = PcxOutcome::Good;
  HeaderFields = {};
  const FileKind kind = fileName.empty() ? FileKind::Missing : KindOf(fileName);
  if (kind == FileKind::Missing || kind == FileKind::Folder) {
    Fail(PcxOutcome::FileMissing);
    return {};
  }
  Status = 2;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const EInOutError& e) {
    throw EInOutError(e.ErrorCode, "Cannot open file " + fileName);
  } catch (const std::bad_alloc&) {
    throw EInOutError(ioNotEnoughMemory, "Cannot open file " + fileName);
  }
  Status = 0;
  return LoadPcxBitmap(bytes.data(), bytes.size());
}
