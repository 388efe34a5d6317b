// The live draw callback and the caret-blink timing that tells the canvas when to draw next.
#include "Sources/Bridge/VantleLiveDraw.h"

#include <cmath>
#include <string>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"
#include "Sources/Bridge/VantleExportGeometry.h"
#include "Sources/Bridge/VantleRenderBridge.h"
#include "annotation/render/frame_damage.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_renderer.h"

using namespace vantle::annotation;

namespace vantle::bridge {
namespace {

// Restarts the blink after every change, so the caret shows solid while typing; true while it is shown.
bool caret_visible(VantleDocHandle& doc, const TextEditState& edit, double time) {
  if (edit.change_count() != doc.blink_change_count) {
    doc.blink_change_count = edit.change_count();
    doc.blink_origin_s = time;
  }
  const double phase = time - doc.blink_origin_s;
  return phase - std::trunc(phase) < 0.5;
}

TextEditOverlay text_overlay(const TextEditState& edit, bool visible) {
  const TextSpan selection = edit.selected_range();
  const TextSpan marked = edit.has_marked_text() ? edit.marked_range() : TextSpan{};
  TextEditOverlay overlay;
  overlay.shape_id = edit.shape_id();
  overlay.text = edit.text().data();
  overlay.length = edit.text().size();
  overlay.caret = edit.caret();
  overlay.sel_location = selection.location;
  overlay.sel_length = selection.length;
  overlay.marked_location = marked.location;
  overlay.marked_length = marked.length;
  overlay.caret_visible = visible;
  return overlay;
}

// The scene as the live view draws it: the options and the records they point at, which live as long as
// this does.
struct LiveScene {
  LiveScene() = default;
  LiveScene(const LiveScene&) = delete;
  LiveScene& operator=(const LiveScene&) = delete;

  RenderOptions options;
  Rect window;
  Rect canvas_rect;
  TextEditOverlay overlay;
  CropOverlay crop;
};

// Everything but the text edit, whose caret depends on the frame's time.
void describe_scene(VantleDocHandle& doc, float zoom, LiveScene& scene) {
  Editor& editor = doc.editor;
  const Snapshot& snapshot = doc.history.current();
  RenderOptions& options = scene.options;
  options.zoom = zoom;
  options.display_scale = doc.display_scale;
  options.selected_id = editor.selected_id();
  options.hovered_id = editor.hovered_id();
  options.show_text_masks = doc.show_text_masks ? 1 : 0;
  options.arrow_head_style = doc.arrow_head_style;
  options.arrow_shadows = 1;
  options.text_outline_mode = doc.text_outline_mode;
  options.shape_shadow_mode = doc.shape_shadow_mode;

  scene.window = clamped_crop_window(snapshot, static_cast<int32_t>(doc.image_width),
                                     static_cast<int32_t>(doc.image_height));
  if ((doc.margin_fill >> 24) != 0) {
    scene.canvas_rect = export_canvas_bounds(snapshot, scene.window);
    options.margin_fill = doc.margin_fill;
    options.canvas_rect = &scene.canvas_rect;
    options.image_rect = &scene.window;
  }
  if (editor.angle_label()) options.angle_label = &*editor.angle_label();
  if (!editor.guides().empty()) {
    options.guides = editor.guides().data();
    options.guide_count = editor.guides().size();
  }
  if (editor.crop_state() && editor.crop_state()->live) {
    scene.crop.live = *editor.crop_state()->live;
    scene.crop.bounds = editor.crop_state()->bounds;
    options.crop_overlay = &scene.crop;
  }
}

void draw_live(VantleDocHandle& doc, cairo_t* canvas, cairo_surface_t* base_image, const ViewFrameParams& params) {
  Editor& editor = doc.editor;
  editor.set_zoom(params.zoom);
  editor.set_image_size(doc.image_width, doc.image_height);
  const Snapshot& snapshot = doc.history.current();

  LiveScene scene;
  describe_scene(doc, params.zoom, scene);
  if (const TextEditState* edit = editor.text_edit()) {
    scene.overlay = text_overlay(*edit, caret_visible(doc, *edit, params.time));
    scene.options.text_edit = &scene.overlay;
  }

  if (params.scene_part != ScenePart::kWhole) {
    // The renderer asks for parts only after a split was planned for this frame.
    if (!doc.frame_split) return;
    scene.options.part = params.scene_part;
    scene.options.split_index = doc.frame_split->index;
  }

  cairo_save(canvas);
  align_scene_to_window(canvas, snapshot, scene.window);
  SceneRenderer::draw(snapshot, scene.options, canvas, base_image);
  cairo_restore(canvas);
  // The picture under the split is not a frame.
  if (params.scene_part != ScenePart::kUnder) doc.drawn_frame.record(snapshot, scene.options, scene.window);
}

}  // namespace

void live_draw_callback(cairo_t* canvas, cairo_surface_t* base_image, const ViewFrameParams& params, void* context) {
  auto* doc = static_cast<VantleDocHandle*>(context);
  guarded([&] {
    try {
      draw_live(*doc, canvas, base_image, params);
    } catch (...) {
      // A frame that failed halfway left pixels nobody knows: the next one is whole, over no kept picture.
      doc->drawn_frame.forget();
      doc->split_plan.forget();
      throw;
    }
  });
}

SceneSplit live_split_callback(const ViewFrameParams& params, void* context) {
  auto* doc = static_cast<VantleDocHandle*>(context);
  doc->frame_split.reset();
  return guarded<SceneSplit>(SceneSplit{}, [&] {
    LiveScene scene;
    describe_scene(*doc, params.zoom, scene);
    TextEditOverlay edit;
    if (doc->editor.text_edit()) scene.options.text_edit = &edit;
    doc->frame_split = doc->split_plan.plan(doc->history.current(), scene.options, scene.window,
                                            {params.offset_x, params.offset_y}, doc->drawn_frame.drawn_shapes());
    if (!doc->frame_split) return SceneSplit{};
    SceneSplit split{true, doc->frame_split->generation, std::nullopt};
    const Snapshot& snapshot = doc->history.current();
    if (auto over = drawn_over(snapshot, scene.options, doc->frame_split->index)) {
      // The scene is drawn aligned to its window (see draw_live), scaled by the zoom and moved by the offset.
      const Point origin = aligned_scene_origin(snapshot, scene.window);
      for (Rect& area : *over) {
        area = Rect{params.offset_x + params.zoom * (area.x - origin.x),
                    params.offset_y + params.zoom * (area.y - origin.y), params.zoom * area.w, params.zoom * area.h}
                   .grown(kDrawnPartsMarginPixels);
      }
      split.over_areas = std::move(over);
    }
    return split;
  });
}

}  // namespace vantle::bridge

extern "C" double vantle_text_time_to_next_blink(VantleDoc doc, double now) {
  if (!doc->editor.text_edit()) return -1;
  return 0.5 - std::fmod(now - doc->blink_origin_s, 0.5);
}

extern "C" int32_t vantle_doc_get_frame_damage(VantleDoc doc, float zoom, VantleRect* area) {
  VANTLE_EXPECT(area);
  *area = VantleRect{};
  if (!doc) return VantleDamageWhole;
  return vantle::bridge::guarded<int32_t>(VantleDamageWhole, [&]() -> int32_t {
    vantle::bridge::LiveScene scene;
    vantle::bridge::describe_scene(*doc, zoom, scene);
    // The edit's overlay only has to be there: any text edit redraws everything.
    TextEditOverlay edit;
    if (doc->editor.text_edit()) scene.options.text_edit = &edit;
    const FrameChange change = doc->drawn_frame.since_drawn(doc->history.current(), scene.options, scene.window);
    if (change.whole) return VantleDamageWhole;
    if (change.area.empty()) return VantleDamageNone;
    const Rect rect = change.area.rect();
    *area = VantleRect{rect.x, rect.y, rect.w, rect.h};
    return VantleDamageArea;
  });
}
