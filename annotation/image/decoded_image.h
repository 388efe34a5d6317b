// What every decoder produces: packed premultiplied BGRA pixels (stride 4 × width) and their size.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/pixel_buffer.h"

namespace vantle::annotation {

struct DecodedImage {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
};

// A zero-filled image of the given size, or nothing when the size is outside the decoder limits;
// checked before the pixels are allocated. Nothing too when memory runs out.
inline std::optional<DecodedImage> allocate_decoded_image(int64_t width, int64_t height) {
  if (!image_size_allowed(width, height)) return std::nullopt;
  DecodedImage image;
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  try {
    image.pixels.assign(static_cast<size_t>(width * height * 4), 0);
  } catch (...) {
    return std::nullopt;
  }
  return image;
}

}  // namespace vantle::annotation
