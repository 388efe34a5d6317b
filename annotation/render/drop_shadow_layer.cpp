// The drop shadow of a painted path. The layer covers only the ink's device extent, grown by the
// offset and the blur's reach and cut to the clip (and worked in tiles when that is large), so a
// shadow costs what the shape covers rather than what the canvas covers.
#include "annotation/render/drop_shadow_layer.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/device_layer.h"
#include "annotation/render/image_filters.h"
#include "annotation/render/layer_pass.h"

namespace vantle::annotation {
namespace {

DeviceBox ink_extent(cairo_t* cr, const InkStyle& style) {
  double x0, y0, x1, y1;
  if (style.stroke) {
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  } else {
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  }
  return device_box(cr, x0, y0, x1, y1);
}

// Draws the path (in the user space of the layer's context, placed like cr's) onto a layer.
void draw_ink_on_layer(cairo_t* layer, const InkStyle& style, uint32_t argb, const cairo_path_t* path) {
  cairo_append_path(layer, path);
  apply_ink_style(layer, style);
  set_source_argb(layer, argb);
  paint_ink(layer, style, false);
}

struct PathCopy {
  cairo_path_t* path;
  ~PathCopy() { cairo_path_destroy(path); }
};

}  // namespace

void paint_ink_with_shadow(cairo_t* cr, const InkStyle& style, uint32_t argb, const ShadowParams& shadow) {
  apply_ink_style(cr, style);
  set_source_argb(cr, argb);
  const bool has_shadow = (shadow.color >> 24) != 0 && std::isfinite(shadow.dx) && std::isfinite(shadow.dy) &&
                          std::isfinite(shadow.sigma);
  if (!has_shadow) {
    paint_ink(cr, style, false);
    return;
  }
  double dx = shadow.dx, dy = shadow.dy;
  cairo_user_to_device_distance(cr, &dx, &dy);
  const double sigma = std::max(0.0, double{shadow.sigma}) * device_scale(cr);

  const DeviceBox extent = ink_extent(cr, style);
  const PathCopy copy{cairo_copy_path(cr)};
  cairo_new_path(cr);
  const DropShadow filter{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(sigma), shadow.color};
  const LayerPass pass{[&](cairo_t* layer) { draw_ink_on_layer(layer, style, argb, copy.path); },
                       [&filter](const DeviceLayer& layer) {
                         apply_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width,
                                           layer.height, cairo_image_surface_get_stride(layer.surface.get()), filter,
                                           DropShadowMode::kShadowAndSource);
                       }};
  if (draw_layer_pass(cr, extent, dx, dy, sigma, pass)) return;
  cairo_append_path(cr, copy.path);
  paint_ink(cr, style, false);
}

}  // namespace vantle::annotation
