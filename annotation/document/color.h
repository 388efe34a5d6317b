// The colour of a shape: straight (not premultiplied) RGBA, one byte a channel.
// Shapes and the tool style also carry it as a 32-bit word with red in the lowest byte.
#pragma once

#include <cstdint>

namespace vantle::annotation {

struct RgbaColor {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  // The little-endian word: red lowest, alpha highest.
  static constexpr RgbaColor from_word(uint32_t word) {
    return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF),
            static_cast<uint8_t>((word >> 16) & 0xFF), static_cast<uint8_t>((word >> 24) & 0xFF)};
  }
  constexpr uint32_t to_word() const {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
  }

  friend constexpr bool operator==(const RgbaColor&, const RgbaColor&) = default;
};

}  // namespace vantle::annotation
