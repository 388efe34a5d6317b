// GIF through giflib: the first frame of a still or animated file, decoded into premultiplied BGRA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "annotation/image/decoded_image.h"

namespace vantle::annotation {

// The first frame on the file's logical screen; pixels outside it and the transparent colour are
// transparent. A file that ends before the frame's last row fails.
std::optional<DecodedImage> decode_gif(const uint8_t* data, size_t size);

}  // namespace vantle::annotation
