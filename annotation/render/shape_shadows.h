// The drop shadow of each rectangle, ellipse, arrow and pen stroke in a frame: none, fixed, or
// adapted to the pixels in the ring around the shape where the shadow falls. Masks and analyses
// are cached by shape id; analyses made while the shape moves are quick and provisional and are
// redone once it stands still.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/shape.h"
#include "annotation/render/adaptive_params.h"
#include "annotation/render/background_analysis.h"
#include "annotation/render/render_options.h"

namespace vantle::annotation {

// The shadow to paint the shape with. (ox, oy) is the document position of the base image's
// top-left pixel; without a base image the adaptive mode gives the fixed shadow.
ShadowParams shape_shadow_params(const Shape& shape, const RenderOptions& options, cairo_surface_t* base_image,
                                 float ox, float oy);

// Whether some cached analysis is a provisional one.
bool shape_shadows_pending();

// Debug reader: copies the stored analysis of the shape; false when it has no entry.
bool shape_shadow_analysis(uint64_t shape_id, BackgroundStats* out);

}  // namespace vantle::annotation
