// WebP through libwebp: lossless and lossy encoding of premultiplied BGRA, and decoding of the first
// frame of a still or animated file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

// libwebp's limit of a side.
inline constexpr int32_t kMaxWebpSide = 16383;

// Lossless at quality 100, or lossy with the quality limited to 1…100. Larger than kMaxWebpSide
// a side fails.
std::optional<std::vector<uint8_t>> encode_webp_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                      int32_t stride, int32_t quality, bool lossless);

// The first frame, placed on the file's canvas (transparent around a smaller first frame).
std::optional<DecodedImage> decode_webp(const uint8_t* data, size_t size);

}  // namespace vantle::annotation
