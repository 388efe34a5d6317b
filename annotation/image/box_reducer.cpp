// The block means of BoxReducer, gathered one source row at a time.
#include "annotation/image/box_reducer.h"

#include <algorithm>

namespace vantle::annotation {

int32_t BoxReducer::factor_for(int64_t width, int64_t height, int32_t side) {
  const int64_t longer = std::max(width, height);
  if (side <= 0 || longer <= side) return 1;
  return static_cast<int32_t>(std::min<int64_t>(longer / side, INT32_MAX));
}

std::optional<BoxReducer> BoxReducer::create(int64_t width, int64_t height, int32_t factor) {
  if (factor < 1 || !image_size_allowed(width, height)) return std::nullopt;
  const int64_t reduced_width = (width + factor - 1) / factor;
  const int64_t reduced_height = (height + factor - 1) / factor;
  std::optional<DecodedImage> reduced = allocate_decoded_image(reduced_width, reduced_height);
  if (!reduced) return std::nullopt;
  BoxReducer reducer;
  reducer.width_ = static_cast<int32_t>(width);
  reducer.height_ = static_cast<int32_t>(height);
  reducer.factor_ = factor;
  reducer.reduced_ = std::move(*reduced);
  try {
    reducer.sums_.assign(static_cast<size_t>(reduced_width) * 4, 0);
  } catch (...) {
    return std::nullopt;
  }
  return reducer;
}

void BoxReducer::add_row(const uint8_t* row) {
  if (rows_added_ >= height_) return;
  uint64_t* sum = sums_.data();
  for (int32_t start = 0; start < width_; start += factor_, sum += 4) {
    const int32_t end = std::min(width_, start + factor_);
    for (const uint8_t* pixel = row + int64_t{start} * 4; pixel < row + int64_t{end} * 4; pixel += 4) {
      sum[0] += pixel[0];
      sum[1] += pixel[1];
      sum[2] += pixel[2];
      sum[3] += pixel[3];
    }
  }
  ++rows_added_;
  if (++rows_in_block_ == factor_ || rows_added_ == height_) emit_block_row();
}

void BoxReducer::emit_block_row() {
  uint8_t* target = reduced_.pixels.data() + int64_t{next_row_} * reduced_.width * 4;
  for (int32_t column = 0; column < reduced_.width; ++column) {
    const int32_t block_width = std::min(factor_, width_ - column * factor_);
    const uint64_t count = uint64_t(block_width) * uint64_t(rows_in_block_);
    for (int channel = 0; channel < 4; ++channel) {
      uint64_t& sum = sums_[static_cast<size_t>(column) * 4 + static_cast<size_t>(channel)];
      target[int64_t{column} * 4 + channel] = static_cast<uint8_t>((sum + count / 2) / count);
      sum = 0;
    }
  }
  ++next_row_;
  rows_in_block_ = 0;
}

std::optional<DecodedImage> box_reduce(const DecodedImage& image, int32_t factor) {
  std::optional<BoxReducer> reducer = BoxReducer::create(image.width, image.height, factor);
  if (!reducer) return std::nullopt;
  for (int32_t y = 0; y < image.height; ++y) reducer->add_row(image.pixels.data() + int64_t{y} * image.width * 4);
  return reducer->take();
}

}  // namespace vantle::annotation
