// The drawing order of a scene. Layer classes are drawn in turn (redactions, then highlights, then
// everything else), each in list order, so z-order moves never take a shape out of its class.
#include "annotation/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "annotation/document/editor.h"
#include "annotation/document/snapping.h"
#include "annotation/render/adaptive_params.h"
#include "annotation/render/angle_label_view.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/overlays.h"
#include "annotation/render/redaction_drawer.h"
#include "annotation/render/render_cache_sweep.h"
#include "annotation/render/shape_painter.h"
#include "annotation/render/shape_shadows.h"
#include "annotation/render/text_drawer.h"

namespace vantle::annotation {
namespace {

// One NaN or infinite number is enough to refuse the rectangle, and draw_margin then lays down no
// strip at all.
bool finite_rect(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// The margin: four strips around the image that never overlap, so a translucent margin colour is
// laid down exactly once everywhere.
void draw_margin(cairo_t* cr, const RenderOptions& options) {
  // A fill up to 0xFFFFFF has a zero alpha byte, so it would show nothing; 0x01000000 is the
  // lowest value that is drawn.
  if (options.margin_fill <= 0xFFFFFF || !options.canvas_rect || !options.image_rect) return;
  const Rect& canvas = *options.canvas_rect;
  const Rect& image = *options.image_rect;
  if (!finite_rect(canvas) || !finite_rect(image)) return;
  // The top and bottom strips take the corners. With a canvas from 0 to 100 and an image from 10
  // to 90 both ways, the top strip is 100 by 10 and the left one 10 by 80, starting at y 10.
  const struct {
    float x0, y0, x1, y1;
  } strips[] = {
      {canvas.x, canvas.y, canvas.right(), image.y},               // top
      {canvas.x, image.bottom(), canvas.right(), canvas.bottom()},  // bottom
      {canvas.x, image.y, image.x, image.bottom()},                 // left
      {image.right(), image.y, canvas.right(), image.bottom()},     // right
  };
  cairo_save(cr);
  // Cairo's save does not cover the path, so one left over by the caller would be filled along
  // with the first strip.
  cairo_new_path(cr);
  // With antialiasing, strips that meet inside a pixel would each cover it partly and leave a
  // visible seam.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  set_source_argb(cr, options.margin_fill);
  for (const auto& strip : strips) {
    // An image that reaches or passes the canvas edge gives an empty or inverted strip. Cairo
    // would fill an inverted one as a normal rectangle, over the image.
    if (strip.x1 > strip.x0 && strip.y1 > strip.y0) {
      cairo_rectangle(cr, strip.x0, strip.y0, strip.x1 - strip.x0, strip.y1 - strip.y0);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// The kinds handed to draw_stroked_shape, filled rectangles and ellipses among them. A new kind
// must be added here or get its own branch in draw, or it is silently not drawn.
bool is_stroked_kind(const Shape& shape) {
  return shape.kind.is<RectShape>() || shape.kind.is<EllipseShape>() || shape.kind.is<ArrowShape>() ||
         shape.kind.is<FreehandShape>();
}

void draw_decorations(cairo_t* cr, const Snapshot& snapshot, const RenderOptions& options) {
  // An id of 0 means no shape. A shape both hovered and selected gets only the selection look, and
  // hover comes first so that the selection lies on top of it.
  if (options.hovered_id != 0 && options.hovered_id != options.selected_id) {
    if (const Shape* hovered = snapshot.find_shape(options.hovered_id)) {
      draw_shape_selection(cr, *hovered, DecorationMode::kHover, options);
    }
  }
  if (options.selected_id == 0) return;
  // The id may name a shape this snapshot no longer holds; then nothing is drawn for it.
  if (const Shape* selected = snapshot.find_shape(options.selected_id)) {
    const bool editing = options.text_edit && options.text_edit->shape_id == options.selected_id;
    draw_shape_selection(cr, *selected, editing ? DecorationMode::kEditing : DecorationMode::kSelected, options);
  }
}

// What lies under every shape: the margin, the redactions drawn from the base image under each one (their
// cache swept right after them), the highlights and the text masks.
void draw_ground(cairo_t* canvas, const Snapshot& snapshot, const RenderOptions& options,
                 cairo_surface_t* base_image) {
  draw_margin(canvas, options);
  // This is the same test draw makes before it moves the canvas. The two must agree, or redactions
  // would be given an origin that the canvas was not moved by.
  const Point crop_origin = snapshot.has_crop && std::isfinite(snapshot.crop.x) && std::isfinite(snapshot.crop.y)
                                ? Point{snapshot.crop.x, snapshot.crop.y}
                                : Point{};
  for (const Shape& shape : snapshot.shapes) {
    if (shape.kind.is<BlurShape>()) draw_redaction(canvas, shape, crop_origin, base_image);
  }
  // Only a whole frame may drop entries for being unused. The kOver part never comes here, so this
  // step is swept once for a split scene, by its kUnder part.
  sweep_render_caches(SweepStep::kAfterRedactions, snapshot,
                      options.part == ScenePart::kWhole ? FrameScope::kWhole : FrameScope::kPart);

  for (const Shape& shape : snapshot.shapes) {
    if (shape.kind.is<HighlightShape>()) draw_highlight(canvas, shape);
  }

  if (options.show_text_masks) {
    for (const Shape& shape : snapshot.shapes) draw_text_mask_tint(canvas, shape);
  }
}

}  // namespace

void SceneRenderer::draw(const Snapshot& snapshot, const RenderOptions& options, cairo_t* canvas,
                         cairo_surface_t* base_image) {
  // Returning before the save leaves a failed canvas untouched, and the caches are not swept
  // either, so their marks wait for the next frame.
  if (!canvas || cairo_status(canvas) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(canvas);
  // The crop's top-left is the canvas origin and the base image's first pixel.
  float ox = 0, oy = 0;
  if (snapshot.has_crop && std::isfinite(snapshot.crop.x) && std::isfinite(snapshot.crop.y)) {
    // Shapes keep their document coordinates: with a crop at (100, 50), the document point (120,
    // 60) lands on canvas pixel (20, 10) at scale 1.
    cairo_translate(canvas, -snapshot.crop.x, -snapshot.crop.y);
    ox = snapshot.crop.x;
    oy = snapshot.crop.y;
  }
  const bool under = options.part != ScenePart::kOver;
  const bool over = options.part != ScenePart::kUnder;
  // With five shapes and a split at 3, kUnder draws 0 to 2 and kOver draws 3 and 4. A split past
  // the end gives kUnder every shape and leaves the kOver loop empty.
  const size_t first = options.part == ScenePart::kOver ? options.split_index : 0;
  const size_t end = options.part == ScenePart::kUnder ? std::min(options.split_index, snapshot.shapes.size())
                                                       : snapshot.shapes.size();
  if (under) draw_ground(canvas, snapshot, options, base_image);

  for (size_t i = first; i < end; ++i) {
    const Shape& shape = snapshot.shapes[i];
    // Redactions and highlights match neither branch, as draw_ground has already drawn them.
    if (is_stroked_kind(shape)) {
      draw_stroked_shape(canvas, shape, options.arrow_head_style,
                         shape_shadow_params(shape, options, base_image, ox, oy));
    } else if (shape.kind.is<TextShape>()) {
      draw_text_shape(canvas, shape, options, base_image, ox, oy);
    }
  }

  // This has to follow the loop, since the drawers mark the entries they use while drawing; an
  // earlier sweep would take entries still needed for unused ones. It also comes before the early
  // return, so each part sweeps.
  sweep_render_caches(SweepStep::kAfterShapes, snapshot,
                      options.part == ScenePart::kWhole ? FrameScope::kWhole : FrameScope::kPart);
  // Guides, decorations and the other overlays belong above the last shape, so the lower part ends
  // here, with its own restore to match the save.
  if (!over) {
    cairo_restore(canvas);
    return;
  }

  if (options.guides && options.guide_count > 0) {
    draw_guides(canvas, std::span<const SnapGuide>(options.guides, options.guide_count), options);
  }
  draw_decorations(canvas, snapshot, options);
  if (options.angle_label) draw_angle_label(canvas, *options.angle_label, options);
  if (options.crop_overlay) draw_crop_overlay(canvas, *options.crop_overlay, options);
  cairo_restore(canvas);
}

void SceneRenderer::draw(const Snapshot& snapshot, cairo_t* canvas, cairo_surface_t* base_image) {
  // The default part is kWhole, so this form also sweeps the caches as a whole frame.
  draw(snapshot, RenderOptions{}, canvas, base_image);
}

}  // namespace vantle::annotation
