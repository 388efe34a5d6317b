// Scenes drawn over a base image for the tests of text drawing and the adaptive passes: the base
// is painted first, as the view and exports paint it, then the scene over it with the base image
// handed to the renderer. Also a way to empty the renderer's per-shape caches between tests.
#pragma once

#include <cairo.h>

#include <algorithm>

#include <string>

#include "annotation/document/snapshot.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_renderer.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation::testing {

// Drawing an empty scene sweeps every per-shape cache.
inline void clear_render_caches() {
  TestCanvas scratch(1, 1, 0xFFFFFF);
  SceneRenderer::draw(Snapshot{}, RenderOptions{}, scratch.cr(), nullptr);
}

// Paints the base over the whole canvas, then draws the scene with it.
inline void draw_over(TestCanvas& canvas, const TestCanvas& base, const Snapshot& snapshot,
                      const RenderOptions& options) {
  cairo_save(canvas.cr());
  cairo_set_source_surface(canvas.cr(), base.surface(), 0, 0);
  cairo_paint(canvas.cr());
  cairo_restore(canvas.cr());
  SceneRenderer::draw(snapshot, options, canvas.cr(), base.surface());
}

inline TextShape text_box(float x, float y, std::string text, float font_size) {
  TextShape shape;
  shape.x = x;
  shape.y = y;
  shape.text = std::move(text);
  shape.font_size = font_size;
  return shape;
}

inline RenderOptions with_outline_mode(uint8_t mode) {
  RenderOptions options;
  options.text_outline_mode = mode;
  return options;
}

struct InkBounds {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
  bool empty() const { return x1 < x0; }
};

// The box of every pixel whose red, green or blue channel differs from the colour by more than
// the tolerance.
inline InkBounds pixels_unlike(const TestCanvas& canvas, const Pixel& colour, int tolerance) {
  InkBounds box{canvas.width(), canvas.height(), -1, -1};
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Pixel p = canvas.at(x, y);
      if (near(p, colour, tolerance)) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x);
      box.y1 = std::max(box.y1, y);
    }
  }
  if (box.x1 < 0) return InkBounds{};
  return box;
}

// The darkest channel of any pixel in the canvas.
inline int darkest_channel(const TestCanvas& canvas) {
  int darkest = 255;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Pixel p = canvas.at(x, y);
      darkest = std::min({darkest, p.r, p.g, p.b});
    }
  }
  return darkest;
}

}  // namespace vantle::annotation::testing
