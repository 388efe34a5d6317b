// Resampling a premultiplied BGRA image to another size with the Mitchell–Netravali cubic
// (B = C = 1/3), widened when reducing so that every source pixel counts.
#pragma once

#include <cstdint>

namespace vantle::annotation {

// Resamples the whole source into the whole destination. False on a null pointer, a non-positive
// size, or a stride below 4 × width.
bool scale_image(const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_stride,
                 uint8_t* destination, int32_t destination_width, int32_t destination_height,
                 int32_t destination_stride);

// The Mitchell–Netravali kernel with B = C = 1/3 at distance x (zero beyond 2).
float mitchell_weight(float x);

}  // namespace vantle::annotation
