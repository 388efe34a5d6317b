// The file formats the engine writes, chosen by a path's extension, and their quality settings.
#pragma once

#include <cstdint>
#include <optional>

namespace vantle::annotation {

enum class ImageFormat { png, jpeg, webp };

// The format named by the end of the path, ignoring ASCII case: ".png", ".jpg", ".jpeg", ".webp".
// Any other ending (and a null path) names none.
std::optional<ImageFormat> image_format_for_path(const char* path);

// JPEG quality as the encoder receives it: the argument limited to 1…100.
int32_t jpeg_quality(int32_t quality);

// WebP quality as the encoder receives it: 100 when lossless, else the argument limited to 1…100.
float webp_quality(int32_t quality, bool lossless);

}  // namespace vantle::annotation
