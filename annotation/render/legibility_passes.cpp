// Glow and shadow are drawn through a layer over the device pixels the ink and its blur can reach
// near the clip, filtered there and composited once; the outline is a plain stroke.
#include "annotation/render/legibility_passes.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/image_filters.h"

namespace vantle::annotation {
namespace {

constexpr float kMinGlowSigma = 0.15f;

InkBox to_device(cairo_t* cr, const InkBox& box) {
  double xs[4] = {box.x0, box.x1, box.x1, box.x0};
  double ys[4] = {box.y0, box.y0, box.y1, box.y1};
  InkBox device{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    device.x0 = std::min(device.x0, xs[i]);
    device.y0 = std::min(device.y0, ys[i]);
    device.x1 = std::max(device.x1, xs[i]);
    device.y1 = std::max(device.y1, ys[i]);
  }
  return device;
}

double device_scale(cairo_t* cr) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  return std::sqrt(std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
}

struct Layer {
  int32_t x = 0, y = 0, width = 0, height = 0;
  CairoSurface surface;
};

// The device rectangle the ink, moved by (dx, dy) and blurred by sigma, can reach inside the clip;
// no surface when that is empty or past the raster limit.
Layer make_layer(cairo_t* cr, const InkBox& ink_device, double dx, double dy, double sigma) {
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const InkBox clip = to_device(cr, {cx0, cy0, cx1, cy1});
  const double reach = blur_extent(static_cast<float>(sigma)) + 1.0;
  // Ink just outside the clip still glows or casts its shadow into it.
  const double spill = reach + std::max(std::abs(dx), std::abs(dy));
  const double x0 = std::max(std::min(ink_device.x0, ink_device.x0 + dx) - reach, clip.x0 - spill);
  const double y0 = std::max(std::min(ink_device.y0, ink_device.y0 + dy) - reach, clip.y0 - spill);
  const double x1 = std::min(std::max(ink_device.x1, ink_device.x1 + dx) + reach, clip.x1 + spill);
  const double y1 = std::min(std::max(ink_device.y1, ink_device.y1 + dy) + reach, clip.y1 + spill);
  Layer layer;
  if (!(x1 > x0 && y1 > y0)) return layer;
  const double left = std::floor(x0), top = std::floor(y0);
  const double width = std::ceil(x1) - left, height = std::ceil(y1) - top;
  if (!(std::abs(left) < 1e9 && std::abs(top) < 1e9 && width <= double(kMaxRasterSide) &&
        height <= double(kMaxRasterSide))) {
    return layer;
  }
  layer.x = static_cast<int32_t>(left);
  layer.y = static_cast<int32_t>(top);
  layer.width = static_cast<int32_t>(width);
  layer.height = static_cast<int32_t>(height);
  if (!raster_size_ok(layer.width, layer.height)) return Layer{};
  layer.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer.width, layer.height));
  if (cairo_surface_status(layer.surface.get()) != CAIRO_STATUS_SUCCESS) layer.surface.reset();
  return layer;
}

// Fills the ink in argb onto the layer, at the device position it has on cr.
void fill_on_layer(cairo_t* cr, const Layer& layer, const PassInk& ink, uint32_t argb) {
  {
    CairoContext lc(cairo_create(layer.surface.get()));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    matrix.x0 -= layer.x;
    matrix.y0 -= layer.y;
    cairo_set_matrix(lc.get(), &matrix);
    cairo_set_antialias(lc.get(), cairo_get_antialias(cr));
    set_source_argb(lc.get(), argb);
    ink.fill(lc.get());
  }
  cairo_surface_flush(layer.surface.get());
}

void composite(cairo_t* cr, const Layer& layer) {
  cairo_surface_mark_dirty(layer.surface.get());
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, layer.surface.get(), layer.x, layer.y);
  cairo_paint(cr);
  cairo_restore(cr);
}

void draw_outline(cairo_t* cr, const PassInk& ink, float width, uint32_t argb) {
  cairo_save(cr);
  cairo_new_path(cr);
  ink.append_path(cr);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_source_argb(cr, argb);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The glow: the ink blurred, its alpha doubled.
void draw_glow(cairo_t* cr, const PassInk& ink, const InkBox& box, float sigma, uint32_t argb) {
  const double device_sigma = sigma * device_scale(cr);
  const Layer layer = make_layer(cr, to_device(cr, box), 0, 0, device_sigma);
  if (!layer.surface) return;
  fill_on_layer(cr, layer, ink, argb);
  uint8_t* pixels = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  const auto s = static_cast<float>(device_sigma);
  gaussian_blur_argb32(pixels, layer.width, layer.height, stride, s, s);
  apply_color_matrix(pixels, layer.width, layer.height, stride, ColorMatrix::alpha_scale(2.0f));
  composite(cr, layer);
}

// The shadow alone: the ink's alpha moved, blurred and tinted; the ink itself is not drawn.
void draw_shadow(cairo_t* cr, const PassInk& ink, const InkBox& box, const TextOutlineParams& params) {
  double dx = params.shadow_dx, dy = params.shadow_dy;
  cairo_user_to_device_distance(cr, &dx, &dy);
  const double sigma = std::max(0.0, double{params.shadow_sigma}) * device_scale(cr);
  const Layer layer = make_layer(cr, to_device(cr, box), dx, dy, sigma);
  if (!layer.surface) return;
  fill_on_layer(cr, layer, ink, 0xFF000000);
  const DropShadow shadow{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(sigma),
                          params.shadow_color};
  apply_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width, layer.height,
                    cairo_image_surface_get_stride(layer.surface.get()), shadow, DropShadowMode::kShadowOnly);
  composite(cr, layer);
}

bool finite(float value) { return std::isfinite(value); }

}  // namespace

void draw_legibility_passes(cairo_t* cr, const PassInk& ink, const TextOutlineParams& params) {
  const bool outline = params.outline_width > 0 && finite(params.outline_width);
  const bool glow = params.glow_sigma >= kMinGlowSigma && finite(params.glow_sigma);
  const bool shadow = (params.shadow_color >> 24) != 0 && finite(params.shadow_dx) && finite(params.shadow_dy) &&
                      finite(params.shadow_sigma);
  if (!outline && !glow && !shadow) return;
  const std::optional<InkBox> box = ink.extents(cr);
  if (!box) return;
  auto draw_pass = [&](int pass) {
    if (pass == 0 && outline) draw_outline(cr, ink, params.outline_width, params.outline_color);
    if (pass == 1 && glow) draw_glow(cr, ink, *box, params.glow_sigma, params.glow_color);
    if (pass == 2 && shadow) draw_shadow(cr, ink, *box, params);
  };
  if (params.outline_first != 0) {
    for (int pass : {0, 1, 2}) draw_pass(pass);
  } else {
    for (int pass : {2, 1, 0}) draw_pass(pass);
  }
}

}  // namespace vantle::annotation
