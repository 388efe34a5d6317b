// libpng reports errors by longjmp: the functions that call into it keep no objects with destructors
// alive across the calls, and allocate every buffer before the first call.
#include "annotation/image/png_codec.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

namespace vantle::annotation {
namespace {

void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    output->insert(output->end(), data, data + length);
  } catch (...) {
    appended = false;
  }
  if (!appended) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

struct PngSource {
  const uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
  bool opaque;
};

bool write_png(png_structp png, png_infop info, const PngSource& source, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(source.width), static_cast<png_uint_32>(source.height), 8,
               source.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int32_t y = 0; y < source.height; ++y) {
    const uint8_t* pixels = source.pixels + int64_t{y} * source.stride;
    if (source.opaque)
      unpremultiply_row_to_rgb(pixels, source.width, row);
    else
      unpremultiply_row_to_rgba(pixels, source.width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

struct PngReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void read_from_memory(png_structp png, png_bytep target, png_size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->position) png_error(png, "truncated");
  std::memcpy(target, reader->data + reader->position, length);
  reader->position += length;
}

// Reads up to the pixels and sets the transforms that turn any PNG into straight BGRA, 8 bits a
// channel, without gamma or colour-space conversion.
bool read_png_header(png_structp png, png_infop info, PngReader& reader, int64_t& width, int64_t& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &reader, read_from_memory);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  const png_byte color_type = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!(color_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == static_cast<png_size_t>(width) * 4;
}

bool point_rows(DecodedImage& image, std::vector<png_bytep>& rows) {
  try {
    rows.resize(static_cast<size_t>(image.height));
  } catch (...) {
    return false;
  }
  for (int32_t y = 0; y < image.height; ++y) rows[static_cast<size_t>(y)] = image.pixels.data() + int64_t{y} * image.width * 4;
  return true;
}

// A file that ends or is damaged anywhere up to its end chunk fails, rather than showing a partial image.
bool read_png_rows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> encode_png_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                     int32_t stride) {
  if (!bgra_geometry_valid(pixels, width, height, stride)) return std::nullopt;
  const PngSource source{pixels, width, height, stride, bgra_is_opaque(pixels, width, height, stride)};
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  std::vector<uint8_t> output;
  output.reserve(static_cast<size_t>(int64_t{width} * height));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &output, append_to_vector, flush_nothing);
    written = write_png(png, info, source, row.data());
  }
  png_destroy_write_struct(&png, &info);
  if (!written) return std::nullopt;
  return output;
}

std::optional<DecodedImage> decode_png(const uint8_t* data, size_t size) {
  PngReader reader{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::optional<DecodedImage> decoded;
  std::vector<png_bytep> rows;
  int64_t width = 0;
  int64_t height = 0;
  if (info != nullptr && read_png_header(png, info, reader, width, height)) {
    decoded = allocate_decoded_image(width, height);
    if (decoded && !point_rows(*decoded, rows)) decoded.reset();
    if (decoded && !read_png_rows(png, info, rows.data())) decoded.reset();
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) return std::nullopt;
  for (png_bytep row : rows) premultiply_bgra_row(row, decoded->width);
  return decoded;
}

}  // namespace vantle::annotation
