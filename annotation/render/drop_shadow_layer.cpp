// The drop shadow of a painted path. The layer covers only the ink's device extent, grown by the
// offset and the blur's reach and cut to the clip, so a shadow costs what the shape covers rather
// than what the canvas covers.
#include "annotation/render/drop_shadow_layer.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/image_filters.h"

namespace vantle::annotation {
namespace {

struct DeviceBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The user-space box (x0, y0)-(x1, y1) mapped to device space and boxed again.
DeviceBox to_device(cairo_t* cr, double x0, double y0, double x1, double y1) {
  double xs[4] = {x0, x1, x1, x0};
  double ys[4] = {y0, y0, y1, y1};
  DeviceBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    box.x0 = std::min(box.x0, xs[i]);
    box.y0 = std::min(box.y0, ys[i]);
    box.x1 = std::max(box.x1, xs[i]);
    box.y1 = std::max(box.y1, ys[i]);
  }
  return box;
}

DeviceBox ink_extent(cairo_t* cr, const InkStyle& style) {
  double x0, y0, x1, y1;
  if (style.stroke) {
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  } else {
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  }
  return to_device(cr, x0, y0, x1, y1);
}

DeviceBox clip_extent(cairo_t* cr) {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return to_device(cr, x0, y0, x1, y1);
}

struct Layer {
  int32_t x = 0, y = 0, width = 0, height = 0;
  cairo_surface_t* surface = nullptr;
};

// The device rectangle that ink and shadow can reach near the clip; no surface when it is empty or
// too large.
Layer make_layer(cairo_t* cr, const InkStyle& style, double dx, double dy, double sigma) {
  const DeviceBox ink = ink_extent(cr, style);
  const DeviceBox clip = clip_extent(cr);
  const double reach = blur_extent(static_cast<float>(sigma)) + 1.0;
  // Ink just outside the clip still casts a shadow into it, so the layer keeps that much of it.
  const double spill = reach + std::max(std::abs(dx), std::abs(dy));
  const double x0 = std::max(std::min(ink.x0, ink.x0 + dx) - reach, clip.x0 - spill);
  const double y0 = std::max(std::min(ink.y0, ink.y0 + dy) - reach, clip.y0 - spill);
  const double x1 = std::min(std::max(ink.x1, ink.x1 + dx) + reach, clip.x1 + spill);
  const double y1 = std::min(std::max(ink.y1, ink.y1 + dy) + reach, clip.y1 + spill);
  Layer layer;
  if (!(x1 > x0 && y1 > y0)) return layer;
  const double left = std::floor(x0), top = std::floor(y0);
  const double width = std::ceil(x1) - left, height = std::ceil(y1) - top;
  const bool placeable = std::abs(left) < 1e9 && std::abs(top) < 1e9 && width < 1e9 && height < 1e9;
  if (!placeable || !raster_size_ok(static_cast<int64_t>(width), static_cast<int64_t>(height))) return layer;
  layer = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(width),
           static_cast<int32_t>(height), nullptr};
  layer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer.width, layer.height);
  if (cairo_surface_status(layer.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(layer.surface);
    layer.surface = nullptr;
  }
  return layer;
}

// Draws the path (in the user space of cr) onto the layer at the same device position.
void draw_ink_on_layer(cairo_t* cr, const Layer& layer, const InkStyle& style, uint32_t argb, cairo_path_t* path) {
  cairo_t* lc = cairo_create(layer.surface);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  matrix.x0 -= layer.x;
  matrix.y0 -= layer.y;
  cairo_set_matrix(lc, &matrix);
  cairo_set_antialias(lc, cairo_get_antialias(cr));
  cairo_append_path(lc, path);
  apply_ink_style(lc, style);
  set_source_argb(lc, argb);
  paint_ink(lc, style, false);
  cairo_destroy(lc);
  cairo_surface_flush(layer.surface);
}

void composite_layer(cairo_t* cr, const Layer& layer) {
  cairo_surface_mark_dirty(layer.surface);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, layer.surface, layer.x, layer.y);
  cairo_paint(cr);
  cairo_restore(cr);
}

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
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  const double scale = std::sqrt(std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
  const double sigma = std::max(0.0, double{shadow.sigma}) * scale;

  Layer layer = make_layer(cr, style, dx, dy, sigma);
  if (!layer.surface) {
    paint_ink(cr, style, false);
    return;
  }
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  draw_ink_on_layer(cr, layer, style, argb, path);
  cairo_path_destroy(path);
  const DropShadow filter{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(sigma), shadow.color};
  apply_drop_shadow(cairo_image_surface_get_data(layer.surface), layer.width, layer.height,
                    cairo_image_surface_get_stride(layer.surface), filter, DropShadowMode::kShadowAndSource);
  composite_layer(cr, layer);
  cairo_surface_destroy(layer.surface);
}

}  // namespace vantle::annotation
