// Geometry checks and alpha conversions of premultiplied BGRA buffers.
#include "annotation/image/pixel_buffer.h"

#include <cstring>

namespace vantle::annotation {

// Two size checks, and conversions that step through rows and trust their geometry, so the caller
// must validate it first. The row functions see one row and no stride; bgra_is_opaque and
// unpremultiplied_bgra_copy walk a whole buffer by stride. The rounding is left to the header's
// two channel functions.
bool image_size_allowed(int64_t width, int64_t height) {
  // The side limits come first, so the product stays below 2^30 and cannot overflow. A 20000 ×
  // 20000 image passes them but fails at 400000000 pixels against 268435456.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

bool bgra_geometry_valid(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  // Widened before multiplying: a width of 600000000 needs 2400000000 bytes, more than int32_t
  // holds.
  return pixels != nullptr && width > 0 && height > 0 && int64_t{stride} >= int64_t{width} * 4;
}

bool bgra_is_opaque(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + int64_t{y} * stride;
    // The AND stays 255 only while each alpha is 255, so one test a row is enough.
    uint8_t all = 255;
    for (int32_t x = 0; x < width; ++x) all &= row[4 * x + 3];
    if (all != 255) return false;
  }
  return true;
}

void unpremultiply_row_to_rgba(const uint8_t* bgra, int32_t width, uint8_t* rgba) {
  for (int32_t x = 0; x < width; ++x, bgra += 4, rgba += 4) {
    const uint8_t alpha = bgra[3];
    rgba[0] = unpremultiply_channel(bgra[2], alpha);
    rgba[1] = unpremultiply_channel(bgra[1], alpha);
    rgba[2] = unpremultiply_channel(bgra[0], alpha);
    rgba[3] = alpha;
  }
}

void unpremultiply_row_to_rgb(const uint8_t* bgra, int32_t width, uint8_t* rgb) {
  for (int32_t x = 0; x < width; ++x, bgra += 4, rgb += 3) {
    const uint8_t alpha = bgra[3];
    rgb[0] = unpremultiply_channel(bgra[2], alpha);
    rgb[1] = unpremultiply_channel(bgra[1], alpha);
    rgb[2] = unpremultiply_channel(bgra[0], alpha);
  }
}

void premultiply_bgra_row(uint8_t* bgra, int32_t width) {
  for (int32_t x = 0; x < width; ++x, bgra += 4) {
    const uint8_t alpha = bgra[3];
    // At alpha 255 premultiply_channel returns its input, so skipping changes nothing.
    if (alpha == 255) continue;
    bgra[0] = premultiply_channel(bgra[0], alpha);
    bgra[1] = premultiply_channel(bgra[1], alpha);
    bgra[2] = premultiply_channel(bgra[2], alpha);
  }
}

void premultiply_rgba_row_to_bgra(const uint8_t* rgba, int32_t width, uint8_t* bgra) {
  for (int32_t x = 0; x < width; ++x, rgba += 4, bgra += 4) {
    const uint8_t alpha = rgba[3];
    // The two rows must not overlap: bgra[0] is written before rgba[0] is read.
    bgra[0] = premultiply_channel(rgba[2], alpha);
    bgra[1] = premultiply_channel(rgba[1], alpha);
    bgra[2] = premultiply_channel(rgba[0], alpha);
    bgra[3] = alpha;
  }
}

std::vector<uint8_t> unpremultiplied_bgra_copy(const uint8_t* pixels, int32_t width, int32_t height,
                                                int32_t stride) {
  const int64_t row_bytes = int64_t{width} * 4;
  std::vector<uint8_t> copy(static_cast<size_t>(row_bytes * height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* source = pixels + int64_t{y} * stride;
    uint8_t* target = copy.data() + row_bytes * y;
    std::memcpy(target, source, static_cast<size_t>(row_bytes));
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = target + 4 * x;
      // Stops before the alpha byte, which all three divisions need unchanged.
      for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = unpremultiply_channel(pixel[channel], pixel[3]);
    }
  }
  return copy;
}

// Example: 0x80FF0000 has alpha 128, red becomes (32768 + 128) >> 8 = 128, and the result is
// 0x80800000.
uint32_t premultiplied_pixel(uint32_t argb) {
  const uint8_t alpha = static_cast<uint8_t>(argb >> 24);
  const uint32_t red = premultiply_channel(static_cast<uint8_t>(argb >> 16), alpha);
  const uint32_t green = premultiply_channel(static_cast<uint8_t>(argb >> 8), alpha);
  const uint32_t blue = premultiply_channel(static_cast<uint8_t>(argb), alpha);
  return (uint32_t{alpha} << 24) | (red << 16) | (green << 8) | blue;
}

}  // namespace vantle::annotation
