// Cairo image surfaces whose pixels live in RasterMemory, so a large one starts on huge pages; the surface
// releases its memory when it is destroyed.
#pragma once

#include <cstdint>

#include "annotation/render/cairo_handles.h"

namespace vantle::annotation {

// A cleared width × height surface of the format; null when it cannot be made.
CairoSurface raster_surface(cairo_format_t format, int32_t width, int32_t height);

}  // namespace vantle::annotation
