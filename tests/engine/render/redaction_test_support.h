// Shared pieces of the redaction drawing tests: redaction shapes, base images, drawing a redaction over its
// base image on a test canvas, and a raster source that fails on purpose.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation/document/shape.h"
#include "annotation/render/redaction_drawer.h"
#include "annotation/render/redaction_rasters.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation::testing {

inline Shape redaction_shape(float x, float y, float w, float h, RedactionStyle style, std::uint64_t seed = 7,
                             float strength = 16, std::uint64_t id = 1, RgbaColor color = {20, 40, 200, 255}) {
  BlurShape blur;
  blur.x = x;
  blur.y = y;
  blur.w = w;
  blur.h = h;
  blur.style = style;
  blur.strength = strength;
  blur.seed = seed;
  Shape shape;
  shape.id = id;
  shape.color = color;
  shape.kind = blur;
  return shape;
}

inline BlurShape& blur_of(Shape& shape) { return *shape.kind.as<BlurShape>(); }

// An ARGB32 image of one opaque colour (0xRRGGBB), or transparent when rgb is negative. Owned by the caller.
inline cairo_surface_t* flat_image(int width, int height, std::int64_t rgb) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (rgb >= 0) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return surface;
}

// Paints the base image onto the canvas at its origin, as the view and the export do before the scene.
inline void paint_base(const TestCanvas& canvas, cairo_surface_t* image) {
  cairo_save(canvas.cr());
  cairo_set_source_surface(canvas.cr(), image, 0, 0);
  cairo_paint(canvas.cr());
  cairo_restore(canvas.cr());
}

// The canvas's raw bytes, for byte-for-byte comparisons.
inline std::vector<std::uint8_t> canvas_bytes(const TestCanvas& canvas) {
  cairo_surface_flush(canvas.surface());
  const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
  const auto size = static_cast<std::size_t>(cairo_image_surface_get_stride(canvas.surface())) *
                    static_cast<std::size_t>(canvas.height());
  return std::vector<std::uint8_t>(data, data + size);
}

// Reads fail when asked to; surfaces fail once `surfaces_allowed` of them were made.
class FaultyRasters : public RedactionRasters {
 public:
  FaultyRasters(bool fail_read, int surfaces_allowed) : fail_read_(fail_read), surfaces_left_(surfaces_allowed) {}

  bool read_pixels(cairo_surface_t* image, const PixelRect& rect, std::vector<std::uint8_t>& out) const override {
    if (fail_read_) return false;
    return RedactionRasters::read_pixels(image, rect, out);
  }
  cairo_surface_t* make_surface(std::int32_t width, std::int32_t height) const override {
    if (surfaces_left_ <= 0) return nullptr;
    --surfaces_left_;
    return RedactionRasters::make_surface(width, height);
  }

 private:
  bool fail_read_;
  mutable int surfaces_left_;
};

}  // namespace vantle::annotation::testing
