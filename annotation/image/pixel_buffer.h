// The engine's pixel buffers: premultiplied BGRA rows. Checks of their geometry and the conversions
// between premultiplied and straight alpha that every codec needs at its edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantle::annotation {

// Decoded images larger than this are refused before anything is allocated for them.
inline constexpr int64_t kMaxImageSide = 32767;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// True when a width × height image is within the decoder limits (both sides positive).
bool image_size_allowed(int64_t width, int64_t height);

// True when pixels is non-null, both sides are positive and stride holds at least 4 × width bytes.
bool bgra_geometry_valid(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);

// Byte count of height rows of stride bytes, in 64 bits.
inline int64_t bgra_byte_count(int32_t height, int32_t stride) { return int64_t{height} * stride; }

// True when every alpha byte is 255.
bool bgra_is_opaque(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);

// One premultiplied channel value back to straight alpha, and the other way round (both rounded),
// so that straight → premultiplied → straight keeps every premultiplied value.
inline uint8_t unpremultiply_channel(uint8_t value, uint8_t alpha) {
  if (alpha == 0) return 0;
  const uint32_t straight = (uint32_t{value} * 255 + alpha / 2) / alpha;
  return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

inline uint8_t premultiply_channel(uint8_t value, uint8_t alpha) {
  const uint32_t product = uint32_t{value} * alpha + 128;
  return static_cast<uint8_t>((product + (product >> 8)) >> 8);
}

// Premultiplied BGRA row → straight RGBA (4 bytes a pixel) or RGB (3 bytes a pixel).
void unpremultiply_row_to_rgba(const uint8_t* bgra, int32_t width, uint8_t* rgba);
void unpremultiply_row_to_rgb(const uint8_t* bgra, int32_t width, uint8_t* rgb);

// Straight BGRA → premultiplied BGRA, in place.
void premultiply_bgra_row(uint8_t* bgra, int32_t width);

// Straight RGBA row → premultiplied BGRA row.
void premultiply_rgba_row_to_bgra(const uint8_t* rgba, int32_t width, uint8_t* bgra);

// A packed (stride 4 × width) straight-alpha BGRA copy of premultiplied pixels.
std::vector<uint8_t> unpremultiplied_bgra_copy(const uint8_t* pixels, int32_t width, int32_t height,
                                                int32_t stride);

// One 0xAARRGGBB colour word as a premultiplied BGRA pixel in native byte order (Cairo's ARGB32 word).
uint32_t premultiplied_pixel(uint32_t argb);

}  // namespace vantle::annotation
