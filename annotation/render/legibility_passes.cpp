// Glow and shadow are drawn through a layer over the device pixels the ink and its blur can reach
// near the clip (tile by tile when that is large), filtered there and composited once; the outline
// is a plain stroke.
#include "annotation/render/legibility_passes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/device_layer.h"
#include "annotation/render/layer_pass.h"
#include "annotation/render/image_filters.h"

namespace vantle::annotation {
namespace {

// draw_legibility_passes picks the passes that will show, asks the ink once for its user-space box
// and runs them in one of two orders. The outline is stroked straight onto the target in user
// units. Glow and shadow first turn their sigma and offset into device units, then hand
// draw_layer_pass a fill and a filter as callbacks. Those callbacks refer to the caller's ink and,
// for the shadow, to a local, so they must not outlive the call they are built for. The glow
// minimum is compared with sigma before scaling.
constexpr float kMinGlowSigma = 0.15f;

DeviceBox to_device(cairo_t* cr, const InkBox& box) { return device_box(cr, box.x0, box.y0, box.x1, box.y1); }

void draw_outline(cairo_t* cr, const PassInk& ink, float width, uint32_t argb) {
  cairo_save(cr);
  // The current path is not part of what cairo_save keeps, so a path left by the caller would be
  // stroked along with the ink.
  cairo_new_path(cr);
  ink.append_path(cr);
  // The stroke is centred on the ink's edge: a width of 4 reaches 2 user units outside it.
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_source_argb(cr, argb);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Fills the ink in argb on a layer's context.
std::function<void(cairo_t*)> ink_fill(const PassInk& ink, uint32_t argb) {
  return [&ink, argb](cairo_t* layer) {
    set_source_argb(layer, argb);
    ink.fill(layer);
  };
}

uint8_t* layer_pixels(const DeviceLayer& layer) { return cairo_image_surface_get_data(layer.surface.get()); }
int layer_stride(const DeviceLayer& layer) { return cairo_image_surface_get_stride(layer.surface.get()); }

// The glow: the ink blurred, its alpha doubled.
void draw_glow(cairo_t* cr, const PassInk& ink, const InkBox& box, float sigma, uint32_t argb) {
  const double device_sigma = sigma * device_scale(cr);
  const auto s = static_cast<float>(device_sigma);
  const LayerPass pass{ink_fill(ink, argb), [s](const DeviceLayer& layer) {
                         gaussian_blur_argb32(layer_pixels(layer), layer.width, layer.height, layer_stride(layer), s,
                                              s);
                         apply_color_matrix(layer_pixels(layer), layer.width, layer.height, layer_stride(layer),
                                            ColorMatrix::alpha_scale(2.0f));
                       }};
  draw_layer_pass(cr, to_device(cr, box), 0, 0, device_sigma, pass);
}

// The shadow alone: the ink's alpha moved, blurred and tinted; the ink itself is not drawn.
void draw_shadow(cairo_t* cr, const PassInk& ink, const InkBox& box, const TextOutlineParams& params) {
  // The offset is a distance, so the matrix's translation must not be applied to it. The device
  // result goes both to the filter and to draw_layer_pass, whose area has to cover the moved ink.
  double dx = params.shadow_dx, dy = params.shadow_dy;
  cairo_user_to_device_distance(cr, &dx, &dy);
  const double sigma = std::max(0.0, double{params.shadow_sigma}) * device_scale(cr);
  const DropShadow shadow{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(sigma),
                          params.shadow_color};
  const LayerPass pass{ink_fill(ink, 0xFF000000), [&shadow](const DeviceLayer& layer) {
                         apply_drop_shadow(layer_pixels(layer), layer.width, layer.height, layer_stride(layer), shadow,
                                           DropShadowMode::kShadowOnly);
                       }};
  draw_layer_pass(cr, to_device(cr, box), dx, dy, sigma, pass);
}

bool finite(float value) { return std::isfinite(value); }

}  // namespace

void draw_legibility_passes(cairo_t* cr, const PassInk& ink, const TextOutlineParams& params) {
  // NaN fails the comparisons and finite turns away infinity. A shadow colour such as 0x00FFFFFF
  // has alpha 0, so its pass is off.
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
  // Later passes land on top: with outline_first the shadow covers the outline, otherwise the
  // outline ends up uppermost.
  if (params.outline_first != 0) {
    for (int pass : {0, 1, 2}) draw_pass(pass);
  } else {
    for (int pass : {2, 1, 0}) draw_pass(pass);
  }
}

}  // namespace vantle::annotation
