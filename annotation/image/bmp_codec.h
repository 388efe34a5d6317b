// BMP through stb_image, decoded into premultiplied BGRA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

// stb_image reads zeros past the end of its input, so a file shorter than its uncompressed pixel
// data declares is refused here rather than shown with a black tail.
std::optional<DecodedImage> decode_bmp(const uint8_t* data, size_t size);

}  // namespace vantle::annotation
