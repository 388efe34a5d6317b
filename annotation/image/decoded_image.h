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

// Why a decode gave no pixels.
enum class DecodeStatus : int32_t {
  decoded = 0,
  unreadable = 1,  // no file, not an image, or damaged or truncated
  too_large = 2,   // well formed so far, but its header declares more pixels than may be decoded
};

// The most pixels a decode on this thread may make, and whether the last decode was refused for its declared
// size. A file of a few hundred bytes can declare a picture of a gigabyte, and only the caller knows what a
// picture of its kind can be, so it sets this for one decode through DecodeBudget.
struct DecodeBudgetState {
  int64_t max_pixels = -1;  // negative: no limit beyond the decoder limits
  bool exceeded = false;
  int64_t declared_width = 0;
  int64_t declared_height = 0;
};
inline thread_local DecodeBudgetState decode_budget;

class DecodeBudget {
 public:
  explicit DecodeBudget(int64_t max_pixels) : previous_(decode_budget) { decode_budget = {max_pixels, false, 0, 0}; }
  ~DecodeBudget() { decode_budget = previous_; }
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

  // True when a decode under this budget was refused for the size its header declares.
  bool exceeded() const { return decode_budget.exceeded; }
  int64_t declared_width() const { return decode_budget.declared_width; }
  int64_t declared_height() const { return decode_budget.declared_height; }

 private:
  DecodeBudgetState previous_;
};

// True when a picture of the size a header declares may be decoded: both sides positive, within the decoder
// limits and within the decode budget. Every decoder asks this as soon as it knows the size, before it
// allocates anything for the pixels; a positive size it refuses is noted as too large.
inline bool decoded_size_allowed(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return false;
  // The decoder limits are checked first, so the product cannot overflow.
  if (image_size_allowed(width, height) &&
      (decode_budget.max_pixels < 0 || width * height <= decode_budget.max_pixels))
    return true;
  decode_budget.exceeded = true;
  decode_budget.declared_width = width;
  decode_budget.declared_height = height;
  return false;
}

// A zero-filled image of the given size, or nothing when decoded_size_allowed refuses the size (checked
// before the pixels are allocated), or when memory runs out.
inline std::optional<DecodedImage> allocate_decoded_image(int64_t width, int64_t height) {
  if (!decoded_size_allowed(width, height)) return std::nullopt;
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
