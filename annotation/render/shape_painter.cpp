// Per-kind painting over the shared ink paths. The shadow rides on the paint, so the ink and its
// shadow are composited together and a translucent shape never shows its own shadow twice.
#include "annotation/render/shape_painter.h"

#include <cmath>

#include "annotation/render/canvas_color.h"
#include "annotation/render/drop_shadow_layer.h"
#include "annotation/render/shape_ink.h"

namespace vantle::annotation {

void draw_stroked_shape(cairo_t* cr, const Shape& shape, uint8_t arrow_head_style, const ShadowParams& shadow) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (const std::optional<InkStyle> style = append_shape_ink(cr, shape, arrow_head_style)) {
    paint_ink_with_shadow(cr, *style, argb_of(shape.color), shadow);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

void draw_highlight(cairo_t* cr, const Shape& shape) {
  const auto* box = shape.kind.as<HighlightShape>();
  if (!box || !std::isfinite(box->x) || !std::isfinite(box->y) || !std::isfinite(box->w) || !std::isfinite(box->h)) {
    return;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  set_source_argb(cr, argb_of(shape.color));
  cairo_rectangle(cr, box->x, box->y, box->w, box->h);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace vantle::annotation
