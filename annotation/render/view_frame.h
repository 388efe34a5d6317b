// The per-frame input of the view renderer and of exports, and the callback through which a
// document is drawn over the base image.
#pragma once

#include <cstdint>

#include <cairo.h>

namespace vantle::annotation {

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

// Capture timings in milliseconds shown by the debug overlay; the total is their sum.
struct OverlayTimings {
  double list = 0.0;
  double grab = 0.0;
  double copy = 0.0;
  double crop = 0.0;
};

}  // namespace vantle::annotation
