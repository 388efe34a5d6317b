// The memory rides on the surface as user data and goes with its last reference.
#include "annotation/render/raster_surface.h"

#include <new>

#include "annotation/image/raster_memory.h"

namespace vantle::annotation {
namespace {

// Builds a cairo image surface over a RasterMemory block and hands the block to the surface as
// user data, so cairo frees it through release_memory. Until that hand-over succeeds the function
// owns the block and deletes it itself. Cairo tells user data apart by the key's address, so its
// contents do not matter.
const cairo_user_data_key_t kMemoryKey{};

void release_memory(void* memory) { delete static_cast<RasterMemory*>(memory); }

}  // namespace

CairoSurface raster_surface(cairo_format_t format, int32_t width, int32_t height) {
  // Cairo answers -1 for an invalid format or a width too large, which the next check turns into
  // null.
  const int stride = cairo_format_stride_for_width(format, width);
  if (stride <= 0 || height <= 0) return nullptr;
  auto* memory = new (std::nothrow) RasterMemory(static_cast<size_t>(stride) * static_cast<size_t>(height));
  if (memory == nullptr) return nullptr;
  if (memory->empty()) {
    delete memory;
    return nullptr;
  }
  CairoSurface surface(cairo_image_surface_create_for_data(memory->data(), format, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &kMemoryKey, memory, release_memory) != CAIRO_STATUS_SUCCESS) {
    // The surface goes first because it still points into the memory. The release callback is not
    // attached on this path, so the block has to be deleted by hand.
    surface.reset();
    delete memory;
    return nullptr;
  }
  return surface;
}

}  // namespace vantle::annotation
