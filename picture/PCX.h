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
  Unsupported,       // Status 3: a layout other than the six decoded here
};

// One line of text for an outcome, e.g. "scan-line data cut short".
const char* PcxOutcomeText(PcxOutcome outcome);
// The meaning of a Status value, e.g. "layout not supported".
const char* PcxStatusText(std::uint8_t status);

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

  // Kept from the header for reports (velmora-cli pcx-info).
  std::uint8_t Version = 0;
  std::uint8_t BitsPerPlane = 0;
  std::uint16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  PcxOutcome Outcome = PcxOutcome::Good;

  bool ReadHeader();
  bool ReadTrailingPalette();
  bool AllocateDib();
  bool DecodeImage();
  bool DecodeBytes();
  bool DecodePlanes4();
  bool DecodePlanes24();
  std::vector<std::uint8_t> CreateBitmap();
  // One byte from Stream; Status 1 when none is left.
  bool ReadByte(std::uint8_t& value);

 private:
  bool Fail(PcxOutcome outcome);
  std::vector<std::uint8_t> Decode();
  std::vector<std::uint8_t> block_;
};
