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
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return std::nullopt;
  std::optional<DecodedImage> decoded = allocate_decoded_image(image.width, image.height);
  if (!decoded) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&image, nullptr, decoded->pixels.data(), decoded->width * 4, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  for (int32_t y = 0; y < decoded->height; ++y)
    premultiply_bgra_row(decoded->pixels.data() + int64_t{y} * decoded->width * 4, decoded->width);
  return decoded;
}

}  // namespace vantle::annotation
