// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/Ppm.h"

#include <cctype>
#include <string>

namespace {

// Header numbers above this are refused before any arithmetic on them.
constexpr std::uint64_t kMaxHeaderNumber = 1u << 24;

class HeaderReader {
 public:
  explicit HeaderReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // Skips a comment standing at the read position, from '#' up to (not
  // past) its line end.
  void SkipComment() {
    if (at_ < bytes_.size() && bytes_[at_] == '#')
      while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
  }

  // Skips white space and comments.
  void SkipSpace() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        SkipComment();
      } else if (std::isspace(bytes_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  std::uint64_t Number(const char* what) {
    SkipSpace();
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (at_ < bytes_.size() && std::isdigit(bytes_[at_])) {
      value = value * 10 + (bytes_[at_++] - '0');
      if (value > kMaxHeaderNumber) throw EPpmError(std::string("PPM ") + what + " too large");
      ++digits;
    }
    if (digits == 0) throw EPpmError(std::string("PPM header: no ") + what);
    return value;
  }

  std::size_t at_ = 0;

 private:
  const std::vector<std::uint8_t>& bytes_;
};

}  // namespace

namespace {

struct PpmLayout {
  std::uint64_t Width, Height, Maxval;
  std::size_t Raster;  // where the samples start
};

PpmLayout ReadPpmLayout(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6')
    throw EPpmError("not a binary PPM picture (P6)");
  HeaderReader header(bytes);
  header.at_ = 2;
  const std::uint64_t width = header.Number("width");
  const std::uint64_t height = header.Number("height");
  const std::uint64_t maxval = header.Number("maxval");
  if (width == 0 || height == 0) throw EPpmError("PPM picture without pixels");
  if (maxval == 0) throw EPpmError("PPM maxval 0");
  if (maxval > 255) throw EPpmError("PPM samples of two bytes (maxval above 255) are not supported");
  // Exactly one white-space byte ends the header. A comment may sit right
  // after maxval, as anywhere in the header: netpbm then takes the line end
  // that closes it as that byte, and the raster starts after it.
  header.SkipComment();
  if (header.at_ >= bytes.size() || !std::isspace(bytes[header.at_]))
    throw EPpmError("PPM header not ended by white space");
  const std::size_t raster = header.at_ + 1;
  if (bytes.size() - raster < width * height * 3) throw EPpmError("PPM raster cut short");
  return {width, height, maxval, raster};
}

RgbPicture Finish(const PpmLayout& layout, std::vector<std::uint8_t> samples) {
  RgbPicture picture;
  picture.Width = static_cast<int>(layout.Width);
  picture.Height = static_cast<int>(layout.Height);
  picture.Pixels = std::move(samples);
  const std::uint64_t maxval = layout.Maxval;
  if (maxval != 255)
    for (std::uint8_t& sample : picture.Pixels) {
      const unsigned value = sample > maxval ? maxval : sample;
      sample = static_cast<std::uint8_t>((value * 255 + maxval / 2) / maxval);
    }
  return picture;
}

}  // namespace

RgbPicture ParsePpm(const std::vector<std::uint8_t>& bytes) {
  const PpmLayout layout = ReadPpmLayout(bytes);
  const auto raster = bytes.begin() + static_cast<std::ptrdiff_t>(layout.Raster);
  return Finish(layout, std::vector<std::uint8_t>(
                            raster, raster + static_cast<std::ptrdiff_t>(layout.Width * layout.Height * 3)));
}

RgbPicture ParsePpm(std::vector<std::uint8_t>&& bytes) {
  // The samples stay where the file was read to: a picture of tens of
  // megabytes is not copied into fresh memory.
  const PpmLayout layout = ReadPpmLayout(bytes);
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(layout.Raster));
  bytes.resize(static_cast<std::size_t>(layout.Width * layout.Height * 3));
  return Finish(layout, std::move(bytes));
}
