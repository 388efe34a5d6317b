// Pixels are read by painting the base image onto a fresh ARGB32 surface, so any image format comes out as
// premultiplied BGRA with real alpha (RGB24 images included, whose fourth byte is undefined).
#include "annotation/render/redaction_rasters.h"

#include <cstring>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/cairo_handles.h"

namespace vantle::annotation {
namespace {

const cairo_user_data_key_t kImageIdKey{};

}  // namespace

bool RedactionRasters::read_pixels(cairo_surface_t* image, const PixelRect& rect,
                                   std::vector<std::uint8_t>& out) const {
  if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return false;
  if (!raster_size_ok(rect.width(), rect.height())) return false;
  const auto width = static_cast<std::int32_t>(rect.width());
  const auto height = static_cast<std::int32_t>(rect.height());
  const CairoSurface target(make_surface(width, height));
  if (!target) return false;
  bool painted = false;
  {
    const CairoContext cr(cairo_create(target.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), image, -static_cast<double>(rect.left), -static_cast<double>(rect.top));
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(cr.get());
    painted = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_flush(target.get());
  const bool ok = painted && cairo_surface_status(target.get()) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    const unsigned char* data = cairo_image_surface_get_data(target.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(target.get()));
    out.assign(row_bytes * static_cast<std::size_t>(height), 0);
    for (std::int32_t y = 0; y < height; ++y) {
      std::memcpy(out.data() + row_bytes * static_cast<std::size_t>(y), data + stride * static_cast<std::size_t>(y),
                  row_bytes);
    }
  }
  return ok;
}

cairo_surface_t* RedactionRasters::make_surface(std::int32_t width, std::int32_t height) const {
  if (!raster_size_ok(width, height)) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

const RedactionRasters& system_redaction_rasters() {
  static const RedactionRasters rasters;
  return rasters;
}

std::optional<ImageSize> base_image_size(cairo_surface_t* image) {
  if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) {
    return std::nullopt;
  }
  return ImageSize{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
}

std::uint64_t base_image_id(cairo_surface_t* image) {
  if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return 0;
  // Only the drawing thread names images, so a plain counter is enough.
  static std::uint64_t last_id = 0;
  if (void* id = cairo_surface_get_user_data(image, &kImageIdKey)) return reinterpret_cast<std::uintptr_t>(id);
  const std::uint64_t id = ++last_id;
  // Without the mark the image cannot be told from a later one; 0 then forces a fresh analysis each frame.
  if (cairo_surface_set_user_data(image, &kImageIdKey, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)),
                                  nullptr) != CAIRO_STATUS_SUCCESS) {
    return 0;
  }
  return id;
}

}  // namespace vantle::annotation
