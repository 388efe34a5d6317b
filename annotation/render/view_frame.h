// The per-frame input of the view renderer and of exports, and the callback through which a
// document is drawn over the base image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <cairo.h>

#include "annotation/document/geometry.h"

namespace vantle::annotation {

// Which part of the scene a draw callback draws. While some shapes change frame after frame, the renderer
// keeps a picture of everything under them (kUnder) and draws only them and what lies above (kOver) over it.
enum class ScenePart : uint8_t { kWhole, kUnder, kOver };

struct ViewFrameParams {
  float zoom = 1.0f;              // drawable pixels per document pixel
  float offset_x = 0.0f;          // drawable-pixel position of the document origin
  float offset_y = 0.0f;
  double time = 0.0;              // monotonic seconds: frame-rate meter, caret blink
  uint8_t dark = 0;               // 1 for the dark appearance
  uint32_t backdrop_top = 0;      // 0xAARRGGBB; 0 = checkerboard backdrop
  uint32_t backdrop_bottom = 0;   // 0 = same as the top
  uint32_t grid_minor_color = 0;  // 0 = no grid
  uint32_t grid_major_color = 0;  // 0 = same as minor
  float grid_spacing = 0.0f;      // document pixels between minor lines; below 2 no grid
  int32_t grid_major_every = 0;   // a major line every this many minor lines
  int32_t viewport_x = 0;         // target rectangle of draw_view; all zero = the whole target
  int32_t viewport_y = 0;
  int32_t viewport_w = 0;
  int32_t viewport_h = 0;
  float content_scale = 1.0f;
  ScenePart scene_part = ScenePart::kWhole;  // set by the renderer for its callback
};

// The frame values an export hands its callback: zoom and content scale 1, everything else zero.
inline ViewFrameParams export_frame_params() {
  ViewFrameParams params;
  params.zoom = 1.0f;
  params.content_scale = 1.0f;
  return params;
}

// Called after the base image was drawn, with the canvas transformed to document pixels.
using DrawCallback = void (*)(cairo_t* canvas, cairo_surface_t* base_image, const ViewFrameParams& params,
                              void* context);

// Whether a frame is to be built over a kept picture of the scene under the shapes that are changing, and
// which picture: the caller changes `under` whenever what lies under them does.
struct SceneSplit {
  bool use = false;
  uint64_t under = 0;
  // Where the part drawn over the picture may ink this frame, in drawable pixels; nothing when that is not
  // known. A frame drawn in an area lays the picture down only there and where the last frame's over part
  // was: elsewhere in the area the buffer holds the picture already.
  std::optional<std::vector<Rect>> over_areas;
};

// Asked once before each frame's drawing.
using SplitCallback = SceneSplit (*)(const ViewFrameParams& params, void* context);

// Capture timings in milliseconds shown by the debug overlay; the total is their sum.
struct OverlayTimings {
  double list = 0.0;
  double grab = 0.0;
  double copy = 0.0;
  double crop = 0.0;
};

}  // namespace vantle::annotation
