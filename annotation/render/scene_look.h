// What every shape of a frame is drawn with besides itself: the crop window the scene is aligned to, the
// view's scale, the drawing modes and the margin. A change of any of it can change every shape's pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "annotation/document/geometry.h"
#include "annotation/render/render_options.h"

namespace vantle::annotation {

struct SceneLook {
  Rect window;
  float zoom = 1;
  float display_scale = 1;
  uint8_t show_text_masks = 0;
  uint8_t arrow_head_style = 1;
  uint8_t arrow_shadows = 1;
  uint8_t text_outline_mode = 0;
  uint8_t shape_shadow_mode = 0;
  uint32_t margin_fill = 0;
  std::optional<Rect> canvas_rect;
  std::optional<Rect> image_rect;

  static SceneLook of(const RenderOptions& options, const Rect& window) {
    SceneLook look;
    look.window = window;
    look.zoom = options.zoom;
    look.display_scale = options.display_scale;
    look.show_text_masks = options.show_text_masks;
    look.arrow_head_style = options.arrow_head_style;
    look.arrow_shadows = options.arrow_shadows;
    look.text_outline_mode = options.text_outline_mode;
    look.shape_shadow_mode = options.shape_shadow_mode;
    look.margin_fill = options.margin_fill;
    if (options.canvas_rect) look.canvas_rect = *options.canvas_rect;
    if (options.image_rect) look.image_rect = *options.image_rect;
    return look;
  }

  // The same look, but for where the margin around the image reaches (which changes only the margin's pixels).
  bool same_but_margin_reach(const SceneLook& other) const {
    SceneLook a = *this, b = other;
    a.canvas_rect = b.canvas_rect = std::nullopt;
    return a == b && canvas_rect.has_value() == other.canvas_rect.has_value();
  }

  friend bool operator==(const SceneLook&, const SceneLook&) = default;
};

}  // namespace vantle::annotation
