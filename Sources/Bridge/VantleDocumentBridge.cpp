// Documents: creation with the default tool style, undo and redo, the two revisions, the view's scale and
// visible rectangle, and the debug aids.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"
#include "annotation/render/text_analysis_cache.h"
#include "annotation/render/text_shaper.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

namespace {

// Hit tests on text ask the renderer's glyph masks; a mask that cannot be built counts as no hit.
bool text_ink_hit_callback(uint64_t shape_id, const TextShape& text, float x, float y, void* context) {
  return guarded(false, [&] { return text_ink_hit(shape_id, text, x, y, context); });
}

}  // namespace

VantleDocHandle::VantleDocHandle(float width, float height)
    : editor(history, measure_text_run, nullptr), image_width(width), image_height(height) {
  editor.set_image_size(width, height);
  editor.set_ink_hit_callback(text_ink_hit_callback, nullptr);
  // The style is read, changed in one field and written back, so the editor's other defaults stay
  // as they are.
  ToolStyle style = editor.tool_style();
  style.font_family = "Helvetica Neue";
  editor.set_tool_style(style);
}

extern "C" VantleDoc vantle_doc_create(float width_px, float height_px) {
  return guarded<VantleDoc>(nullptr, [&] { return new VantleDocHandle(width_px, height_px); });
}

// Null is accepted here, as delete ignores it, so the result of a failed create may be passed in.
extern "C" void vantle_doc_destroy(VantleDoc doc) { delete doc; }

extern "C" bool vantle_doc_undo(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  // Raised before the guarded call, so the render revision moves even when the undo returns false
  // or fails partway: a reader comparing revisions may see a needless change but does not miss a
  // real one.
  ++doc->render_revision;
  return guarded(false, [&] { return doc->editor.undo(); });
}

extern "C" bool vantle_doc_redo(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  ++doc->render_revision;
  return guarded(false, [&] { return doc->editor.redo(); });
}

extern "C" uint64_t vantle_doc_get_edit_revision(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return doc->history.revision();
}

extern "C" uint64_t vantle_doc_get_render_revision(VantleDoc doc) { return doc->render_revision; }

extern "C" void vantle_doc_set_display_scale(VantleDoc doc, float scale) {
  VANTLE_EXPECT(doc);
  // Zero, a negative scale and NaN all fail the comparison and become 1. The equality test below
  // uses this corrected value, so passing 0 at scale 1 changes nothing and leaves the render
  // revision alone.
  const float value = scale > 0 ? scale : 1.0f;
  if (value == doc->display_scale) return;
  ++doc->render_revision;
  doc->display_scale = value;
  doc->editor.set_backing_scale(value);
}

extern "C" void vantle_doc_set_visible_rect(VantleDoc doc, float x, float y, float w, float h) {
  VANTLE_EXPECT(doc);
  doc->editor.set_visible_rect(Rect{x, y, w, h});
}

namespace {

constexpr uint32_t kSampleColors[] = {0xFF3B30, 0x007AFF, 0x34C759, 0xFF9500, 0xAF52DE};

ShapeKind sample_kind(int32_t n, Rect box, Editor& editor) {
  // Kinds repeat every 7 samples and colours every 5, so a pairing returns only after 35: sample 7
  // is a rectangle again, but in colour 2.
  switch (n % 7) {
    case 0: return RectShape{box.x, box.y, box.w, box.h, false};
    case 1: return EllipseShape{box.x, box.y, box.w, box.h, false};
    case 2: return ArrowShape{box.x, box.y, box.right(), box.bottom(), true};
    case 3: {
      TextShape text;
      text.x = box.x;
      text.y = box.y;
      text.text = "debug";
      text.font_family = "Helvetica Neue";
      text.font_size = 24;
      return text;
    }
    case 4: return HighlightShape{box.x, box.y, box.w, box.h};
    case 5: return BlurShape{box.x, box.y, box.w, box.h, RedactionStyle::kSecure, editor.redaction_strength(),
                             editor.next_redaction_seed()};
    default: {
      FreehandShape pen;
      // Dividing by 24 makes the 25 points run from t = 0 to t = 1 inclusive, one full sine wave.
      // It starts and ends at half height, touches the box's bottom at i = 6 and its top at i =
      // 18.
      for (int i = 0; i < 25; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        pen.points.push_back(Point{box.x + t * box.w,
                                   box.y + box.h * 0.5f * (1.0f + std::sin(t * 2.0f * std::numbers::pi_v<float>))});
      }
      return pen;
    }
  }
}

}  // namespace

extern "C" void vantle_doc_add_sample_shape(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  ++doc->render_revision;
  guarded([&] {
    // The counter moves on before anything is built, so a sample that fails is skipped and the
    // next call goes on to the next kind.
    const int32_t n = doc->sample_counter++;
    const float box_w = std::max(doc->image_width / 6, 64.0f);
    const float box_h = std::max(doc->image_height / 6, 48.0f);
    // Steps are shorter than the box, so neighbours overlap, and the 5 by 4 grid repeats after 20
    // samples. On a 1200 × 900 image the box is 200 × 150, and sample 7 (column 2, row 1) lands at
    // 220, 122.5.
    const Rect box{40 + 0.45f * box_w * static_cast<float>(n % 5),
                   40 + 0.55f * box_h * static_cast<float>((n / 5) % 4), box_w, box_h};
    const uint32_t rgb = kSampleColors[n % 5];
    RgbaColor color{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                    0xFF};
    ShapeKind kind = sample_kind(n, box, doc->editor);
    // A highlight gets alpha 90 of 255, about 35 %, so what it covers shows through; the other
    // kinds stay opaque.
    if (kind.is<HighlightShape>()) color.a = 0x5A;
    doc->history.mutable_current().add_shape(std::move(kind), color, 4);
  });
}

extern "C" bool vantle_doc_toggle_text_analysis_overlay(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  ++doc->render_revision;
  // This affects the live view only: export_render_options turns the masks off whatever is set
  // here.
  doc->show_text_masks = !doc->show_text_masks;
  return doc->show_text_masks;
}
