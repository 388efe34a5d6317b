// The drop shadow of a painted path. The layer covers only the ink's device extent, grown by the
// offset and the blur's reach and cut to the clip (and worked in tiles when that is large), so a
// shadow costs what the shape covers rather than what the canvas covers.
#include "annotation/render/drop_shadow_layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The straight pieces of the current path in device pixels, each boxed and grown by how far a stroke of the
// style reaches past its centre line: half its width, up to the mitre limit at a sharp corner, a square cap's
// diagonal, and a pixel of antialiasing.
std::vector<DeviceBox> stroke_reach(cairo_t* cr, const InkStyle& style) {
  const double factor = style.join == CAIRO_LINE_JOIN_MITER ? std::max(cairo_get_miter_limit(cr), 1.5) : 1.5;
  // The matrix's Frobenius norm bounds how much it can stretch a width in any direction.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double stretch = std::sqrt(m.xx * m.xx + m.xy * m.xy + m.yx * m.yx + m.yy * m.yy);
  const double grow = 0.5 * std::abs(style.width) * stretch * factor + 2.0;
  std::vector<DeviceBox> boxes;
  cairo_path_t* path = cairo_copy_path_flat(cr);
  double start_x = 0, start_y = 0, last_x = 0, last_y = 0;
  const auto add = [&](double x0, double y0, double x1, double y1) {
    boxes.push_back({std::min(x0, x1) - grow, std::min(y0, y1) - grow, std::max(x0, x1) + grow,
                     std::max(y0, y1) + grow});
  };
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& head = path->data[i];
    double x = head.header.length > 1 ? path->data[i + 1].point.x : start_x;
    double y = head.header.length > 1 ? path->data[i + 1].point.y : start_y;
    if (head.header.type != CAIRO_PATH_CLOSE_PATH) cairo_user_to_device(cr, &x, &y);
    switch (head.header.type) {
      case CAIRO_PATH_MOVE_TO:
        start_x = last_x = x;
        start_y = last_y = y;
        add(x, y, x, y);
        break;
      case CAIRO_PATH_LINE_TO:
        add(last_x, last_y, x, y);
        last_x = x;
        last_y = y;
        break;
      case CAIRO_PATH_CLOSE_PATH:
        add(last_x, last_y, start_x, start_y);
        last_x = start_x;
        last_y = start_y;
        break;
      case CAIRO_PATH_CURVE_TO:  // a flat path has none
        break;
    }
  }
  cairo_path_destroy(path);
  return boxes;
}

// How much a quick shadow reduces its resolution: as much as keeps its blur at least a cell wide.
int32_t quick_reduction(double sigma) { return static_cast<int32_t>(std::clamp(std::floor(sigma), 1.0, 8.0)); }

bool meets(const DeviceBox& box, const DeviceRect& rect) {
  return box.x1 >= rect.x && box.x0 <= double(rect.x) + rect.width && box.y1 >= rect.y &&
         box.y0 <= double(rect.y) + rect.height;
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
  // A stroke inks only near its pieces: the tiles of a large outline's inside are skipped unfilled.
  std::vector<DeviceBox> reach;
  if (style.stroke) reach = stroke_reach(cr, style);
  cairo_new_path(cr);
  const DropShadow filter{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(sigma), shadow.color};
  const int32_t reduction = shadow.quick ? quick_reduction(sigma) : 1;
  LayerPass pass{[&](cairo_t* layer) { draw_ink_on_layer(layer, style, argb, copy.path); },
                 [&filter, reduction](const DeviceLayer& layer) {
                   apply_reduced_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width,
                                             layer.height, cairo_image_surface_get_stride(layer.surface.get()),
                                             layer.x, layer.y, filter, reduction);
                 },
                 nullptr};
  if (style.stroke) {
    pass.may_reach = [&reach](const DeviceRect& rect) {
      return std::any_of(reach.begin(), reach.end(), [&rect](const DeviceBox& box) { return meets(box, rect); });
    };
  }
  // A reduced shadow reads a little further than its blur: the layer and its tiles' halos grow by that much.
  const double reach_sigma = reduction > 1 ? sigma + reduced_shadow_margin(reduction) / 3.0 : sigma;
  if (draw_layer_pass(cr, extent, dx, dy, reach_sigma, pass)) return;
  cairo_append_path(cr, copy.path);
  paint_ink(cr, style, false);
}

}  // namespace vantle::annotation
