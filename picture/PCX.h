// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PCX pictures (128-byte header, run-length encoded scan lines, optional
// 256-colour palette at the end) decoded into a bottom-up device-independent
// bitmap block: a 40-byte BITMAPINFOHEADER, PaletteCount BGRA entries, then
// Height rows of RowStride bytes, the bottom row first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PcxColour {
  std::uint8_t Red, Green, Blue;
  bool operator==(const PcxColour&) const = default;
};

// The one colour table of the program, shared by every TPCX and kept between
// loads. All zero at start; the header, the trailing palette or the stock
// palette write it, and each bitmap's colour table is built from it.
extern std::array<PcxColour, 256> PcxPalette;

// The stock default palette of the system: sixteen VGA-like colours and the
// four extra system colours. Version 3 files of 2 to 4 bits per pixel take
// their colours from its first entries.
extern const std::array<PcxColour, 20> PcxStockPalette;

// Why a load ended. Each outcome maps onto one Status value.
enum class PcxOutcome : std::uint8_t {
  Good,              // Status 0
  FileMissing,       // Status 1: no file of that name
  HeaderShort,       // Status 1: fewer than 128 bytes
  NotPcx,            // Status 1: manufacturer byte not 10
  PaletteShort,      // Status 1: trailing palette cut short
  NoPicture,         // Status 1: Xmax < Xmin, Ymax < Ymin or no bytes per line
  BeyondData,        // Status 1: the header asks for more than the data can give
  DataCutShort,      // Status 1: scan-line data ends before the last row
  OutOfMemory,       // Status 2: the bitmap block cannot be allocated
  OverPixelLimit,    // Status 2: more pixels than the caller's MaxPixels allows
  Unsupported,       // Status 3: a layout other than the six decoded here
};

// One line of text for an outcome, e.g. "scan-line data cut short".
const char* PcxOutcomeText(PcxOutcome outcome);
// The meaning of a Status value, e.g. "layout not supported".
const char* PcxStatusText(std::uint8_t status);

// The header fields as the file holds them, for reports and for callers that
// look at a picture before decoding it. Fields past the bytes the file has
// are 0.
struct PcxHeader {
  std::uint8_t Manufacturer = 0;  // 10 for PCX
  std::uint8_t Version = 0;
  std::uint8_t BitsPerPlane = 0;
  std::uint16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  std::uint8_t NPlanes = 0;
  std::uint16_t BytesPerLine = 0;
  std::size_t Length = 0;  // header bytes present, at most 128

  std::int32_t Width() const { return static_cast<std::int32_t>(Xmax) - Xmin + 1; }
  std::int32_t Height() const { return static_cast<std::int32_t>(Ymax) - Ymin + 1; }
};

// The header of the first `size` bytes of a file (only the first 128 count).
PcxHeader ParsePcxHeader(const std::uint8_t* bytes, std::size_t size);

// Reads the header of the named file through ByteFile, so a file that cannot
// be opened, or ends before Xmax (its first 10 bytes, the width every caller
// looks at first), throws EInOutError with the run-time's text.
PcxHeader ReadPcxHeader(const std::string& fileName);

// What an unpack needs to know of the picture.
struct PcxLineShape {
  std::uint32_t BytesPerLine;  // of one plane
  std::uint32_t Width;         // pixels
  std::uint32_t RowBytes;      // bytes of a bitmap row that the pixels fill, without padding
};

// The unpacks: one decoded scan line (all planes, NPlanes * BytesPerLine
// bytes) into its bitmap row. Bytes of the row that the line does not reach
// are left as they are (the decoder clears the rows first).
using PcxUnpack = void (*)(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape);
// One plane of 1, 4, 8 or 24 bits: the line's bytes are already in the
// bitmap's order (the first pixel in the high bits; colour components as they
// come), so the bytes the row's pixels fill are copied and the rest dropped.
void PcxUnpackBytes(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape);
// Four planes of 1 bit: plane p gives bit p of each pixel's colour index; two
// pixels a bitmap byte, the first in the high half; pixels past Width dropped.
void PcxUnpackPlanes4(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape);
// Three planes of 8 bits, red, green, blue: interleaved into blue, green, red
// triples; bytes past Width dropped.
void PcxUnpackPlanes24(const std::uint8_t* line, std::uint8_t* row, const PcxLineShape& shape);

// The whole file, read once, and the read position of the decoder.
struct PcxStream {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  std::size_t Position = 0;
};

class TPCX {
 public:
  // Decodes the named file. The result is the bitmap block, or empty when the
  // picture cannot be decoded (Status says why). A missing file gives Status 1;
  // a file that exists but cannot be read throws EInOutError with
  // "Cannot open file %s".
  std::vector<std::uint8_t> LoadPcxBitmap(const std::string& fileName);
  // The same decoder on a picture already in memory.
  std::vector<std::uint8_t> LoadPcxBitmap(const std::uint8_t* data, std::size_t size);
  // Reads only the first 128 bytes of the named file and runs ReadHeader on
  // them: the fields, Status and Outcome as a load leaves them after its
  // header step; nothing is decoded or allocated. A missing file gives
  // Status 1; one that cannot be read throws as LoadPcxBitmap does.
  bool LoadPcxHeader(const std::string& fileName);

  std::uint8_t NPlanes = 0;
  std::int32_t BytesPerLine = 0;
  std::int32_t RowStride = 0;
  std::int32_t DibSize = 0;
  std::uint8_t* DibInfo = nullptr;       // the block being built
  const std::uint8_t* Header = nullptr;  // the 128 header bytes while they are examined
  std::uint8_t* Bits = nullptr;          // the pixel rows inside the block
  PcxStream Stream;
  std::uint8_t Status = 0;
  std::uint8_t BitsPerPixel = 0;
  std::uint16_t PaletteCount = 0;
  std::int32_t Height = 0;
  std::int32_t Width = 0;

  // Beside the design's fields: the header as read and why the load ended,
  // for reports (velmora-cli pcx-info).
  PcxHeader HeaderFields;
  PcxOutcome Outcome = PcxOutcome::Good;
  // Set by a caller that refuses larger pictures before anything is
  // allocated (a few bytes of run-length data can claim gigabytes); 0 = none.
  // Loading a file by name then checks the header before reading the rest.
  std::uint64_t MaxPixels = 0;
  // True when the header read last claims more than MaxPixels pixels.
  bool OverPixelLimit() const;

  bool ReadHeader();
  bool ReadTrailingPalette();
  bool AllocateDib();
  bool DecodeImage();
  bool DecodeBytes();
  bool DecodePlanes4();
  bool DecodePlanes24();
  std::vector<std::uint8_t> CreateBitmap();
  // The run-length walk of every decoder: each scan line is decoded into one
  // buffer of NPlanes * BytesPerLine bytes, and `unpack` turns it into its
  // row of the bitmap, the first line into the last row in memory.
  bool DecodeLines(PcxUnpack unpack);
  // One byte from Stream; Status 1 when none is left.
  bool ReadByte(std::uint8_t& value);

 private:
  bool Fail(PcxOutcome outcome);
  std::vector<std::uint8_t> Decode();
  std::vector<std::uint8_t> block_;
};
