// Block sums of the whole reduced image, filled in whatever order the passes deliver the pixels.
#include "annotation/image/interlaced_box_reducer.h"

#include <algorithm>

namespace vantle::annotation {

// Shrinks an image by averaging square blocks, for pixels that arrive in scattered order. Creation
// allocates the sums and the result, add_pixels adds each pixel to its block, and take divides the
// sums at the end. Nothing tracks which pixels have arrived, so the caller must deliver each one
// exactly once. Taking moves the result out, so it comes last and only once.
std::optional<InterlacedBoxReducer> InterlacedBoxReducer::create(int64_t width, int64_t height, int32_t factor) {
  if (factor < 2 || factor > kMaxFactor || !image_size_allowed(width, height)) return std::nullopt;
  const int64_t reduced_width = (width + factor - 1) / factor;
  const int64_t reduced_height = (height + factor - 1) / factor;
  std::optional<DecodedImage> reduced = allocate_decoded_image(reduced_width, reduced_height);
  if (!reduced) return std::nullopt;
  InterlacedBoxReducer reducer;
  reducer.width_ = static_cast<int32_t>(width);
  reducer.height_ = static_cast<int32_t>(height);
  reducer.factor_ = factor;
  reducer.reduced_ = std::move(*reduced);
  try {
    // At the largest factor, 4096, a block holds 16777216 pixels, and 255 times that is
    // 4278190080, which still fits a 32-bit sum.
    reducer.sums_.assign(static_cast<size_t>(reduced_width * reduced_height * 4), 0);
  } catch (...) {
    return std::nullopt;
  }
  return reducer;
}

void InterlacedBoxReducer::add_pixels(const uint8_t* pixels, int32_t y, int32_t first, int32_t step, int32_t count) {
  if (y < 0 || y >= height_ || first < 0 || step < 1) return;
  uint32_t* row = sums_.data() + int64_t{y / factor_} * reduced_.width * 4;
  // Kept in 64 bits so that adding step can't overflow past the last column.
  int64_t x = first;
  for (int32_t index = 0; index < count && x < width_; ++index, x += step) {
    const uint8_t* pixel = pixels + int64_t{index} * 4;
    // The division comes first to find the block, then 4 skips its channels: with factor 4, column
    // 5 is in block 1, at entry 4.
    uint32_t* sum = row + x / factor_ * 4;
    sum[0] += pixel[0];
    sum[1] += pixel[1];
    sum[2] += pixel[2];
    sum[3] += pixel[3];
  }
}

DecodedImage InterlacedBoxReducer::take() {
  for (int32_t row = 0; row < reduced_.height; ++row) {
    // The last blocks may be cut short: a height of 10 with factor 4 gives rows of 4, 4 and 2, and
    // dividing by 16 there would darken the edge.
    const int32_t block_height = std::min(factor_, height_ - row * factor_);
    for (int32_t column = 0; column < reduced_.width; ++column) {
      const int32_t block_width = std::min(factor_, width_ - column * factor_);
      const uint64_t count = uint64_t(block_width) * uint64_t(block_height);
      const int64_t at = (int64_t{row} * reduced_.width + column) * 4;
      // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3.
      for (int channel = 0; channel < 4; ++channel)
        reduced_.pixels[static_cast<size_t>(at + channel)] =
            static_cast<uint8_t>((sums_[static_cast<size_t>(at + channel)] + count / 2) / count);
    }
  }
  return std::move(reduced_);
}

}  // namespace vantle::annotation
