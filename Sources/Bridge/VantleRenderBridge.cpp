// The view-renderer handle: a CPU view renderer drawing into the drawable the canvas describes.
#include "Sources/Bridge/VantleRenderBridge.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"
#include "Sources/Bridge/VantleLiveDraw.h"
#include "annotation/render/adaptive_refresh.h"
#include "annotation/render/view_renderer.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

// Owns the engine's renderer by value, so both are created and destroyed together.
struct VantleRendererHandle {
  ViewRenderer renderer;
};

namespace {

// Translates the view part of the frame state; the drawable's fields are taken by drawable_of.
// Both drawing functions use this pair, so a partial frame gets the same input as a whole one.
ViewFrameParams frame_params(const VantleFrameState& state) {
  ViewFrameParams params;
  params.zoom = state.zoom;
  params.offset_x = state.offset_x;
  params.offset_y = state.offset_y;
  params.time = state.time;
  params.dark = state.dark;
  params.backdrop_top = state.backdrop_top;
  params.backdrop_bottom = state.backdrop_bottom;
  params.grid_minor_color = state.grid_minor_color;
  params.grid_major_color = state.grid_major_color;
  params.grid_spacing = state.grid_spacing;
  params.grid_major_every = state.grid_major_every;
  params.viewport_x = 0;
  params.viewport_y = 0;
  params.viewport_w = 0;
  params.viewport_h = 0;
  params.content_scale = 1.0f;
  return params;
}

// Passes the pixel pointer on without copying, so the canvas's buffer must stay valid and writable
// throughout the draw call.
DrawableBuffer drawable_of(const VantleFrameState& state) {
  DrawableBuffer drawable;
  drawable.pixels = state.pixels;
  drawable.width = state.width;
  drawable.height = state.height;
  drawable.stride = state.stride;
  return drawable;
}

}  // namespace

// Gives null when the renderer cannot be allocated.
extern "C" VantleRenderer vantle_render_create(void) {
  return guarded<VantleRenderer>(nullptr, [] { return new VantleRendererHandle; });
}

extern "C" void vantle_render_destroy(VantleRenderer renderer) { delete renderer; }

extern "C" bool vantle_render_set_image(VantleRenderer renderer, const uint8_t* bgra, int32_t width, int32_t height,
                                        int32_t stride) {
  // Bad arguments are refused before the engine is called, which is what keeps the previous image
  // in place.
  if (!renderer || !bgra || width < 1 || height < 1 || stride < 1) return false;
  return guarded(false, [&] { return renderer->renderer.set_image(bgra, width, height, stride); });
}

extern "C" bool vantle_render_show_image(VantleRenderer renderer, const uint8_t* bgra, int32_t width, int32_t height,
                                         int32_t stride) {
  if (!renderer || !bgra || width < 1 || height < 1 || stride < 1) return false;
  return guarded(false, [&] { return renderer->renderer.show_image(bgra, width, height, stride); });
}

extern "C" void vantle_render_set_capture_timings(VantleRenderer renderer, const VantleCaptureTimings* timings) {
  if (!renderer) return;
  // Hands the null on to clear the timings, and returns here because the code below reads through
  // the pointer.
  if (!timings) return renderer->renderer.set_capture_timings(nullptr);
  OverlayTimings copy;
  copy.list = timings->list_ms;
  copy.grab = timings->grab_ms;
  copy.copy = timings->copy_ms;
  copy.crop = timings->crop_ms;
  renderer->renderer.set_capture_timings(&copy);
}

extern "C" void vantle_render_set_debug_overlay(VantleRenderer renderer, bool on) {
  if (renderer) renderer->renderer.set_stats_overlay(on);
}

extern "C" bool vantle_render_get_debug_overlay(VantleRenderer renderer) {
  return renderer && renderer->renderer.stats_overlay();
}

// The document becomes the raw context pointer of both callbacks, and each frame drawn while it is
// attached reaches through it. It must therefore stay alive until another document is attached or
// null detaches it.
extern "C" void vantle_doc_attach_renderer(VantleDoc doc, VantleRenderer renderer) {
  VANTLE_EXPECT(renderer);
  if (doc) {
    renderer->renderer.set_draw_callback(vantle::bridge::live_draw_callback, doc,
                                         vantle::bridge::live_split_callback);
  } else {
    renderer->renderer.set_draw_callback(nullptr, nullptr);
  }
}

extern "C" void vantle_render_draw_frame(VantleRenderer renderer, const VantleFrameState* state) {
  VANTLE_EXPECT(state);
  if (!renderer || !state->pixels) return;
  guarded([&] { renderer->renderer.draw_frame(drawable_of(*state), frame_params(*state)); });
}

// Takes no handle because the engine is asked through a free function, so the answer is not tied
// to one renderer.
extern "C" bool vantle_render_has_provisional_results(void) {
  return guarded(false, [] { return adaptive_refresh_pending(); });
}

extern "C" void vantle_render_draw_frame_area(VantleRenderer renderer, const VantleFrameState* state, int32_t x,
                                              int32_t y, int32_t width, int32_t height) {
  VANTLE_EXPECT(state);
  if (!renderer || !state->pixels) return;
  // The rectangle goes to the engine as given, without being cut to the drawable here.
  const DrawableArea area{x, y, width, height};
  guarded([&] { renderer->renderer.draw_frame_area(drawable_of(*state), frame_params(*state), area); });
}

// Returns the total, not the number written: with 5 areas and room for 3 it writes 3 and returns
// 5, which tells the caller that the list is incomplete. Null rects write nothing and still give
// the count.
extern "C" int32_t vantle_render_get_changed_rects(VantleRenderer renderer, VantleRect* rects, int32_t capacity) {
  if (!renderer) return 0;
  const std::vector<DrawableArea>& changed = renderer->renderer.changed_areas();
  // A negative capacity is raised to 0 before the cast, since as a size_t it would become huge and
  // let the loop write past the caller's array.
  const size_t written = rects ? std::min(changed.size(), size_t(std::max(capacity, 0))) : 0;
  for (size_t i = 0; i < written; ++i)
    rects[i] = VantleRect{float(changed[i].x), float(changed[i].y), float(changed[i].width), float(changed[i].height)};
  return static_cast<int32_t>(changed.size());
}
