// What the live view draws behind the capture: a fixed grey checkerboard, or a vertical gradient
// under a three-level line grid that follows zoom and pan so its lines stay a readable distance
// apart and line up with the document's pixel grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <cairo.h>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/view_frame.h"

namespace vantle::annotation {

// The grid's line positions of one level, before the pan translation.
struct GridLevelLines {
  std::vector<float> columns;  // x of vertical lines
  std::vector<float> rows;     // y of horizontal lines
};

// Kept by one view between frames: the checkerboard tiles, the gradient, the grid's lines and the
// image sampling state of the view.
struct BackdropCache {
  std::array<CairoSurface, 2> tiles;  // light, dark
  CairoSurface gradient;
  int32_t gradient_height = 0;
  uint32_t gradient_top = 0;
  uint32_t gradient_bottom = 0;
  std::array<GridLevelLines, 3> levels;  // minor, intermediate, major
  float overshoot = 0.0f;                // lines run this far past every edge
  float key_width = 0.0f;
  float key_height = 0.0f;
  float key_step = 0.0f;
  int32_t key_multiple = 0;
  bool nearest_sampling = false;
};

// The screen distance of the grid's minor lines: zoom × spacing times the whole power of the
// multiple that brings it into [lower, multiple × lower), lower = spacing / √multiple.
struct GridStep {
  float step = 0.0f;
  float lower = 0.0f;
  int32_t multiple = 2;  // minor lines per intermediate line; its square per major line
};

// Nothing when no grid is drawn: no minor colour, spacing below 2, or a zoom that is not a positive
// finite number.
std::optional<GridStep> grid_step(float zoom, float spacing, int32_t major_every, uint32_t minor_color);

// The level of line i: 2 on multiples of multiple², else 1 on multiples of multiple, else 0.
int grid_level(int64_t index, int32_t multiple);

// How far the minor lines have faded in: 0 at the lower bound, 1 from √multiple × lower up.
float grid_fade(const GridStep& step);

// Colours (0xAARRGGBB) of levels 0, 1 and 2 at fade t.
std::array<uint32_t, 3> grid_level_colors(uint32_t minor, uint32_t major, int32_t major_every, float t);

// False when a line of this colour could not be told apart from the top colour of the backdrop.
bool grid_level_visible(uint32_t color, uint32_t top);

// The pan translation of the grid: offset reduced into [0, period).
float grid_phase(float offset, float period);

// Fills (0, 0, width, height) of a canvas without transform with the backdrop of params.
void draw_backdrop(BackdropCache& cache, cairo_t* canvas, const ViewFrameParams& params, float width, float height);

}  // namespace vantle::annotation
