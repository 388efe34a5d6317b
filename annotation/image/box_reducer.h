// Shrinking premultiplied BGRA pixels by a whole factor while they arrive row by row: each pixel of the result
// is the mean of its factor × factor block (the blocks at the right and bottom edges may be smaller). A decoder
// feeds it rows as it makes them, so a thumbnail never needs the full-size pixels in memory at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

class BoxReducer {
 public:
  // The largest whole factor that keeps the longer side at least `side` pixels; 1 when it is no longer.
  static int32_t factor_for(int64_t width, int64_t height, int32_t side);

  // Nothing when the source or the result is outside the decoder limits, or memory runs out. Every buffer is
  // allocated here: add_row neither allocates nor throws, so it may run between a decoder's error jumps.
  static std::optional<BoxReducer> create(int64_t width, int64_t height, int32_t factor);

  // The next source row: `width` premultiplied BGRA pixels. Rows past the height are ignored.
  void add_row(const uint8_t* row);
  bool complete() const { return rows_added_ == height_; }
  // The reduced image, once every row was added.
  DecodedImage take() { return std::move(reduced_); }

 private:
  BoxReducer() = default;
  void emit_block_row();

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t factor_ = 1;
  int32_t rows_added_ = 0;
  int32_t rows_in_block_ = 0;
  int32_t next_row_ = 0;
  // Four channel sums per reduced column for the block row being gathered.
  std::vector<uint64_t> sums_;
  DecodedImage reduced_;
};

// The whole decoded image reduced by the factor.
std::optional<DecodedImage> box_reduce(const DecodedImage& image, int32_t factor);

}  // namespace vantle::annotation
