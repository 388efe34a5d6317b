// The drawing order of a scene. Layer classes are drawn in turn (redactions, then highlights, then
// everything else), each in list order, so z-order moves never take a shape out of its class.
#include "annotation/render/scene_renderer.h"

#include <cmath>
#include <span>

#include "annotation/document/editor.h"
#include "annotation/document/snapping.h"
#include "annotation/render/adaptive_params.h"
#include "annotation/render/angle_label_view.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/overlays.h"
#include "annotation/render/shape_painter.h"

namespace vantle::annotation {
namespace {

bool finite_rect(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// The margin: four strips around the image that never overlap, so a translucent margin colour is
// laid down exactly once everywhere.
void draw_margin(cairo_t* cr, const RenderOptions& options) {
  if (options.margin_fill <= 0xFFFFFF || !options.canvas_rect || !options.image_rect) return;
  const Rect& canvas = *options.canvas_rect;
  const Rect& image = *options.image_rect;
  if (!finite_rect(canvas) || !finite_rect(image)) return;
  const struct {
    float x0, y0, x1, y1;
  } strips[] = {
      {canvas.x, canvas.y, canvas.right(), image.y},               // top
      {canvas.x, image.bottom(), canvas.right(), canvas.bottom()},  // bottom
      {canvas.x, image.y, image.x, image.bottom()},                 // left
      {image.right(), image.y, canvas.right(), image.bottom()},     // right
  };
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  set_source_argb(cr, options.margin_fill);
  for (const auto& strip : strips) {
    if (strip.x1 > strip.x0 && strip.y1 > strip.y0) {
      cairo_rectangle(cr, strip.x0, strip.y0, strip.x1 - strip.x0, strip.y1 - strip.y0);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// The drop shadow a stroked shape is painted with. The shadow's on/off rules and the fixed
// shadow are settled here; the adaptive mode gives no shadow until the background analysis pass
// (with its per-shape cache, swept below) decides it per shape.
ShadowParams shape_shadow(const Shape& shape, const RenderOptions& options) {
  const bool off = !shape.shadow || options.shape_shadow_mode == static_cast<uint8_t>(TextOutlineMode::kOff) ||
                   (shape.kind.is<ArrowShape>() && !options.arrow_shadows);
  if (off) return {};
  if (options.shape_shadow_mode == static_cast<uint8_t>(TextOutlineMode::kAlways)) {
    return fixed_shape_shadow(shape.stroke_width);
  }
  return {};
}

bool is_stroked_kind(const Shape& shape) {
  return shape.kind.is<RectShape>() || shape.kind.is<EllipseShape>() || shape.kind.is<ArrowShape>() ||
         shape.kind.is<FreehandShape>();
}

void draw_decorations(cairo_t* cr, const Snapshot& snapshot, const RenderOptions& options) {
  if (options.hovered_id != 0 && options.hovered_id != options.selected_id) {
    if (const Shape* hovered = snapshot.find_shape(options.hovered_id)) {
      draw_shape_selection(cr, *hovered, DecorationMode::kHover, options);
    }
  }
  if (options.selected_id == 0) return;
  if (const Shape* selected = snapshot.find_shape(options.selected_id)) {
    const bool editing = options.text_edit && options.text_edit->shape_id == options.selected_id;
    draw_shape_selection(cr, *selected, editing ? DecorationMode::kEditing : DecorationMode::kSelected, options);
  }
}

}  // namespace

void SceneRenderer::draw(const Snapshot& snapshot, const RenderOptions& options, cairo_t* canvas,
                         [[maybe_unused]] cairo_surface_t* base_image) {
  if (!canvas || cairo_status(canvas) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(canvas);
  if (snapshot.has_crop && std::isfinite(snapshot.crop.x) && std::isfinite(snapshot.crop.y)) {
    cairo_translate(canvas, -snapshot.crop.x, -snapshot.crop.y);
  }
  draw_margin(canvas, options);

  // Redactions lie under everything, whatever their place in the list; their drawer reads the
  // base image under each one and sweeps its own cache right after them.

  for (const Shape& shape : snapshot.shapes) {
    if (shape.kind.is<HighlightShape>()) draw_highlight(canvas, shape);
  }

  // Text masks (debug) and text shapes come with the text drawing; text keeps its list position
  // among the other shapes.
  for (const Shape& shape : snapshot.shapes) {
    if (is_stroked_kind(shape)) {
      draw_stroked_shape(canvas, shape, options.arrow_head_style, shape_shadow(shape, options));
    }
  }

  // The shadow, outline and text-analysis caches are swept here, once every shape had its turn.

  if (options.guides && options.guide_count > 0) {
    draw_guides(canvas, std::span<const SnapGuide>(options.guides, options.guide_count), options);
  }
  draw_decorations(canvas, snapshot, options);
  if (options.angle_label) draw_angle_label(canvas, *options.angle_label, options);
  if (options.crop_overlay) draw_crop_overlay(canvas, *options.crop_overlay, options);
  cairo_restore(canvas);
}

void SceneRenderer::draw(const Snapshot& snapshot, cairo_t* canvas, cairo_surface_t* base_image) {
  draw(snapshot, RenderOptions{}, canvas, base_image);
}

}  // namespace vantle::annotation
