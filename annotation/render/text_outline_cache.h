// How each text shape's outline, glow and shadow are chosen in a frame: fixed in the always and off
// modes, adapted to the pixels under its glyph mask otherwise. Analyses are cached by shape id;
// those made while the text moves are quick and provisional and are redone once it stands still.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/shape.h"
#include "annotation/render/adaptive_params.h"
#include "annotation/render/background_analysis.h"

namespace vantle::annotation {

// The parameters of the text shape in this frame. mode is 0 adaptive, 1 always, 2 off; (ox, oy) is
// the document position of the base image's top-left pixel. The shadow is dropped unless the
// shape's shadow flag is set. A still picture (an export) is judged in full, never as the text moving.
TextOutlineParams text_outline_params(const Shape& shape, const TextShape& text, cairo_surface_t* base_image,
                                      uint8_t mode, float ox, float oy, bool analyze_in_full = false);

// Whether some cached analysis is a provisional one.
bool text_outlines_pending();

// Debug reader: copies the stored analysis of the shape; false when it has no entry.
bool text_outline_analysis(uint64_t shape_id, BackgroundStats* out);

}  // namespace vantle::annotation
