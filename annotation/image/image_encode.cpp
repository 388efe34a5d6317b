// Dispatch to the per-format encoders and the atomic file write.
#include "annotation/image/image_encode.h"

#include "annotation/image/jpeg_codec.h"
#include "annotation/image/pixel_buffer.h"
#include "annotation/image/png_codec.h"
#include "annotation/image/webp_codec.h"

namespace vantle::annotation {

// Checks a premultiplied BGRA buffer, hands it to the encoder of the chosen format and returns the
// file bytes in memory. The PNG and file entry points both go through this dispatch, so exceptions
// from the encoders end here for them too. The file entry point picks the format from the
// extension and encodes completely before the disk is touched.
std::optional<std::vector<uint8_t>> encode_image(const uint8_t* pixels, int32_t width, int32_t height,
                                                 int32_t stride, ImageFormat format, int32_t quality,
                                                 bool lossless) {
  if (!bgra_geometry_valid(pixels, width, height, stride)) return std::nullopt;
  try {
    switch (format) {
      case ImageFormat::png:
        return encode_png_bytes(pixels, width, height, stride);
      case ImageFormat::jpeg:
        return encode_jpeg_bytes(pixels, width, height, stride, quality);
      case ImageFormat::webp:
        return encode_webp_bytes(pixels, width, height, stride, quality, lossless);
    }
  } catch (...) {
  }
  // Reached when an encoder throws or when format holds a value outside the enumerators; the
  // caller gets the same empty result as for a failed encode.
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> encode_png(const uint8_t* pixels, int32_t width, int32_t height,
                                               int32_t stride) {
  // The PNG case forwards neither quality nor lossless, so 100 and true have no effect on the
  // bytes.
  return encode_image(pixels, width, height, stride, ImageFormat::png, 100, true);
}

bool encode_image_file(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, const char* path,
                       int32_t quality, uint8_t lossless, WriteFailure* failure) {
  const WriteFailure result = [&] {
    if (!bgra_geometry_valid(pixels, width, height, stride) || path == nullptr || path[0] == '\0')
      return WriteFailure::other;
    const std::optional<ImageFormat> format = image_format_for_path(path);
    if (!format) return WriteFailure::other;
    const std::optional<std::vector<uint8_t>> bytes =
        encode_image(pixels, width, height, stride, *format, quality, lossless != 0);
    if (!bytes) return WriteFailure::other;
    return write_file_atomic(path, bytes->data(), bytes->size(), WrittenFileMode::user_file);
  }();
  // Set on success too, to none, so it never keeps a value from an earlier call.
  if (failure) *failure = result;
  return result == WriteFailure::none;
}

}  // namespace vantle::annotation
