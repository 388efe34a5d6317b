// What the scene renderer is told besides the document version: view factors, selection and hover,
// the overlays of the running gesture, the drawing modes and the margin. The records the pointers
// name belong to the caller and live only for the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "annotation/document/geometry.h"
#include "annotation/render/view_frame.h"

namespace vantle::annotation {

struct AngleLabel;
struct SnapGuide;

// The open in-canvas text edit, as the text drawer needs it.
struct TextEditOverlay {
  uint64_t shape_id = 0;
  const char16_t* text = nullptr;
  size_t length = 0;  // UTF-16 units
  size_t caret = 0;
  size_t sel_location = 0;
  size_t sel_length = 0;  // 0: no selection
  size_t marked_location = 0;
  size_t marked_length = 0;  // 0: no marked text
  bool caret_visible = false;
};

// Crop mode's rectangle being drawn, and the area outside it that is dimmed.
struct CropOverlay {
  Rect live;
  Rect bounds;
  friend bool operator==(const CropOverlay&, const CropOverlay&) = default;
};

// How many arrowhead styles there are; any other value draws style 0.
inline constexpr uint8_t kArrowHeadStyleCount = 3;

// The defaults are those of a plain draw: zoom and display scale 1, arrowhead style 1, arrow
// shadows on, nothing else shown.
struct RenderOptions {
  float zoom = 1;           // device pixels per document pixel
  float display_scale = 1;  // backing scale of the display
  uint64_t selected_id = 0;
  uint64_t hovered_id = 0;
  const TextEditOverlay* text_edit = nullptr;
  const AngleLabel* angle_label = nullptr;
  const SnapGuide* guides = nullptr;
  size_t guide_count = 0;
  const CropOverlay* crop_overlay = nullptr;
  uint8_t show_text_masks = 0;
  uint8_t arrow_head_style = 1;
  uint8_t arrow_shadows = 1;
  uint8_t text_outline_mode = 0;  // 0 adaptive, 1 always, 2 off
  uint8_t shape_shadow_mode = 0;  // 0 adaptive, 1 always, 2 off
  uint32_t margin_fill = 0;       // 0xAARRGGBB; alpha 0 = no margin
  // 1 for a still picture (an export): adaptive shadows and outlines are judged in full, never as shapes moving
  // since the previous frame, which only the live view's frames can tell.
  uint8_t analyze_in_full = 0;
  const Rect* canvas_rect = nullptr;
  const Rect* image_rect = nullptr;
  // Part of the scene to draw: kUnder stops before shapes[split_index] and draws nothing that lies above the
  // shapes; kOver draws only from shapes[split_index] on and what lies above them. Redactions, highlights
  // and text masks lie under every shape, so a split must leave none of them at or past split_index.
  ScenePart part = ScenePart::kWhole;
  size_t split_index = 0;
};

// Overlays are sized in points so that they keep their size on screen at every zoom: the view
// factor is screen points per document pixel.
inline float view_factor(const RenderOptions& options) {
  const float zoom = options.zoom > 0.01f ? options.zoom : 0.01f;
  const float scale = options.display_scale > 1 ? options.display_scale : 1;
  return zoom / scale;
}

// n points in document pixels.
inline float points(const RenderOptions& options, float n) { return n / view_factor(options); }

}  // namespace vantle::annotation
