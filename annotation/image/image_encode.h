// Encoding premultiplied BGRA pixels to PNG, JPEG or WebP, into memory or into a file whose
// extension names the format.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/image/image_format.h"
#include "annotation/store/atomic_write.h"

namespace vantle::annotation {

// The file bytes of the image in the given format; quality applies to JPEG and lossy WebP, lossless to
// WebP. Nothing when the geometry is invalid or the encoder fails (a WebP over 16383 pixels a side).
std::optional<std::vector<uint8_t>> encode_image(const uint8_t* pixels, int32_t width, int32_t height,
                                                 int32_t stride, ImageFormat format, int32_t quality,
                                                 bool lossless);

// PNG bytes with the engine's PNG settings.
std::optional<std::vector<uint8_t>> encode_png(const uint8_t* pixels, int32_t width, int32_t height,
                                               int32_t stride);

// Encodes in the format the path's extension names and writes the file atomically as a user's file (a new file
// 0666 less the umask, a replaced one keeping its mode, a symbolic link followed): an unknown extension touches
// nothing, and a failed encode or write leaves any existing file as it was. On failure *failure (when given) says
// why; an encode that fails is `other`.
bool encode_image_file(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, const char* path,
                       int32_t quality, uint8_t lossless, WriteFailure* failure = nullptr);

}  // namespace vantle::annotation
