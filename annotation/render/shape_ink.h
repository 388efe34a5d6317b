// The ink of the stroked and filled kinds (rectangle, ellipse, arrow and line, pen stroke) as a
// Cairo path plus how to paint it. The shape drawer, its drop shadow and the shadow masks all
// build their ink here, so a shape is the same wherever it is drawn.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/render/pen_stroke_path.h"

namespace vantle::annotation {

// How the path is painted: filled with the non-zero rule, or stroked.
struct InkStyle {
  bool stroke = false;
  double width = 0;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
};

// Appends the shape's ink to the current path. Nothing for text, highlights, redactions, a pen
// stroke without points, and any shape with a coordinate or width that is not finite.
std::optional<InkStyle> append_shape_ink(cairo_t* cr, const Shape& shape, uint8_t arrow_head_style);

// The pen stroke's spline, or a dot of radius width / 2 for a one-point stroke (then filled).
// The selection halo follows the same outline.
InkStyle append_pen_stroke_ink(cairo_t* cr, const PenStrokePath& path, size_t point_count, double width);

// A stroke of width 2r from a to b with round caps, as a closed fill outline. Its direction of
// travel is fixed so that it unites with a head polygon under the non-zero rule.
void append_capsule(cairo_t* cr, Point a, Point b, double radius);

// Line width, caps and joins (with the mitre limit of 4 mitred corners are drawn with) and the
// non-zero fill rule.
void apply_ink_style(cairo_t* cr, const InkStyle& style);

// Fills or strokes the current path in the context's source, keeping the path when preserve is set.
void paint_ink(cairo_t* cr, const InkStyle& style, bool preserve);

// A stroke width Cairo accepts: widths that are negative or not finite draw nothing.
double usable_width(float stroke_width);

}  // namespace vantle::annotation
