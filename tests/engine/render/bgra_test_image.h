// A small packed BGRA image for redaction tests, painted with 0xAARRGGBB words (premultiplied as given).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantle::annotation::testing {

// Holds tightly packed rows of pixels that a test can paint and read back as colour words. The
// constructor and gradient both write through set, and at reverses its byte order, so a word
// written at a pixel reads back unchanged. Coordinates go unchecked, so callers must stay within
// width and height.
struct BgraImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;

  BgraImage(std::int32_t w, std::int32_t h, std::uint32_t argb = 0xFFFFFFFFu)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {
    fill(0, 0, w, h, argb);
  }

  std::int64_t row_bytes() const { return std::int64_t{width} * 4; }
  const std::uint8_t* data() const { return pixels.data(); }

  void set(std::int32_t x, std::int32_t y, std::uint32_t argb) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    // 0xFF102030 is stored as the bytes 30 20 10 FF, whatever the host's byte order.
    p[0] = argb & 0xFF;
    p[1] = (argb >> 8) & 0xFF;
    p[2] = (argb >> 16) & 0xFF;
    p[3] = argb >> 24;
  }

  std::uint32_t at(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    // Widening alpha before its shift keeps values of 128 and up out of an int's sign bit.
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }

  // Fills [left, right) × [top, bottom).
  void fill(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint32_t argb) {
    for (std::int32_t y = top; y < bottom; ++y) {
      for (std::int32_t x = left; x < right; ++x) set(x, y, argb);
    }
  }
};

// Blue = step·x, green = step·y, red 0, alpha 255.
inline BgraImage gradient(std::int32_t width, std::int32_t height, std::uint32_t step) {
  BgraImage image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // The products are ORed in unmasked, so step times the largest x or y must stay under 256:
      // with step 4, x = 64 gives 0x100 and spills into green.
      image.set(x, y, 0xFF000000u | ((step * std::uint32_t(y)) << 8) | (step * std::uint32_t(x)));
    }
  }
  return image;
}

}  // namespace vantle::annotation::testing
