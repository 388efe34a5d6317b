// Draws redaction shapes: the box style as an opaque rounded box, the secure style as a cached synthetic
// look-alike of the pixels it covers. Both are clipped to the base image, and whatever fails is filled
// grey: the covered content never shows through a redaction.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/render/redaction_cache.h"
#include "annotation/render/redaction_rasters.h"

namespace vantle::annotation {

// The fill of a redaction whose picture cannot be made (0xAARRGGBB).
inline constexpr std::uint32_t kRedactionFailureGrey = 0xFF888888u;

// Corner radius of the box style.
float redaction_box_radius(float width, float height, float strength);

// Draws one redaction shape (other kinds draw nothing) on a canvas in document pixels. `crop_origin` is the
// document point of the base image's top-left pixel. Secure shapes use and mark their entry in `cache`.
void draw_redaction(cairo_t* canvas, const Shape& shape, Point crop_origin, cairo_surface_t* base_image,
                    RedactionCache& cache, const RedactionRasters& rasters);

// The same with the process's cache and the real rasters, as the scene renderer draws.
void draw_redaction(cairo_t* canvas, const Shape& shape, Point crop_origin, cairo_surface_t* base_image);

}  // namespace vantle::annotation
