// What a document handle holds: the history and the editor over it, the image size, and the view state
// that lies outside the history (render options, margin colour, caret blink, render revision, display scale).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "annotation/document/color.h"
#include "annotation/document/editor.h"
#include "annotation/document/history.h"
#include "annotation/render/frame_damage.h"
#include "annotation/render/scene_split_plan.h"

struct VantleDocHandle {
  VantleDocHandle(float width, float height);
  VantleDocHandle(const VantleDocHandle&) = delete;
  VantleDocHandle& operator=(const VantleDocHandle&) = delete;

  vantle::annotation::History history;
  vantle::annotation::Editor editor;  // refers to history, so declared after it
  float image_width = 0;
  float image_height = 0;
  int32_t sample_counter = 0;
  bool show_text_masks = false;
  uint8_t arrow_head_style = 1;
  uint8_t text_outline_mode = 0;
  uint8_t shape_shadow_mode = 0;
  uint32_t margin_fill = 0xFFFFFFFFu;  // 0xAARRGGBB
  double blink_origin_s = 0;
  uint64_t blink_change_count = 0;
  uint64_t render_revision = 0;
  float display_scale = 1;
  // What the live view last drew of the document.
  vantle::annotation::FrameDamage drawn_frame;
  // Where the live view splits the scene while shapes change, and the split of the frame being drawn.
  vantle::annotation::SceneSplitPlan split_plan;
  std::optional<vantle::annotation::SceneSplitPlan::Split> frame_split;
  // The capture pixels exports last drew over (the crop window cut from them when there is a crop) and the id the
  // renderer knows them by. A document's capture does not change while it is open, so later exports over the same
  // pixels reuse what the renderer learnt of them; the id dies with the document.
  struct ExportSource {
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
    vantle::annotation::Rect window;
    uint64_t id = 0;
  };
  ExportSource export_source;
};

namespace vantle::bridge {

// The colour word forms of the interface.
inline annotation::RgbaColor color_from_bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }

// RRGGBBAA: red in the high byte.
inline annotation::RgbaColor color_from_rrggbbaa(uint32_t word) {
  return {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word)};
}

inline uint32_t rrggbbaa_from_color(annotation::RgbaColor color) {
  return uint32_t{color.r} << 24 | uint32_t{color.g} << 16 | uint32_t{color.b} << 8 | uint32_t{color.a};
}

}  // namespace vantle::bridge
