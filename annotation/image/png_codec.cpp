// libpng reports errors by longjmp: the functions that call into it keep no objects with destructors
// alive across the calls, and allocate every buffer before the first call.
#include "annotation/image/png_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <thread>

#include <png.h>

#include "annotation/image/box_reducer.h"
#include "annotation/image/interlaced_box_reducer.h"
#include "annotation/image/png_band_encoder.h"

namespace vantle::annotation {
namespace {

void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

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
// channel, without gamma or colour-space conversion. A size outside the decoder limits or the decode budget
// is refused here, before libpng allocates its rows. With combine_passes false the rows of an interlaced file
// come pass by pass, each holding only that pass's pixels.
bool read_png_header(png_structp png, png_infop info, PngReader& reader, int64_t& width, int64_t& height,
                     bool combine_passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &reader, read_from_memory);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (!decoded_size_allowed(width, height)) return false;
  const png_byte color_type = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!(color_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (combine_passes) png_set_interlace_handling(png);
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

// One row at a time into the reducer, premultiplied as decode_png does; the same failure rule as read_png_rows.
bool reduce_png_rows(png_structp png, png_infop info, png_bytep row, BoxReducer& reducer, int32_t width) {
  if (setjmp(png_jmpbuf(png))) return false;
  while (!reducer.complete()) {
    png_read_row(png, row, nullptr);
    premultiply_bgra_row(row, width);
    reducer.add_row(row);
  }
  png_read_end(png, info);
  return true;
}

// The seven passes of an interlaced file, each row's pixels put where they belong in the full picture.
void reduce_png_passes(png_structp png, png_bytep row, InterlacedBoxReducer& reducer, png_uint_32 width,
                       png_uint_32 height) {
  for (int pass = 0; pass < 7; ++pass) {
    const png_uint_32 columns = PNG_PASS_COLS(width, pass);
    const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
    // libpng skips a pass with no pixels.
    if (columns == 0 || rows == 0) continue;
    for (png_uint_32 pass_row = 0; pass_row < rows; ++pass_row) {
      png_read_row(png, row, nullptr);
      premultiply_bgra_row(row, static_cast<int32_t>(columns));
      reducer.add_pixels(row, static_cast<int32_t>(PNG_ROW_FROM_PASS_ROW(pass_row, pass)),
                         static_cast<int32_t>(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass),
                         static_cast<int32_t>(columns));
    }
  }
}

// The same failure rule as read_png_rows.
bool reduce_interlaced_png_rows(png_structp png, png_infop info, png_bytep row, InterlacedBoxReducer& reducer,
                                png_uint_32 width, png_uint_32 height) {
  if (setjmp(png_jmpbuf(png))) return false;
  reduce_png_passes(png, row, reducer, width, height);
  png_read_end(png, info);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> encode_png_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                     int32_t stride) {
  const int32_t helpers = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())) - 1;
  return encode_png_in_bands(pixels, width, height, stride, helpers);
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
  if (info != nullptr && read_png_header(png, info, reader, width, height, true)) {
    decoded = allocate_decoded_image(width, height);
    if (decoded && !point_rows(*decoded, rows)) decoded.reset();
    if (decoded && !read_png_rows(png, info, rows.data())) decoded.reset();
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) return std::nullopt;
  for (png_bytep row : rows) premultiply_bgra_row(row, decoded->width);
  return decoded;
}

std::optional<DecodedImage> decode_png_reduced(const uint8_t* data, size_t size, int32_t side) {
  PngReader reader{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::optional<BoxReducer> reducer;
  std::optional<InterlacedBoxReducer> pass_reducer;
  std::vector<uint8_t> row;
  bool whole = false;
  bool reduced = false;
  int64_t width = 0;
  int64_t height = 0;
  if (info != nullptr && read_png_header(png, info, reader, width, height, false)) {
    const int32_t factor = BoxReducer::factor_for(width, height, side);
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
      reducer = BoxReducer::create(width, height, factor);
    } else if (factor >= 2 && factor <= InterlacedBoxReducer::kMaxFactor) {
      pass_reducer = InterlacedBoxReducer::create(width, height, factor);
    } else {
      // Nothing to gain from the passes: at factor 1 the result is the whole picture.
      whole = true;
    }
    try {
      if (reducer || pass_reducer) row.resize(static_cast<size_t>(width) * 4);
    } catch (...) {
      reducer.reset();
      pass_reducer.reset();
    }
    if (reducer) {
      reduced = reduce_png_rows(png, info, row.data(), *reducer, static_cast<int32_t>(width));
    } else if (pass_reducer) {
      reduced = reduce_interlaced_png_rows(png, info, row.data(), *pass_reducer, static_cast<png_uint_32>(width),
                                           static_cast<png_uint_32>(height));
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (whole) {
    std::optional<DecodedImage> full = decode_png(data, size);
    if (!full) return std::nullopt;
    const int32_t factor = BoxReducer::factor_for(full->width, full->height, side);
    if (factor == 1) return full;
    return box_reduce(*full, factor);
  }
  if (!reduced) return std::nullopt;
  return reducer ? reducer->take() : pass_reducer->take();
}

}  // namespace vantle::annotation
