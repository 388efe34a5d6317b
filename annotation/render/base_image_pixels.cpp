// Cairo surfaces carry no id of their own; one is attached as user data on first sight and dies
// with the surface, so a new surface at a freed one's address never inherits its id.
#include "annotation/render/base_image_pixels.h"

#include <atomic>

#include "annotation/render/buffer_limits.h"

namespace vantle::annotation {
namespace {

const cairo_user_data_key_t kImageIdKey{};

void release_id(void* data) { delete static_cast<uint64_t*>(data); }

// Attaches the id as the surface's; false when it cannot be.
bool attach_id(cairo_surface_t* surface, uint64_t value) {
  auto* id = new uint64_t(value);
  if (cairo_surface_set_user_data(surface, &kImageIdKey, id, release_id) != CAIRO_STATUS_SUCCESS) {
    delete id;
    return false;
  }
  return true;
}

// The surface's id, attached now when it has none; 0 when it cannot be attached.
uint64_t image_id(cairo_surface_t* surface) {
  if (auto* id = static_cast<uint64_t*>(cairo_surface_get_user_data(surface, &kImageIdKey))) return *id;
  const uint64_t id = new_image_id();
  return attach_id(surface, id) ? id : 0;
}

}  // namespace

// Ids are also handed out to callers that keep them, on whatever thread they run.
uint64_t new_image_id() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool name_image(cairo_surface_t* surface, uint64_t id) {
  if (surface == nullptr || id == 0 || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  if (cairo_surface_get_user_data(surface, &kImageIdKey) != nullptr) return false;
  return attach_id(surface, id);
}

std::optional<BasePixels> readable_base_pixels(cairo_surface_t* base_image) {
  if (base_image == nullptr || cairo_surface_status(base_image) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(base_image) != CAIRO_SURFACE_TYPE_IMAGE) {
    return std::nullopt;
  }
  const cairo_format_t format = cairo_image_surface_get_format(base_image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
  cairo_surface_flush(base_image);
  BasePixels base;
  base.pixels = cairo_image_surface_get_data(base_image);
  base.row_bytes = cairo_image_surface_get_stride(base_image);
  base.width = cairo_image_surface_get_width(base_image);
  base.height = cairo_image_surface_get_height(base_image);
  if (base.pixels == nullptr || !raster_size_ok(base.width, base.height) ||
      !row_bytes_ok(base.row_bytes, base.width, 4)) {
    return std::nullopt;
  }
  base.id = image_id(base_image);
  if (base.id == 0) return std::nullopt;
  return base;
}

}  // namespace vantle::annotation
