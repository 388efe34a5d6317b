// TurboJPEG encoder and decoder with the engine's settings.
#include "annotation/image/jpeg_codec.h"

#include <memory>

#include <turbojpeg.h>

#include "annotation/image/image_format.h"

namespace vantle::annotation {
namespace {

struct TurboJpegCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegCloser>;

struct TurboJpegBufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// TurboJPEG's own limit of a JPEG side.
constexpr int32_t kMaxJpegSide = 65500;

}  // namespace

std::optional<std::vector<uint8_t>> encode_jpeg_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                      int32_t stride, int32_t quality) {
  if (!bgra_geometry_valid(pixels, width, height, stride)) return std::nullopt;
  if (width > kMaxJpegSide || height > kMaxJpegSide) return std::nullopt;
  TurboJpegHandle handle(tjInitCompress());
  if (!handle) return std::nullopt;
  std::vector<uint8_t> straight;
  const uint8_t* source = pixels;
  int32_t pitch = stride;
  if (!bgra_is_opaque(pixels, width, height, stride)) {
    straight = unpremultiplied_bgra_copy(pixels, width, height, stride);
    source = straight.data();
    pitch = width * 4;
  }
  unsigned char* jpeg = nullptr;
  unsigned long jpeg_size = 0;
  const int result = tjCompress2(handle.get(), source, width, pitch, height, TJPF_BGRX, &jpeg, &jpeg_size,
                                 TJSAMP_420, jpeg_quality(quality), 0);
  std::unique_ptr<unsigned char, TurboJpegBufferFree> owned(jpeg);
  if (result != 0 || jpeg == nullptr) return std::nullopt;
  return std::vector<uint8_t>(jpeg, jpeg + jpeg_size);
}

std::optional<DecodedImage> decode_jpeg(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFul) return std::nullopt;
  TurboJpegHandle handle(tjInitDecompress());
  if (!handle) return std::nullopt;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colorspace) != 0)
    return std::nullopt;
  std::optional<DecodedImage> decoded = allocate_decoded_image(width, height);
  if (!decoded) return std::nullopt;
  if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), decoded->pixels.data(), width,
                    width * 4, height, TJPF_BGRA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
    return std::nullopt;
  return decoded;
}

}  // namespace vantle::annotation
