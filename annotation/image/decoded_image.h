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

// The most bytes the pixels of a decode on this thread may take; negative for no limit beyond the decoder
// limits. A file of a few hundred bytes can declare a picture of a gigabyte, and only the caller knows how much
// memory it can spare, so it sets this for one decode through DecodeBudget.
inline thread_local int64_t decode_budget_bytes = -1;

class DecodeBudget {
 public:
  explicit DecodeBudget(int64_t max_pixel_bytes) : previous_(decode_budget_bytes) {
    decode_budget_bytes = max_pixel_bytes;
  }
  ~DecodeBudget() { decode_budget_bytes = previous_; }
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

 private:
  int64_t previous_;
};

// A zero-filled image of the given size, or nothing when the size is outside the decoder limits or the
// decode budget; checked before the pixels are allocated. Nothing too when memory runs out.
inline std::optional<DecodedImage> allocate_decoded_image(int64_t width, int64_t height) {
  if (!image_size_allowed(width, height)) return std::nullopt;
  if (decode_budget_bytes >= 0 && width * height * 4 > decode_budget_bytes) return std::nullopt;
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
