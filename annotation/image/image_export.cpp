// The export render through Cairo image surfaces laid over the caller's own buffers.
#include "annotation/image/image_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/image/image_encode.h"
#include "annotation/image/image_format.h"
#include "annotation/image/image_scale.h"
#include "annotation/image/pixel_buffer.h"
#include "annotation/render/base_image_pixels.h"
#include "annotation/render/cairo_handles.h"

namespace vantle::annotation {
namespace {

// A Cairo image surface over pixels; Cairo needs strides that are multiples of 4, so other strides
// go through a packed copy held in storage.
CairoSurface surface_over(uint8_t* pixels, int32_t width, int32_t height, int32_t stride, std::vector<uint8_t>& storage,
                     bool copy_pixels) {
  // A width of 5 with a stride of 22 takes this path: the 20 pixel bytes of each row are packed 20
  // apart, which is always a multiple of 4.
  if (stride % 4 != 0) {
    storage.assign(static_cast<size_t>(int64_t{width} * height * 4), 0);
    if (copy_pixels)
      for (int32_t y = 0; y < height; ++y)
        std::memcpy(storage.data() + int64_t{y} * width * 4, pixels + int64_t{y} * stride, size_t(width) * 4);
    pixels = storage.data();
    stride = width * 4;
  }
  // The surface borrows this memory and does not free it, so the caller's buffer and storage must
  // both outlive the surface. ARGB32 is a native 32-bit word, which on a little-endian machine
  // lies in memory as B, G, R, A.
  CairoSurface surface(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride));
  // Cairo reports failure through an error surface, not a null pointer; turning it into null lets
  // callers test the handle alone.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

// Writes the word straight into the surface memory, behind Cairo's back, so the caller must mark
// the surface dirty afterwards. The pixel must already be premultiplied.
void fill_pixels(cairo_surface_t* surface, uint32_t pixel) {
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int32_t width = cairo_image_surface_get_width(surface);
  const int32_t height = cairo_image_surface_get_height(surface);
  const int32_t stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + int64_t{y} * stride);
    // Stops after width pixels, so padding bytes at the end of a row keep their contents.
    std::fill(row, row + width, pixel);
  }
}

// Copies only row_bytes of each row and leaves destination padding alone. The two buffers must not
// overlap, as memcpy does the copying.
void copy_rows(const uint8_t* source, int32_t source_stride, uint8_t* destination, int32_t destination_stride,
               int32_t row_bytes, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(destination + int64_t{y} * destination_stride, source + int64_t{y} * source_stride,
                static_cast<size_t>(row_bytes));
}

bool export_arguments_valid(const uint8_t* source, int32_t source_width, int32_t source_height,
                            int32_t source_stride, float scale, int32_t destination_width,
                            int32_t destination_height, const uint8_t* destination, int32_t destination_stride) {
  // The comparison scale > 0 also rejects NaN. The side limit keeps width * 4, used as the stride
  // of a packed copy, well inside 32 bits.
  return bgra_geometry_valid(source, source_width, source_height, source_stride) &&
         bgra_geometry_valid(destination, destination_width, destination_height, destination_stride) &&
         scale > 0 && source_width <= kMaxImageSide && source_height <= kMaxImageSide &&
         destination_width <= kMaxImageSide && destination_height <= kMaxImageSide;
}

// Draws the image and then the callback's content through one context. Cairo keeps the first error
// in the context, so a single status check after all the drawing covers every step on it.
bool render_export(cairo_surface_t* canvas_surface, cairo_surface_t* image, int32_t offset_x, int32_t offset_y,
                   float scale, DrawCallback callback, void* context) {
  CairoContext canvas(cairo_create(canvas_surface));
  cairo_save(canvas.get());
  // Scaling comes before the translation, so the offset is scaled as well: an offset of 10 at
  // scale 0.5 lands 5 canvas pixels in. At scale 2 nothing is enlarged and the offset stays 10.
  if (scale < 1.0f) cairo_scale(canvas.get(), scale, scale);
  cairo_translate(canvas.get(), offset_x, offset_y);
  cairo_set_source_surface(canvas.get(), image, 0, 0);
  // The filter belongs to the source pattern, which the call above has just created, so it can't
  // be set any earlier.
  cairo_pattern_set_filter(cairo_get_source(canvas.get()), scale < 1.0f ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(canvas.get());
  if (callback != nullptr) {
    const ViewFrameParams params = export_frame_params();
    // The scale and offset are still in force here, so the callback draws in source image pixels
    // with (0, 0) at the image's top left corner.
    callback(canvas.get(), image, params, context);
  }
  cairo_restore(canvas.get());
  // Read before the context is released, because the error state goes away with it.
  const bool drawn = cairo_status(canvas.get()) == CAIRO_STATUS_SUCCESS;
  canvas.reset();
  // Finishes pending drawing, so that the pixel memory can be read directly by the caller.
  cairo_surface_flush(canvas_surface);
  return drawn;
}

}  // namespace

bool export_image(const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_stride,
                  int32_t offset_x, int32_t offset_y, float scale, int32_t destination_width,
                  int32_t destination_height, uint32_t background, DrawCallback callback, void* context,
                  uint8_t* destination, int32_t destination_stride, uint64_t source_id) {
  if (!export_arguments_valid(source, source_width, source_height, source_stride, scale, destination_width,
                              destination_height, destination, destination_stride))
    return false;
  try {
    std::vector<uint8_t> canvas_storage;
    // The storage is declared before the surface that may point into it, so it is destroyed after
    // it. No pixels are copied in, since the fill below overwrites the whole canvas.
    CairoSurface canvas = surface_over(destination, destination_width, destination_height, destination_stride,
                                  canvas_storage, false);
    // Cairo never writes to a surface used only as a source.
    std::vector<uint8_t> image_storage;
    CairoSurface image = surface_over(const_cast<uint8_t*>(source), source_width, source_height, source_stride,
                                 image_storage, true);
    if (!canvas || !image) return false;
    // Unnamed, the surface gets an id of its own as the renderer first reads it.
    if (source_id != 0) name_image(image.get(), source_id);
    // From here on a canvas laid directly over destination changes the caller's buffer, even if
    // the drawing then fails.
    fill_pixels(canvas.get(), premultiplied_pixel(background));
    // Tells Cairo that the pixels were changed outside its own drawing calls.
    cairo_surface_mark_dirty(canvas.get());
    if (!render_export(canvas.get(), image.get(), offset_x, offset_y, scale, callback, context)) return false;
    // Storage is filled only when the destination stride was not a multiple of 4; otherwise Cairo
    // has drawn into destination itself and there is nothing to copy.
    if (!canvas_storage.empty())
      copy_rows(canvas_storage.data(), destination_width * 4, destination, destination_stride,
                destination_width * 4, destination_height);
    return true;
  } catch (...) {
    // An exception thrown by the callback also ends here as a plain false.
    return false;
  }
}

uint32_t export_margin_color(uint32_t margin, const char* path) {
  if (image_format_for_path(path) != ImageFormat::jpeg) return margin;
  // A fully transparent margin has no visible colour to keep, so 0x00123456 becomes white, while
  // 0x80112233 goes on to become 0xFF112233.
  if ((margin >> 24) == 0) return 0xFFFFFFFFu;
  return margin | 0xFF000000u;
}

ExportSize export_target_size(int32_t canvas_width, int32_t canvas_height, float scale) {
  // Written as a negated range so that NaN also returns the canvas size unchanged.
  if (!(scale > 0.0f && scale < 1.0f)) return {canvas_width, canvas_height, false};
  const auto reduced = [scale](int32_t side) {
    // At scale 0.5 a side of 1001 gives 500.5 and is rounded to 501; a side of 3 at scale 0.01
    // rounds to 0 and is raised to 1.
    return static_cast<int32_t>(std::max<long long>(1, std::llround(static_cast<double>(side) * scale)));
  };
  return {reduced(canvas_width), reduced(canvas_height), true};
}

bool write_export_file(const uint8_t* canvas, int32_t canvas_width, int32_t canvas_height, int32_t canvas_stride,
                       float scale, const char* path, int32_t quality, bool lossless) {
  if (!bgra_geometry_valid(canvas, canvas_width, canvas_height, canvas_stride) || path == nullptr) return false;
  // Tested before the resampling, so an unknown extension costs no allocation or scaling work.
  if (!image_format_for_path(path)) return false;
  const ExportSize size = export_target_size(canvas_width, canvas_height, scale);
  if (!size.resample) return encode_image_file(canvas, canvas_width, canvas_height, canvas_stride, path, quality, lossless);
  try {
    // Packed rows without padding, which is why size.width * 4 is passed as the stride to both the
    // scaler and the encoder.
    std::vector<uint8_t> reduced(static_cast<size_t>(int64_t{size.width} * size.height * 4));
    if (!scale_image(canvas, canvas_width, canvas_height, canvas_stride, reduced.data(), size.width, size.height,
                     size.width * 4))
      return false;
    return encode_image_file(reduced.data(), size.width, size.height, size.width * 4, path, quality, lossless);
  } catch (...) {
    return false;
  }
}

bool copy_bgra_rect(const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_stride,
                    int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* destination, int32_t destination_stride) {
  if (source == nullptr || destination == nullptr || source_width <= 0 || source_height <= 0) return false;
  // Done in 64 bits because w is still unchecked and w * 4 could overflow. Once w is known to fit
  // the source width, this also proves that the 32-bit w * 4 below fits.
  if (int64_t{destination_stride} < int64_t{w} * 4 || int64_t{source_stride} < int64_t{source_width} * 4) return false;
  if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
  // The sum is widened so that a large x plus w can't wrap round and pass. With a source width of
  // 100, x = 90 allows w up to 10.
  if (int64_t{x} + w > source_width || int64_t{y} + h > source_height) return false;
  copy_rows(source + int64_t{y} * source_stride + int64_t{x} * 4, source_stride, destination, destination_stride,
            w * 4, h);
  return true;
}

}  // namespace vantle::annotation
