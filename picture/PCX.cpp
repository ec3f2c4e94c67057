#include "picture/PCX.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fileio.h"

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

// Number of leading bytes below 0xC0 (literal bytes) among the first `avail`.
// Eight at a time: a byte is a run mark exactly when its top two bits are set.
inline std::size_t LiteralStretch(const std::uint8_t* in, std::size_t avail) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (n + 8 <= avail) {
      std::uint64_t w;
      std::memcpy(&w, in + n, 8);
      const std::uint64_t marks = w & (w << 1) & 0x8080808080808080ull;
      if (marks) return n + (static_cast<std::size_t>(std::countr_zero(marks)) >> 3);
      n += 8;
    }
  }
  while (n < avail && in[n] < kRunMark) ++n;
  return n;
}

// Stores a run of at most 16 (run byte 0xC0..0xD0) as 16 bytes and returns
// the position after it.
inline std::uint8_t* PutShortRun(std::uint8_t* d, std::uint8_t runByte, std::uint8_t value) {
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_set1_epi8(static_cast<char>(value)));
#else
  const std::uint64_t w = value * 0x0101010101010101ull;
  std::memcpy(d, &w, 8);
  std::memcpy(d + 8, &w, 8);
#endif
  return d + (runByte - kRunMark);
}

// Stores 64 bytes of one value: a run of up to 63 in four fixed stores.
inline void PutLongRun(std::uint8_t* d, std::uint8_t value) {
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  for (int k = 0; k < 64; k += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), v);
#else
  const std::uint64_t w = value * 0x0101010101010101ull;
  for (int k = 0; k < 64; k += 8) std::memcpy(d + k, &w, 8);
#endif
}

// The run-length walk shared by every layout. One scan line is all planes of
// one row in stream order (NPlanes * BytesPerLine bytes); runs carry on across
// plane and line ends; the first line goes into the last row in memory (the
// top of the picture). The sink places the bytes; it sees a row, a position in
// the scan line and either a run or a stretch of literal bytes.
//
// Everything the loop touches is a local: the rows are written through byte
// pointers, which may alias any member, and would force the read position
// and limits back to memory after every store.
struct RunDecoder {
  const std::uint8_t* in;
  const std::uint8_t* end;
  std::uint8_t* bits;
  std::size_t rowStride;
  std::int32_t height;
  std::uint32_t lineLength;

  template <class Sink>
  bool Run(const Sink& sinkIn) {
    const std::uint8_t* p = in;
    const bool complete = Walk(p, end, bits, rowStride, height, lineLength, Sink(sinkIn));
    in = p;
    return complete;
  }

  template <class Sink>
  static bool Walk(const std::uint8_t*& position, const std::uint8_t* const end, std::uint8_t* const bits,
                   const std::size_t rowStride, const std::int32_t height, const std::uint32_t lineLength,
                   const Sink sink) {
    const std::uint8_t* in = position;
    struct Keep {  // hands the read position back on every way out
      const std::uint8_t*& to;
      const std::uint8_t*& from;
      ~Keep() { to = from; }
    } keep{position, in};
    std::uint32_t carry = 0;  // what is left of a run that crossed a line end
    std::uint8_t carryValue = 0;
    for (std::int32_t r = height - 1; r >= 0; --r) {
      std::uint8_t* row = bits + static_cast<std::size_t>(r) * rowStride;
      std::uint32_t x = 0;
      if (carry) {
        const std::uint32_t n = std::min(carry, lineLength);
        sink.Fill(row, 0, n, carryValue);
        x = n;
        carry -= n;
      }
      while (x < lineLength) {
        if constexpr (Sink::kStraightBytes) {
          // The hot loop of single-plane pictures: while 64 bytes of the row
          // and 8 of the stream are left, one token costs one load and a few
          // fixed-size stores. Bytes stored past the token lie inside the
          // part of the row this line writes, and later tokens overwrite them.
          if (x + 64 <= sink.limit && end - in >= 8) {
            std::uint64_t w;
            std::memcpy(&w, in, 8);
            if ((w & 0xC0) != 0xC0) {
              const std::uint64_t marks = w & (w << 1) & 0x8080808080808080ull;
              std::memcpy(row + x, &w, 8);
              if (!marks) {  // eight literal bytes: a fixed step keeps the loads independent
                in += 8;
                x += 8;
                continue;
              }
              const auto n = static_cast<std::uint32_t>(std::countr_zero(marks)) >> 3;
              in += n;
              x += n;
            } else {
              // Four runs of at most 16 in a row (bytes 0, 2, 4 and 6 are all
              // 0xC0..0xD0), the usual make-up of dithered and textured areas.
              const std::uint64_t marks4 = w & 0x00FF00FF00FF00FFull;
              if (((marks4 + 0x0040004000400040ull) & 0x0100010001000100ull) == 0x0100010001000100ull &&
                  ((marks4 + 0x002F002F002F002Full) & 0x0100010001000100ull) == 0) {
                std::uint8_t* d = row + x;
                d = PutShortRun(d, in[0], in[1]);
                d = PutShortRun(d, in[2], in[3]);
                d = PutShortRun(d, in[4], in[5]);
                d = PutShortRun(d, in[6], in[7]);
                x = static_cast<std::uint32_t>(d - row);
                in += 8;
                continue;
              }
              const std::uint32_t count = static_cast<std::uint32_t>(w & 0xFF) - kRunMark;
              std::uint8_t* d = row + x;
              if (count <= 16) {
                PutShortRun(d, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8));
              } else {
                PutLongRun(d, static_cast<std::uint8_t>(w >> 8));
              }
              x += count;
              in += 2;
            }
            continue;
          }
        }
        if (in == end) return false;
        const std::uint8_t b = *in;
        if (b < kRunMark) {
          const std::size_t avail =
              std::min(static_cast<std::size_t>(end - in), static_cast<std::size_t>(lineLength - x));
          const auto n = static_cast<std::uint32_t>(LiteralStretch(in, avail));
          sink.Copy(row, x, in, n);
          in += n;
          x += n;
          continue;
        }
        if (end - in < 2) return false;
        const std::uint32_t count = b - kRunMark;
        const std::uint8_t value = in[1];
        in += 2;
        const std::uint32_t n = std::min(count, lineLength - x);
        if (n) sink.Fill(row, x, n, value);
        x += n;
        carry = count - n;
        carryValue = value;
      }
    }
    return true;
  }
};

// One plane: byte x of the line is byte x of the row, up to the bytes the
// row's pixels fill; later bytes of the line are dropped.
struct ByteSink {
  static constexpr bool kStraightBytes = std::endian::native == std::endian::little;
  std::uint32_t limit;  // bytes of the row that the line writes

  void Fill(std::uint8_t* row, std::uint32_t x, std::uint32_t n, std::uint8_t v) const {
    if (x >= limit) return;
    n = std::min(n, limit - x);
    std::uint8_t* d = row + x;
    if (n <= 16 && limit - x >= 16) {
      // Short runs are the common case; two fixed stores beat a memset call.
      // The bytes past the run are inside the line and are written later.
      const std::uint64_t w = v * 0x0101010101010101ull;
      std::memcpy(d, &w, 8);
      std::memcpy(d + 8, &w, 8);
      return;
    }
    std::memset(d, v, n);
  }
  void Copy(std::uint8_t* row, std::uint32_t x, const std::uint8_t* src, std::uint32_t n) const {
    if (x >= limit) return;
    n = std::min(n, limit - x);
    std::memcpy(row + x, src, n);
  }
};

// Splits a span of the scan line at plane ends and hands each piece, as
// (plane, x, count, source) to `put`; source is null for a run.
template <class Put>
void ForPlanePieces(std::uint32_t bytesPerLine, std::uint32_t pos, std::uint32_t n, Put put) {
  std::uint32_t plane = pos / bytesPerLine;
  std::uint32_t x = pos - plane * bytesPerLine;
  std::uint32_t done = 0;
  while (done < n) {
    const std::uint32_t piece = std::min(n - done, bytesPerLine - x);
    put(plane, x, piece, done);
    done += piece;
    ++plane;
    x = 0;
  }
}

// Three planes red, green, blue: byte x of plane p goes to byte 3x + 2 - p
// of the row (blue, green, red order), for x below Width.
struct Planes24Sink {
  static constexpr bool kStraightBytes = false;
  std::uint32_t bytesPerLine;
  std::uint32_t width;

  void Fill(std::uint8_t* row, std::uint32_t pos, std::uint32_t n, std::uint8_t v) const {
    ForPlanePieces(bytesPerLine, pos, n, [&](std::uint32_t plane, std::uint32_t x, std::uint32_t count, std::uint32_t) {
      const std::uint32_t stop = std::min(x + count, width);
      for (std::uint32_t i = x; i < stop; ++i) row[3 * i + 2 - plane] = v;
    });
  }
  void Copy(std::uint8_t* row, std::uint32_t pos, const std::uint8_t* src, std::uint32_t n) const {
    ForPlanePieces(bytesPerLine, pos, n, [&](std::uint32_t plane, std::uint32_t x, std::uint32_t count, std::uint32_t from) {
      const std::uint32_t stop = std::min(x + count, width);
      for (std::uint32_t i = x; i < stop; ++i) row[3 * i + 2 - plane] = src[from + i - x];
    });
  }
};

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

// Four planes of one bit: plane p gives bit p of each pixel's colour index.
// Pixels at or past Width are dropped. The rows start cleared.
struct Planes4Sink {
  static constexpr bool kStraightBytes = false;
  std::uint32_t bytesPerLine;
  std::uint32_t width;
  std::uint32_t rowBytes;  // (Width + 1) / 2

  void Put(std::uint8_t* row, std::uint32_t plane, std::uint32_t x, std::uint8_t v) const {
    const std::uint64_t first = 8ull * x;
    if (first >= width) return;
    const std::uint32_t pixels = static_cast<std::uint32_t>(std::min<std::uint64_t>(8, width - first));
    v = static_cast<std::uint8_t>(v & (0xFF00u >> pixels));
    const std::uint32_t s = kSpread[v] << plane;
    const std::uint32_t at = 4 * x;
    const std::uint32_t bytes = std::min<std::uint32_t>(4, rowBytes - at);
    for (std::uint32_t k = 0; k < bytes; ++k) row[at + k] |= static_cast<std::uint8_t>(s >> (8 * k));
  }
  void Fill(std::uint8_t* row, std::uint32_t pos, std::uint32_t n, std::uint8_t v) const {
    ForPlanePieces(bytesPerLine, pos, n, [&](std::uint32_t plane, std::uint32_t x, std::uint32_t count, std::uint32_t) {
      for (std::uint32_t i = 0; i < count; ++i) Put(row, plane, x + i, v);
    });
  }
  void Copy(std::uint8_t* row, std::uint32_t pos, const std::uint8_t* src, std::uint32_t n) const {
    ForPlanePieces(bytesPerLine, pos, n, [&](std::uint32_t plane, std::uint32_t x, std::uint32_t count, std::uint32_t from) {
      for (std::uint32_t i = 0; i < count; ++i) Put(row, plane, x + i, src[from + i]);
    });
  }
};

}  // namespace

bool TPCX::Fail(PcxOutcome outcome) {
  Outcome = outcome;
  switch (outcome) {
    case PcxOutcome::Good: Status = 0; break;
    case PcxOutcome::OutOfMemory: Status = 2; break;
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

  if (Header[0] != 10) return Fail(PcxOutcome::NotPcx);
  Version = Header[1];
  BitsPerPlane = Header[3];
  Xmin = Word(Header + 4);
  Ymin = Word(Header + 6);
  Xmax = Word(Header + 8);
  Ymax = Word(Header + 10);
  NPlanes = Header[65];
  BytesPerLine = Word(Header + 66);
  BitsPerPixel = static_cast<std::uint8_t>(BitsPerPlane * NPlanes);
  Width = static_cast<std::int32_t>(Xmax) - Xmin + 1;
  Height = static_cast<std::int32_t>(Ymax) - Ymin + 1;
  PaletteCount = BitsPerPixel < 16 ? static_cast<std::uint16_t>(1u << BitsPerPixel) : 0;
  if (BitsPerPixel > 8) PaletteCount = 0;

  if (BitsPerPixel <= 8 && PaletteCount <= 16) {
    if (Version == 3 && BitsPerPixel == 1) {
      PcxPalette[0] = {0, 0, 0};
      PcxPalette[1] = {255, 255, 255};
    } else if (Version == 3) {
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

bool TPCX::DecodeImage() {
  Stream.Position = kHeaderSize;
  if (NPlanes == 4) return DecodePlanes4();
  if (NPlanes == 3) return DecodePlanes24();
  return DecodeBytes();
}

namespace {
template <class Sink>
bool RunAll(TPCX& pcx, Sink& sink) {
  RunDecoder decoder{pcx.Stream.Data + pcx.Stream.Position, pcx.Stream.Data + pcx.Stream.Size,
                     pcx.Bits, static_cast<std::size_t>(pcx.RowStride), pcx.Height,
                     static_cast<std::uint32_t>(pcx.NPlanes) * static_cast<std::uint32_t>(pcx.BytesPerLine)};
  const bool complete = decoder.Run(sink);
  pcx.Stream.Position = static_cast<std::size_t>(decoder.in - pcx.Stream.Data);
  return complete;
}
}  // namespace

bool TPCX::DecodeBytes() {
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(Width) * BitsPerPixel + 7) / 8;
  ByteSink sink{static_cast<std::uint32_t>(std::min<std::uint64_t>(rowBytes, static_cast<std::uint32_t>(BytesPerLine)))};
  return RunAll(*this, sink) || Fail(PcxOutcome::DataCutShort);
}

bool TPCX::DecodePlanes24() {
  Planes24Sink sink{static_cast<std::uint32_t>(BytesPerLine), static_cast<std::uint32_t>(Width)};
  return RunAll(*this, sink) || Fail(PcxOutcome::DataCutShort);
}

bool TPCX::DecodePlanes4() {
  // The bits are or-ed in, so the rows must start at 0 (AllocateDib cleared them).
  Planes4Sink sink{static_cast<std::uint32_t>(BytesPerLine), static_cast<std::uint32_t>(Width),
                   static_cast<std::uint32_t>((static_cast<std::uint64_t>(Width) + 1) / 2)};
  return RunAll(*this, sink) || Fail(PcxOutcome::DataCutShort);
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
  Stream = {data, data ? size : 0, 0};
  return Decode();
}

std::vector<std::uint8_t> TPCX::LoadPcxBitmap(const std::string& fileName) {
  DibInfo = nullptr;
  Bits = nullptr;
  Outcome = PcxOutcome::Good;
  struct stat st {};
  if (fileName.empty() ||
      (::stat(fileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) ||
      S_ISDIR(st.st_mode)) {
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
    throw EInOutError(8, "Cannot open file " + fileName);
  }
  Status = 0;
  return LoadPcxBitmap(bytes.data(), bytes.size());
}
