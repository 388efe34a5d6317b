// The picture and annotations the export and copy benchmarks share: a 5K screenshot-like image with text-like
// strokes, gradients and flat areas, and a scene of ten annotations over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Premultiplied BGRA, opaque.
struct BenchImage {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// Windows with title bars, a sidebar gradient, a photo-like area and lines of glyph-sized strokes.
BenchImage screenshot_like(int32_t width, int32_t height);

// Ten annotations spread over a 5120 × 2880 screenshot, as scene JSON: two rectangles (one filled), an ellipse,
// three arrows, a line, a pen stroke and two highlights.
std::string bench_scene_json();
