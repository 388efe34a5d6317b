// PNG through libpng: encoding premultiplied BGRA into PNG bytes and decoding PNG bytes into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

// All five row filters, zlib level 6, no text chunks; an opaque image is written without alpha. Rows are
// encoded in bands side by side (png_band_encoder.h).
std::optional<std::vector<uint8_t>> encode_png_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                     int32_t stride);

std::optional<DecodedImage> decode_png(const uint8_t* data, size_t size);

// The image reduced by BoxReducer::factor_for(…, side), each row folded in as it is decoded: the full-size
// pixels are never held, an interlaced file's passes included (but at factor 1, where the result is the full
// picture, or beyond InterlacedBoxReducer::kMaxFactor).
std::optional<DecodedImage> decode_png_reduced(const uint8_t* data, size_t size, int32_t side);

}  // namespace vantle::annotation
