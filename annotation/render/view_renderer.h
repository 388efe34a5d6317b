// The live view's renderer: draws one frame at a time on the CPU into a drawable buffer that the
// canvas presents: backdrop, the capture placed by zoom and pan, the document through its draw
// callback, and the optional frame-rate and capture-timing overlay.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/render/view_backdrop.h"
#include "annotation/render/view_frame.h"
#include "annotation/render/view_image.h"
#include "annotation/render/view_overlay.h"

namespace vantle::annotation {

// The buffer a frame is drawn into: premultiplied BGRA rows stride bytes apart.
struct DrawableBuffer {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// A rectangle of the drawable in its pixels.
struct DrawableArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class ViewRenderer {
 public:
  // Replaces the base image with a copy of the pixels; false keeps the previous image.
  bool set_image(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
  // Draws the caller's pixels without a copy; they must stay alive and unchanged until the image is
  // replaced or the renderer destroyed. False keeps the previous image.
  bool show_image(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
  // Shows the capture timings in the overlay; null hides them.
  void set_capture_timings(const OverlayTimings* timings);
  void set_stats_overlay(bool on) { stats_overlay_ = on; }
  bool stats_overlay() const { return stats_overlay_; }
  // The callback draws the document; split, when given, is asked before each frame whether to build it over
  // a kept picture of the scene under the shapes that are changing (see ScenePart).
  void set_draw_callback(DrawCallback callback, void* context, SplitCallback split = nullptr);

  // Draws one frame. False, drawing nothing and counting no frame, when the drawable has no size,
  // no pixels, or a stride Cairo cannot use (below 4 × width or not a multiple of 4).
  bool draw_frame(const DrawableBuffer& drawable, const ViewFrameParams& params);
  // The same frame drawn only inside the area (cut to the drawable): its pixels come out as a whole
  // frame draws them, those outside are left alone. An area outside the drawable draws nothing.
  bool draw_frame_area(const DrawableBuffer& drawable, const ViewFrameParams& params, const DrawableArea& area);

  // Where the last frame changed the drawable, in its pixels: every pixel it changed lies in one of these. A frame
  // drawn in an area over a kept picture changes only where it laid the picture again; any other, all it drew.
  const std::vector<DrawableArea>& changed_areas() const { return changed_; }

  bool nearest_sampling() const { return nearest_sampling_; }
  const FrameRateMeter& frame_rate() const { return frame_rate_; }
  bool timings_valid() const { return timings_valid_; }
  const OverlayTimings& timings() const { return timings_; }

 private:
  BackdropCache backdrop_;
  ViewImage image_;
  bool draw(const DrawableBuffer& drawable, const ViewFrameParams& params, const DrawableArea* area);
  void compose(cairo_t* canvas, const ViewFrameParams& params, float width, float height);

  // What a kept picture of the scene under the changing shapes was drawn for: the view, the image and the
  // callback's name for what lies under the shapes.
  struct UnderKey {
    ViewFrameParams params;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t image = 0;
    bool nearest = false;
    uint64_t under = 0;
    bool operator==(const UnderKey& other) const;
  };
  struct UnderPicture {
    CairoSurface surface;
    UnderKey key;
  };
  // The picture for this frame, drawn anew unless the kept one is current; null when it cannot be made.
  cairo_surface_t* under_picture(const UnderKey& key, const ViewFrameParams& params);
  std::optional<UnderPicture> under_;
  // Where the last frame drawn over the kept picture inked its over part, and over which picture: the rest
  // of the buffer holds that picture.
  struct OverInk {
    UnderKey key;
    std::vector<Rect> areas;
  };
  std::optional<OverInk> last_over_;
  std::vector<DrawableArea> changed_;

  bool nearest_sampling_ = false;
  FrameRateMeter frame_rate_;
  bool stats_overlay_ = false;
  bool timings_valid_ = false;
  OverlayTimings timings_;
  DrawCallback callback_ = nullptr;
  SplitCallback split_ = nullptr;
  void* callback_context_ = nullptr;
};

// Draws the same composition (without overlay or frame counting) into a caller's canvas of
// width × height, restricted to the params' viewport when one is given.
void draw_view(BackdropCache& cache, cairo_t* canvas, float width, float height, cairo_surface_t* base_image,
               const ViewFrameParams& params, DrawCallback callback, void* context);

}  // namespace vantle::annotation
