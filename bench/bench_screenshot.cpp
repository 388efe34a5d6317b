/*
 * Makes repeatable benchmark input by arithmetic alone: an image whose noise starts from a fixed
 * seed, and a JSON scene with fixed coordinates. The image is painted pixel by pixel, first the
 * background of the region the pixel lies in, then a dark stroke over it where the text pattern
 * asks for one. The scene is a literal with a computed pen stroke spliced into it. The two share
 * no state and can be built in either order.
 */
#include "bench_screenshot.h"

#include <cmath>

static void put(BenchImage& image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  // Widened to 64 bits before multiplying, so the offset of a late row cannot overflow int32_t.
  // Nothing checks x and y; the caller keeps them inside the image.
  uint8_t* p = image.pixels.data() + int64_t{y} * image.stride + int64_t{x} * 4;
  p[0] = b;
  p[1] = g;
  p[2] = r;
  p[3] = 255;
}

BenchImage screenshot_like(int32_t width, int32_t height) {
  BenchImage image{std::vector<uint8_t>(size_t(width) * height * 4), width, height, width * 4};
  uint32_t noise = 12345;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Unsigned wrap-around is intended. It advances for every pixel, whichever region uses it,
      // so a pixel's noise depends only on its position in scan order.
      noise = noise * 1664525u + 1013904223u;
      // The order of the cases matters: the top 56 rows span the full width, so the sidebar starts
      // below them.
      if (y < 56) {
        put(image, x, y, 232, 232, 236);
      } else if (x < width / 6) {
        // Multiplies before dividing, because y / height in integers would always be 0. Red runs
        // from 30 to 79 down the image.
        put(image, x, y, uint8_t(30 + 50 * y / height), uint8_t(40 + 30 * x / width), uint8_t(90 + 80 * y / height));
      } else if (x > width * 2 / 3 && y > height / 2) {
        const double wave = std::sin(x * 0.01) * std::cos(y * 0.013);
        // wave stays within -1 to 1 and noise >> 29 within 0 to 7, so red stays between 40 and 207
        // and no channel leaves the byte range.
        put(image, x, y, uint8_t(120 + 80 * wave + (noise >> 29)), uint8_t(140 + 60 * wave), uint8_t(100 - 40 * wave));
      } else {
        put(image, x, y, 250, 250, 250);
      }
      const int32_t line = y % 30;
      const bool in_text = y > 80 && x > width / 6 + 40 && !(x > width * 2 / 3 && y > height / 2);
      const bool glyph = ((x / 9) * 7 + (y / 30) * 13) % 17 < 12 && (x / 9) % 8 != 7;
      // A two-pixel stem, two horizontal bars and a diagonal, repeated in each cell.
      const bool stroke = (x % 9 < 2) || (line == 8 || line == 20) || ((x + line) % 9 == 0);
      if (in_text && line >= 6 && line < 24 && glyph && stroke) put(image, x, y, 28, 30, 36);
    }
  }
  return image;
}

// A pen stroke of a few hundred points, as a hand draws one under a line of text.
static std::string pen_points() {
  std::string points;
  for (int i = 0; i < 300; ++i) {
    // Spans x 1400 to 3194 and keeps y within 50 of 1900.
    const double x = 1400 + i * 6, y = 1900 + 40 * std::sin(i * 0.15) + 10 * std::sin(i * 0.9);
    points += (i == 0 ? "[" : ", [") + std::to_string(x) + ", " + std::to_string(y) + "]";
  }
  // Holds the points without the enclosing brackets, which the scene literal supplies.
  return points;
}

std::string bench_scene_json() {
  const std::string json = R"({"format_version": 1, "shapes": [
    {"kind": "rect", "id": 1, "color": "#FF3B30FF", "stroke_width": 8, "x": 900, "y": 200, "w": 1800, "h": 900},
    {"kind": "rect", "id": 2, "color": "#0A84FF80", "stroke_width": 4, "x": 3600, "y": 300, "w": 700, "h": 400,
     "filled": true},
    {"kind": "ellipse", "id": 3, "color": "#FFCC00FF", "stroke_width": 10, "x": 3500, "y": 1600, "w": 1200, "h": 900},
    {"kind": "arrow", "id": 4, "color": "#FF2D55FF", "stroke_width": 12, "x1": 600, "y1": 2600, "x2": 1500, "y2": 1300,
     "head_style": "end"},
    {"kind": "arrow", "id": 5, "color": "#AF52DECC", "stroke_width": 8, "x1": 4900, "y1": 150, "x2": 4400, "y2": 650,
     "head_style": "end"},
    {"kind": "arrow", "id": 6, "color": "#34C759FF", "stroke_width": 16, "x1": 2400, "y1": 2700, "x2": 3300,
     "y2": 2000, "head_style": "end"},
    {"kind": "arrow", "id": 7, "color": "#1C1C1EFF", "stroke_width": 6, "x1": 900, "y1": 1200, "x2": 2700, "y2": 1200,
     "head_style": "none"},
    {"kind": "freehand", "id": 8, "color": "#FF9500FF", "stroke_width": 9, "points": [)" + pen_points() + R"(]},
    {"kind": "highlight", "id": 9, "color": "#FFE600FF", "stroke_width": 0, "x": 1000, "y": 440, "w": 1400, "h": 36},
    {"kind": "highlight", "id": 10, "color": "#FFE600FF", "stroke_width": 0, "x": 1000, "y": 800, "w": 900, "h": 36}
  ]})";
  return json;
}
