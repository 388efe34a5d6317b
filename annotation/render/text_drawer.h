// Drawing of text shapes: line by line where the text layout puts them, each line over its
// legibility passes, and, while the shape is edited in the canvas, the edit's text with its
// selection tint, the underline of composing text and the caret.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/shape.h"
#include "annotation/render/adaptive_params.h"
#include "annotation/render/render_options.h"
#include "annotation/render/text_blob.h"

namespace vantle::annotation {

// Draws the text shape (other kinds draw nothing). (ox, oy) is the document position of the base
// image's top-left pixel, which the adaptive outline reads beneath the text.
void draw_text_shape(cairo_t* cr, const Shape& shape, const RenderOptions& options, cairo_surface_t* base_image,
                     float ox, float oy);

// Debug view: tints the text shape's cached glyph mask where it lies; nothing without a mask.
void draw_text_mask_tint(cairo_t* cr, const Shape& shape);

// Draws one line with the baseline at (x, baseline): the passes of params, then the glyphs in argb
// (0xAARRGGBB, alpha kept).
void draw_text_line(cairo_t* cr, const TextBlob& blob, uint32_t argb, const TextOutlineParams& params, double x,
                    double baseline);

}  // namespace vantle::annotation
