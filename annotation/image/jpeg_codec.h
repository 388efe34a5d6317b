// JPEG through TurboJPEG: encoding premultiplied BGRA (alpha dropped) and decoding into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

// Quality limited to 1…100, chroma subsampling 4:2:0, no metadata. Translucent pixels are written
// with their straight colours; the alpha channel itself is not kept.
std::optional<std::vector<uint8_t>> encode_jpeg_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                      int32_t stride, int32_t quality);

// Any warning of the decoder (a truncated or damaged file) fails the decode, so a partly grey image
// is never reported as a success. A CMYK or YCCK file is converted to colours without a profile, its ink read
// as inverted when it carries an Adobe marker (as nearly all do) and as stored otherwise.
std::optional<DecodedImage> decode_jpeg(const uint8_t* data, size_t size);

}  // namespace vantle::annotation
