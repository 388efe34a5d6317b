// The largest raster the renderer makes or reads: the same 32767-pixel side limit as its Cairo surfaces.
// Sizes are checked in 64 bits before anything is allocated, so a huge or negative size is refused, not wrapped.
#pragma once

#include <cstdint>

namespace vantle::annotation {

inline constexpr std::int64_t kMaxRasterSide = 32767;

// True when a width × height raster may be made: both sides from 1 to kMaxRasterSide.
constexpr bool raster_size_ok(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxRasterSide && height <= kMaxRasterSide;
}

// True when `row_bytes` holds at least `width` pixels of `bytes_per_pixel` bytes.
constexpr bool row_bytes_ok(std::int64_t row_bytes, std::int64_t width, std::int64_t bytes_per_pixel) {
  return row_bytes >= width * bytes_per_pixel;
}

}  // namespace vantle::annotation
