// The base image as the adaptive passes read it: its size, its 32-bit BGRA pixels when they can be
// read directly, and an id that stays with one surface for its life, so cached analyses know when
// the picture under them was replaced.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

namespace vantle::annotation {

struct BasePixels {
  const uint8_t* pixels = nullptr;
  int64_t row_bytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint64_t id = 0;
};

// Nothing for a null surface, a surface that is not an image in memory, or one whose pixels are not
// 32 bits in the order blue, green, red, alpha.
std::optional<BasePixels> readable_base_pixels(cairo_surface_t* base_image);

}  // namespace vantle::annotation
