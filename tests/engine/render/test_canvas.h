// A small Cairo canvas for the drawing tests: an opaque background to draw on, the pixels read back
// as straight colours, and a tolerance for antialiasing and rounding.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>

namespace vantle::annotation::testing {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
};

// The backgrounds most drawing tests start from: as TestCanvas takes them, and as their pixels read back.
inline constexpr int64_t kWhite = 0xFFFFFF;
inline constexpr Pixel kWhitePixel{255, 255, 255, 255};
inline constexpr int64_t kGrey = 0x808080;
inline constexpr Pixel kGreyPixel{128, 128, 128, 255};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Every channel within tolerance.
inline bool near(const Pixel& p, const Pixel& q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance &&
         std::abs(p.a - q.a) <= tolerance;
}

class TestCanvas {
 public:
  // Filled with an opaque 0xRRGGBB colour, or left transparent when background is negative.
  TestCanvas(int width, int height, int64_t background)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {
    if (background >= 0) {
      cairo_set_source_rgb(cr_, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                           (background & 0xFF) / 255.0);
      cairo_paint(cr_);
    }
  }
  ~TestCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

  // The straight colour of the pixel at (x, y).
  Pixel at(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const uint32_t word = *reinterpret_cast<const uint32_t*>(row + 4 * x);
    const int a = word >> 24;
    auto straight = [a](int v) { return a == 0 ? 0 : (v * 255 + a / 2) / a; };
    return {straight((word >> 16) & 0xFF), straight((word >> 8) & 0xFF), straight(word & 0xFF), a};
  }

  // Whether every pixel equals the other canvas's pixel at the same place.
  bool same_pixels(const TestCanvas& other) const {
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (!near(at(x, y), other.at(x, y), 0)) return false;
      }
    }
    return true;
  }

  // Whether every pixel is within tolerance of the colour.
  bool all_pixels(const Pixel& colour, int tolerance) const {
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (!near(at(x, y), colour, tolerance)) return false;
      }
    }
    return true;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace vantle::annotation::testing
