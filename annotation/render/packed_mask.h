// Reading an A8 mask surface back as packed bytes, one byte a pixel with no row padding: the
// shape shadow and text analyses draw their ink with Cairo and then work on plain arrays.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vantle::annotation {

// Flushes the width × height A8 surface and copies its rows without their stride padding.
inline std::vector<uint8_t> packed_mask(cairo_surface_t* surface, int32_t width, int32_t height) {
  cairo_surface_flush(surface);
  std::vector<uint8_t> mask(size_t(width) * size_t(height));
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(mask.data() + size_t(y) * size_t(width), data + int64_t{y} * stride, size_t(width));
  }
  return mask;
}

}  // namespace vantle::annotation
