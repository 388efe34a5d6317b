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
  int64_t offset = 0;  // where the pixel data starts
  uint32_t bits = 0;
  int64_t palette = 0;  // colours stb_image reads for a file of palette indices
};

constexpr int64_t kFileHeader = 14;

// How many palette colours stb_image reads, as it counts them from the pixel offset; it colours any index
// at or past that count from memory it never filled.
int64_t stb_palette_size(int64_t offset, uint32_t header) {
  return header == 12 ? (offset - kFileHeader - 24) / 3 : (offset - kFileHeader - header) / 4;
}

// The size from the header, read here because stb_image reports a top-down file's height as
// negative; nothing when the header is cut short, names no pixels, or puts them inside the headers.
std::optional<BmpHeader> read_bmp_header(const uint8_t* data, size_t size) {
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
  if (offset < kFileHeader + header) return std::nullopt;
  BmpHeader result{width, height < 0 ? -height : height, 0, offset, bits, 0};
  if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields)
    result.needed = offset + (width * bits + 31) / 32 * 4 * result.height;
  if (bits < 16) result.palette = stb_palette_size(offset, header);
  return result;
}

// True when every pixel of an uncompressed file of 1, 4 or 8 bits a pixel names a colour of the palette
// stb_image reads. Files with a shorter palette than their bits allow are valid when their pixels stay within
// it, so only the pixels themselves can tell.
bool indices_within_palette(const uint8_t* data, const BmpHeader& header) {
  if (header.palette < 1 || (header.bits != 1 && header.bits != 4 && header.bits != 8)) return false;
  if (header.palette >= (int64_t{1} << header.bits)) return true;
  const int64_t row_bytes = (header.width * header.bits + 31) / 32 * 4;
  for (int64_t y = 0; y < header.height; ++y) {
    const uint8_t* row = data + header.offset + y * row_bytes;
    for (int64_t x = 0; x < header.width; ++x) {
      const int64_t bit = x * header.bits;
      const uint32_t index = (row[bit / 8] >> (8 - header.bits - bit % 8)) & ((1u << header.bits) - 1);
      if (index >= header.palette) return false;
    }
  }
  return true;
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<DecodedImage> decode_bmp(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFFu) return std::nullopt;
  const std::optional<BmpHeader> header = read_bmp_header(data, size);
  if (!header || !decoded_size_allowed(header->width, header->height)) return std::nullopt;
  if (header->needed > static_cast<int64_t>(size)) return std::nullopt;
  // Only uncompressed files of palette indices are decoded by stb_image; others it refuses.
  if (header->bits < 16 && header->needed > 0 && !indices_within_palette(data, *header)) return std::nullopt;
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
