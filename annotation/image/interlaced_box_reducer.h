// The block means of BoxReducer for pixels that arrive in the seven passes of an interlaced PNG: every pass
// touches every block row, so the sums of all the blocks are kept until the last pass. They take at most as
// much memory as the full-size pixels would (factor 2), and far less for a preview of a large picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

class InterlacedBoxReducer {
 public:
  // The largest factor whose block sums fit 32 bits.
  static constexpr int32_t kMaxFactor = 4096;

  // Nothing for a factor below 2 or above kMaxFactor, a source outside the decoder limits, or when memory runs
  // out. Every buffer is allocated here: add_pixels neither allocates nor throws, so it may run between a
  // decoder's error jumps.
  static std::optional<InterlacedBoxReducer> create(int64_t width, int64_t height, int32_t factor);

  // `count` premultiplied BGRA pixels of source row y, at columns first, first + step, first + 2 × step, …
  // Pixels outside the source are ignored.
  void add_pixels(const uint8_t* pixels, int32_t y, int32_t first, int32_t step, int32_t count);

  // The reduced image, once every source pixel was added exactly once.
  DecodedImage take();

 private:
  InterlacedBoxReducer() = default;

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t factor_ = 2;
  // Four channel sums per reduced pixel.
  std::vector<uint32_t> sums_;
  DecodedImage reduced_;
};

}  // namespace vantle::annotation
