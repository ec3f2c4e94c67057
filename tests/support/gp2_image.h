// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GP2.EXE images and masks for tests. An image is a buffer of the game's size
// that begins with the "MZ" of a DOS executable and holds zeros (or a
// pattern) elsewhere, with values poked at offsets the test writes out.
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "mask/lcdinout.h"

class Gp2Image {
 public:
  // Larger than the last offset the mask or the options use (0x15D92D).
  static constexpr std::size_t kSize = 1500000;

  Gp2Image() : bytes(kSize, 0) { Sign(); }
  // Every value of `mask` at its offset, through the one mask walk.
  explicit Gp2Image(CockpitMask mask) : Gp2Image() {
    ForEachMaskValue(mask, [&](const MaskValue& v) {
      if (v.width == 1) Byte(v.offset, static_cast<std::uint8_t>(*v.value));
      else Word(v.offset, static_cast<std::uint16_t>(*v.value));
    });
  }
  // Every byte after the signature from a pattern, so that a stray write shows.
  static Gp2Image Patterned() {
    Gp2Image image;
    for (std::size_t i = 2; i < kSize; ++i) image.bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
    return image;
  }

  // No mask or option value lives in the first two bytes; a poke there is a
  // mistake in the test and would break the executable's signature.
  std::uint8_t& operator[](std::size_t offset) { return bytes.at(Writable(offset)); }
  std::uint8_t operator[](std::size_t offset) const { return bytes.at(offset); }
  void Byte(std::size_t offset, std::uint8_t value) { (*this)[offset] = value; }
  void Word(std::size_t offset, std::uint16_t value) {
    Byte(offset, static_cast<std::uint8_t>(value & 0xFF));
    Byte(offset + 1, static_cast<std::uint8_t>(value >> 8));
  }
  void Int32(std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) Byte(offset + i, static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::uint16_t WordAt(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
  }
  std::int32_t Int32At(std::size_t offset) const {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{bytes.at(offset + i)} << (8 * i);
    return static_cast<std::int32_t>(v);
  }

  std::vector<std::uint8_t> bytes;

 private:
  void Sign() {
    bytes[0] = 'M';
    bytes[1] = 'Z';
  }
  static std::size_t Writable(std::size_t offset) {
    if (offset < 2) throw std::logic_error("poke at " + std::to_string(offset) + " overwrites the MZ signature");
    return offset;
  }
};

// A mask where every value is set and different, in the ranges an import
// gives (an LCD line's DY below 8).
inline CockpitMask FilledMask(unsigned seed) {
  CockpitMask mask;
  std::mt19937 random(seed);
  ForEachMaskValue(mask, [&](const MaskValue& v) {
    *v.value = static_cast<std::int32_t>(random() % (v.width == 1 ? 256 : 65536));
  });
  for (std::size_t n = 1; n <= kLcdCount; ++n) mask.LcdPos[n].DY %= 8;
  return mask;
}

// Sets the program-wide mask for a test and puts the previous one back when
// the test ends, also when an ASSERT returns early.
class ScopedMask {
 public:
  explicit ScopedMask(const CockpitMask& start = {}) : saved_(Mask()) { Mask() = start; }
  ~ScopedMask() { Mask() = saved_; }
  ScopedMask(const ScopedMask&) = delete;
  ScopedMask& operator=(const ScopedMask&) = delete;

 private:
  CockpitMask saved_;
};
