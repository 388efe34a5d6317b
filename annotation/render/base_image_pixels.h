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

// An id never given to any picture before (never 0).
uint64_t new_image_id();

// Gives the surface an id its caller keeps for pixels it knows to be the same (a capture drawn again by each
// export): analyses made over one such surface then serve the next. The id must be one from new_image_id and must
// never name other pixels. False, and the surface keeps an id of its own, when it already has one or the id cannot
// be attached.
bool name_image(cairo_surface_t* surface, uint64_t id);

}  // namespace vantle::annotation
