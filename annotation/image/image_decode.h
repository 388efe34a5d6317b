// Decoding PNG, JPEG, WebP (first frame), GIF (first frame) and BMP files or bytes into packed
// premultiplied BGRA pixels. The format is recognised from the bytes, not from a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

// Files larger than this are not read.
inline constexpr int64_t kMaxEncodedImageBytes = int64_t{1} << 31;

// The pixels (stride 4 × width), with width and height stored through the out-parameters that are
// given. Nothing for an unknown format, a damaged or truncated file, or an image over 32767 pixels
// a side or 2^28 pixels; the out-parameters are then left alone.
std::optional<std::vector<uint8_t>> decode_image_data(const uint8_t* data, size_t size, int32_t* out_width,
                                                      int32_t* out_height);

std::optional<std::vector<uint8_t>> decode_image_file(const char* path, int32_t* out_width, int32_t* out_height);

// The same, but nothing, before its pixels are allocated, for an image whose pixels would take more than
// max_pixel_bytes bytes (4 a pixel).
std::optional<std::vector<uint8_t>> decode_image_file_within(const char* path, int64_t max_pixel_bytes,
                                                             int32_t* out_width, int32_t* out_height);
// The file's image shrunk for a preview: reduced by the largest whole factor that keeps its longer side at
// least `side` pixels, each pixel the mean of its block. A PNG is reduced while it is decoded, so a large one
// costs a fraction of its full-size memory; other formats are decoded whole first, one such decode at a time
// in the process, so that previews made side by side never hold more than one full-size picture. The same refusals as
// decode_image_file; the reduced size through the out-parameters.
std::optional<std::vector<uint8_t>> decode_image_file_reduced(const char* path, int32_t side, int32_t* out_width,
                                                              int32_t* out_height);

// What a decode within a pixel budget gives: the pixels and their size, or why there are none. A picture
// refused as too large has the size its header declares here.
struct BudgetedDecode {
  std::optional<std::vector<uint8_t>> pixels;
  DecodeStatus status = DecodeStatus::unreadable;
  int32_t width = 0;
  int32_t height = 0;
};

// The file's picture, or with side > 0 its preview as decode_image_file_reduced makes it; a picture whose
// header declares more than max_pixels pixels (negative: no limit but the decoder limits) is refused as too
// large before anything is allocated for its pixels, as is one over the decoder limits.
BudgetedDecode decode_image_file_budgeted(const char* path, int64_t max_pixels, int32_t side);
// The same for encoded bytes held in memory, at full size.
BudgetedDecode decode_image_bytes_budgeted(const void* bytes, size_t count, int64_t max_pixels);

std::optional<std::vector<uint8_t>> decode_image_bytes(const void* bytes, size_t count, int32_t* out_width,
                                                       int32_t* out_height);

}  // namespace vantle::annotation
