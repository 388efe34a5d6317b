// TurboJPEG encoder and decoder with the engine's settings.
#include "annotation/image/jpeg_codec.h"

#include <cstring>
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

constexpr int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// True when an APP14 segment naming "Adobe" comes before the first scan. Such files (nearly every CMYK JPEG
// there is) store their ink inverted: 255 is no ink, 0 full ink.
bool has_adobe_marker(const uint8_t* data, size_t size) {
  size_t at = 2;  // past the start-of-image marker
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // the first scan, or the end, comes first
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    const size_t length = (size_t{data[at + 2]} << 8) | data[at + 3];
    if (length < 2) return false;
    constexpr char kAdobe[] = "Adobe";
    if (marker == 0xEE && length >= 2 + 5 && at + 4 + 5 <= size && std::memcmp(data + at + 4, kAdobe, 5) == 0)
      return true;
    at += 2 + length;
  }
  return false;
}

uint8_t ink_product(uint32_t first, uint32_t second) { return static_cast<uint8_t>((first * second + 127) / 255); }

// CMYK pixels, as TurboJPEG gives them, to opaque BGRA in place. Without a colour profile the plain
// conversion is used: each colour is what its ink and the black ink leave of white.
void cmyk_to_bgra(uint8_t* pixels, size_t count, bool inverted) {
  for (uint8_t* pixel = pixels; pixel < pixels + count * 4; pixel += 4) {
    // Kept as the inverted form: what of white each ink leaves.
    uint32_t cyan = pixel[0];
    uint32_t magenta = pixel[1];
    uint32_t yellow = pixel[2];
    uint32_t black = pixel[3];
    if (!inverted) {
      cyan = 255 - cyan;
      magenta = 255 - magenta;
      yellow = 255 - yellow;
      black = 255 - black;
    }
    pixel[0] = ink_product(yellow, black);
    pixel[1] = ink_product(magenta, black);
    pixel[2] = ink_product(cyan, black);
    pixel[3] = 255;
  }
}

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
  // TurboJPEG gives a CMYK or YCCK file only as CMYK; the conversion to colours is ours.
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), decoded->pixels.data(), width,
                    width * 4, height, cmyk ? TJPF_CMYK : TJPF_BGRA, kDecodeFlags) != 0)
    return std::nullopt;
  if (cmyk) cmyk_to_bgra(decoded->pixels.data(), decoded->pixels.size() / 4, has_adobe_marker(data, size));
  return decoded;
}

}  // namespace vantle::annotation
