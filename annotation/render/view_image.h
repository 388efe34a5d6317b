// The capture as the live view draws it: the caller's pixels, copied or borrowed, read as opaque and,
// for zooms that draw from a halved copy, a copy at the zoom's own size made from it, so that frames at that
// zoom (a drag, a redraw) only copy pixels instead of filtering 15 million of them again. Zooms from 1/√2 to 1
// draw from the pixels themselves: a copy there would hold half to all of the capture's memory again, and
// filtering a frame from the pixels costs only a few milliseconds more than copying it.
#pragma once

#include <cstdint>
#include <vector>

#include "annotation/render/view_backdrop.h"

namespace vantle::annotation {

class ViewImage {
 public:
  // Copies the pixels (alpha bytes ignored). False, keeping nothing, on a null pointer, a size below 1
  // or over 32767 a side, or a stride below 4 × width.
  bool assign(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
  // Draws the pixels where they are, without a copy: a capture of 5120 × 2880 is 59 MB that need not be
  // held twice. They must stay alive and unchanged until the image is replaced or this is destroyed.
  // Refused like assign, and also for pixels or a stride not aligned to 4 bytes.
  bool borrow(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);

  bool empty() const { return !full_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  cairo_surface_t* surface() const { return full_.get(); }
  // Counts the images taken, so a picture drawn from one can tell it is still current.
  uint64_t generation() const { return generation_; }

  // The copy halved level times (level 0 is the image itself), made on first use.
  cairo_surface_t* level(int level);

  // The level a zoom draws from: the one nearest to it in halvings, so the bilinear step after it
  // scales by a factor between 0.71 and 1.41 and skips no source pixels.
  static int level_for_zoom(float zoom);

  // The image reduced to zoom (below 1/√2, which draws from a halved level; null for larger zooms):
  // round(width × zoom) × round(height × zoom) pixels, each side at least 1; kept until another zoom is asked
  // for or the image is replaced.
  cairo_surface_t* zoomed(float zoom);

 private:
  void replace(CairoSurface surface, int32_t width, int32_t height);

  CairoSurface full_;
  std::vector<CairoSurface> reduced_;  // levels 1, 2, ...
  CairoSurface zoomed_;
  float zoomed_zoom_ = 0.0f;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint64_t generation_ = 0;
};

// Draws the base image and then the callback's document for params' zoom and offset, sampling
// nearest-neighbour when nearest is set. With a ViewImage, zooms below 1/√2 draw its zoomed copy at the
// whole-pixel position nearest to the offset. At zoom 1 the image is copied pixel for pixel to the whole-pixel
// position nearest to the offset, so a half-pixel offset cannot blur it; other zooms and a bare surface are
// filtered bilinearly. Nothing is
// drawn, and the callback is not called, for a zoom that is not a positive finite number or an
// offset that is not finite. For the kOver part of a scene the image is not drawn, only the callback.
void draw_view_document(cairo_t* canvas, cairo_surface_t* surface, ViewImage* image, const ViewFrameParams& params,
                        bool nearest, DrawCallback callback, void* context);

}  // namespace vantle::annotation
