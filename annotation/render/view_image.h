// The capture as the live view draws it: an opaque copy of the caller's pixels and, for zooms below
// 1, halved copies made once per level, so a zoomed-out frame costs one small bilinear draw.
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

  bool empty() const { return !full_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  cairo_surface_t* surface() const { return full_.get(); }

  // The copy halved level times (level 0 is the image itself), made on first use.
  cairo_surface_t* level(int level);

  // The level a zoom draws from: the most reduced copy still at least as large as the zoom needs.
  static int level_for_zoom(float zoom);

 private:
  CairoSurface full_;
  std::vector<CairoSurface> reduced_;  // levels 1, 2, ...
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Draws an image of width × height document pixels on a canvas already transformed to document
// pixels at zoom: nearest-neighbour when nearest is set, else bilinear from the level of image
// (or from surface itself when image is null).
void draw_view_image(cairo_t* canvas, cairo_surface_t* surface, ViewImage* image, int32_t width, int32_t height,
                     float zoom, bool nearest);

}  // namespace vantle::annotation
