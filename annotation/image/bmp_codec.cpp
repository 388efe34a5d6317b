// BMP decoding: a header check of our own, then stb_image for the pixels.
#include "annotation/image/bmp_codec.h"

#include <cstdlib>
#include <memory>

#include <stb_image.h>

namespace vantle::annotation {
namespace {

uint32_t read_u16(const uint8_t* bytes) { return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8); }
uint32_t read_u32(const uint8_t* bytes) { return read_u16(bytes) | (read_u16(bytes + 2) << 16); }

struct BmpHeader {
  int64_t width = 0;
  int64_t height = 0;  // rows, whichever order they are stored in
  int64_t needed = 0;  // bytes the uncompressed pixel data ends at; 0 when compressed
};

// The size from the header, read here because stb_image reports a top-down file's height as
// negative; nothing when the header is cut short or names no pixels.
std::optional<BmpHeader> read_bmp_header(const uint8_t* data, size_t size) {
  constexpr size_t kFileHeader = 14;
  if (size < kFileHeader + 4) return std::nullopt;
  const int64_t offset = read_u32(data + 10);
  const uint32_t header = read_u32(data + 14);
  int64_t width = 0;
  int64_t height = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  if (header == 12) {
    if (size < kFileHeader + 12) return std::nullopt;
    width = read_u16(data + 18);
    height = read_u16(data + 20);
    bits = read_u16(data + 24);
  } else {
    if (size < kFileHeader + 20) return std::nullopt;
    width = static_cast<int32_t>(read_u32(data + 18));
    height = static_cast<int32_t>(read_u32(data + 22));
    bits = read_u16(data + 28);
    compression = read_u32(data + 30);
  }
  constexpr uint32_t kRgb = 0;
  constexpr uint32_t kBitFields = 3;
  constexpr uint32_t kAlphaBitFields = 6;
  if (width <= 0 || height == 0 || bits == 0 || bits > 32) return std::nullopt;
  BmpHeader result{width, height < 0 ? -height : height, 0};
  if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields)
    result.needed = offset + (width * bits + 31) / 32 * 4 * result.height;
  return result;
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<DecodedImage> decode_bmp(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFFu) return std::nullopt;
  const std::optional<BmpHeader> header = read_bmp_header(data, size);
  if (!header || header->needed > static_cast<int64_t>(size)) return std::nullopt;
  std::optional<DecodedImage> decoded = allocate_decoded_image(header->width, header->height);
  if (!decoded) return std::nullopt;
  const int length = static_cast<int>(size);
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!rgba || width != decoded->width || height != decoded->height) return std::nullopt;
  const int64_t row_bytes = int64_t{width} * 4;
  for (int32_t y = 0; y < height; ++y)
    premultiply_rgba_row_to_bgra(rgba.get() + row_bytes * y, width, decoded->pixels.data() + row_bytes * y);
  return decoded;
}

}  // namespace vantle::annotation
