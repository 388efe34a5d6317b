// Drawing of the stroked and filled kinds: rectangles, ellipses, arrows and lines, pen strokes, and
// the highlight's marker fill. Each shape is painted in one operation together with its drop shadow.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/shape.h"
#include "annotation/render/adaptive_params.h"

namespace vantle::annotation {

// Draws a rectangle, ellipse, arrow or line, or pen stroke in its colour (alpha kept) with the
// shadow when the shadow colour has alpha. Other kinds draw nothing.
void draw_stroked_shape(cairo_t* cr, const Shape& shape, uint8_t arrow_head_style, const ShadowParams& shadow);

// Fills a highlight's box in its colour in multiply mode: light pixels take the marker colour and
// dark ones stay dark. Other kinds draw nothing.
void draw_highlight(cairo_t* cr, const Shape& shape);

}  // namespace vantle::annotation
