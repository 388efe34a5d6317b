// Checkerboard, gradient and zoom grid of the view's backdrop, drawn with Cairo; tiles, gradient and
// line positions are kept between frames so that panning only moves a translation.
#include "annotation/render/view_backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annotation/image/pixel_buffer.h"
#include "annotation/render/canvas_color.h"

namespace vantle::annotation {
namespace {

// A grid finer than this many lines an axis is not drawn; it only arises from absurd spacing values
// and would otherwise cost unbounded memory.
constexpr int64_t kMaxGridLines = 1 << 16;

// One tile holds two 16-pixel squares per axis, so repeating it in both directions continues the
// pattern without a seam.
constexpr int32_t kTileSide = 32;
// Indexed by appearance (0 light, 1 dark), then by which of the two alternating squares a pixel
// lies in.
constexpr uint32_t kTileColors[2][2] = {{0xFFC8C8C8u, 0xFFDCDCDCu}, {0xFF373737u, 0xFF464646u}};
// The midpoint of each pair above, used when no tile can be made: light 0xC8 and 0xDC average to
// 0xD2.
constexpr uint32_t kTileFallback[2] = {0xFFD2D2D2u, 0xFF3E3E3Eu};

// Ordered dither thresholds in (−0.5, 0.5): the gradient's rows differ by less than one step of
// 8-bit colour on tall drawables, so without dither they would show bands.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

uint8_t channel(uint32_t argb, int shift) { return static_cast<uint8_t>(argb >> shift); }

// Cairo reports failure through an error surface, not a null pointer; turning that into null lets
// callers test the handle alone.
CairoSurface make_surface(int32_t width, int32_t height) {
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

// The stride counts bytes, so it is applied before the cast to 32-bit pixels; the 64-bit product
// cannot overflow on tall surfaces.
uint32_t* surface_row(cairo_surface_t* surface, int32_t y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                     int64_t{y} * cairo_image_surface_get_stride(surface));
}

CairoSurface make_tile(int dark) {
  CairoSurface tile = make_surface(kTileSide, kTileSide);
  if (!tile) return nullptr;
  // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards, or
  // it may work from stale contents.
  cairo_surface_flush(tile.get());
  for (int32_t y = 0; y < kTileSide; ++y) {
    uint32_t* row = surface_row(tile.get(), y);
    // Equal halves on both axes give the first colour: (3, 5) and (20, 20) take colour 0, (20, 5)
    // takes colour 1.
    for (int32_t x = 0; x < kTileSide; ++x) row[x] = kTileColors[dark][(x < 16) == (y < 16) ? 0 : 1];
  }
  cairo_surface_mark_dirty(tile.get());
  return tile;
}

// Extend and filter are set on the pattern that the canvas made for this source, so they end with
// it. Nearest sampling keeps the squares and the dither exact.
void fill_with_pattern(cairo_t* canvas, cairo_surface_t* surface, float width, float height) {
  cairo_set_source_surface(canvas, surface, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(canvas);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_rectangle(canvas, 0, 0, width, height);
  cairo_fill(canvas);
}

// The tile for an appearance is made on first use and kept. A failed attempt leaves the handle
// null, so the next frame tries again and this one gets the flat colour.
void draw_checkerboard(BackdropCache& cache, cairo_t* canvas, int dark, float width, float height) {
  CairoSurface& tile = cache.tiles[dark];
  if (!tile) tile = make_tile(dark);
  if (tile) {
    fill_with_pattern(canvas, tile.get(), width, height);
    return;
  }
  cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
  set_source_argb(canvas, kTileFallback[dark]);
  cairo_paint(canvas);
}

// Rounds to a neighbouring level depending on the threshold: 100.3 becomes 101 for thresholds from
// 0.2 up and 100 below, so about 30 % of the pixels take the higher value.
uint8_t dithered(float value, float threshold) {
  return static_cast<uint8_t>(std::clamp(std::floor(value + 0.5f + threshold), 0.0f, 255.0f));
}

// A dithered strip eight pixels wide with one row per drawable row, repeated across the drawable.
CairoSurface make_gradient(int32_t height, uint32_t top, uint32_t bottom) {
  // Eight columns match the width of kBayer, so the dither pattern carries on unbroken where the
  // strip repeats sideways.
  CairoSurface strip = make_surface(8, height);
  if (!strip) return nullptr;
  cairo_surface_flush(strip.get());
  for (int32_t y = 0; y < height; ++y) {
    // Sampled at the row's centre: with 100 rows t runs from 0.005 to 0.995.
    const float t = (y + 0.5f) / height;
    float straight[4];
    for (int i = 0; i < 4; ++i) {
      const int shift = 8 * i;  // blue, green, red, alpha
      straight[i] = channel(top, shift) + (channel(bottom, shift) - channel(top, shift)) * t;
    }
    uint32_t* row = surface_row(strip.get(), y);
    for (int32_t x = 0; x < 8; ++x) {
      // Entries 0 to 63 map to −0.492 to 0.492, symmetric around zero, so dithering does not shift
      // the average colour.
      const float threshold = (kBayer[y & 7][x] + 0.5f) / 64.0f - 0.5f;
      // Alpha is dithered first because the colour bytes are then multiplied by this final alpha,
      // not by the interpolated one.
      const uint8_t alpha = dithered(straight[3], threshold);
      uint32_t pixel = uint32_t{alpha} << 24;
      // ARGB32 pixels are premultiplied, so no colour byte may exceed alpha; the min holds that
      // whatever the rounding does.
      for (int i = 0; i < 3; ++i)
        pixel |= uint32_t{std::min(alpha, dithered(straight[i] * alpha / 255.0f, threshold))} << (8 * i);
      row[x] = pixel;
    }
  }
  cairo_surface_mark_dirty(strip.get());
  return strip;
}

void draw_gradient(BackdropCache& cache, cairo_t* canvas, uint32_t top, uint32_t bottom, float width, float height) {
  if (top == bottom) {
    set_source_argb(canvas, top);
    cairo_rectangle(canvas, 0, 0, width, height);
    cairo_fill(canvas);
    return;
  }
  // Rounded up so that a fractional last row is still covered: a height of 100.5 needs 101 rows,
  // otherwise the repeat would show the top colour at the bottom edge.
  const int32_t rows = static_cast<int32_t>(std::ceil(height));
  // Width is no part of the key since the strip repeats sideways. A null strip counts as a miss,
  // so a failed one is tried again on the next frame.
  if (!cache.gradient || cache.gradient_height != rows || cache.gradient_top != top || cache.gradient_bottom != bottom) {
    cache.gradient = make_gradient(rows, top, bottom);
    cache.gradient_height = rows;
    cache.gradient_top = top;
    cache.gradient_bottom = bottom;
  }
  if (cache.gradient) {
    fill_with_pattern(canvas, cache.gradient.get(), width, height);
    return;
  }
  // Without a strip, Cairo's own linear gradient is used; its stops take unpremultiplied colour,
  // so the channels go in as they are.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, height);
  for (const auto& [offset, color] : {std::pair{0.0, top}, std::pair{1.0, bottom}})
    cairo_pattern_add_color_stop_rgba(pattern, offset, channel(color, 16) / 255.0, channel(color, 8) / 255.0,
                                      channel(color, 0) / 255.0, channel(color, 24) / 255.0);
  // The canvas takes its own reference to the pattern, so the destroy below releases only the one
  // created here.
  cairo_set_source(canvas, pattern);
  cairo_rectangle(canvas, 0, 0, width, height);
  cairo_fill(canvas);
  cairo_pattern_destroy(pattern);
}

// Line positions of one axis: floor(i × step) + 0.5 for i from −(P + 1) to n + 2, sorted into levels.
void collect_lines(const GridStep& step, float extent, float overshoot, int64_t period_lines,
                   std::array<GridLevelLines, 3>& levels, bool columns) {
  // Leaves room for the pan shift of up to one period. With step 10, multiple 4 and extent 800,
  // the overshoot is 160 and n is 112, so i runs from −17 to 114 and the lines from −169.5 to
  // 1140.5.
  const int64_t n = static_cast<int64_t>((2.0f * overshoot + extent) / step.step);
  for (int64_t i = -(period_lines + 1); i <= n + 2; ++i) {
    const float position = std::floor(static_cast<float>(i) * step.step) + 0.5f;
    // Each index lands in exactly one level, so a major line is not also drawn underneath as a
    // minor one.
    GridLevelLines& level = levels[grid_level(i, step.multiple)];
    (columns ? level.columns : level.rows).push_back(position);
  }
}

// False when the grid would need more lines than kMaxGridLines on an axis.
bool rebuild_grid(BackdropCache& cache, const GridStep& step, float width, float height) {
  // The key is stored before the size check, so a refused grid is not tried again each frame;
  // draw_grid then finds the levels empty and stops.
  cache.key_width = width;
  cache.key_height = height;
  cache.key_step = step.step;
  cache.key_multiple = step.multiple;
  for (GridLevelLines& level : cache.levels) {
    level.columns.clear();
    level.rows.clear();
  }
  const int64_t period_lines = int64_t{step.multiple} * step.multiple;
  const double overshoot = static_cast<double>(period_lines) * step.step;
  const double lines = (2.0 * overshoot + std::max(width, height)) / step.step + static_cast<double>(period_lines) + 4;
  // Written as a negation so that NaN is refused too. A multiple of 300 alone gives 90000 lines a
  // period and is refused.
  if (!(lines <= kMaxGridLines)) return false;
  cache.overshoot = static_cast<float>(overshoot);
  collect_lines(step, width, cache.overshoot, period_lines, cache.levels, true);
  collect_lines(step, height, cache.overshoot, period_lines, cache.levels, false);
  return true;
}

// All lines of a level go into one path and one stroke, so a translucent colour is not laid down
// twice where they cross.
void stroke_level(cairo_t* canvas, const GridLevelLines& level, float overshoot, float width, float height) {
  for (float x : level.columns) {
    cairo_move_to(canvas, x, -overshoot);
    cairo_line_to(canvas, x, height + overshoot);
  }
  for (float y : level.rows) {
    cairo_move_to(canvas, -overshoot, y);
    cairo_line_to(canvas, width + overshoot, y);
  }
  cairo_stroke(canvas);
}

void draw_grid(BackdropCache& cache, cairo_t* canvas, const ViewFrameParams& params, float width, float height) {
  const std::optional<GridStep> step =
      grid_step(params.zoom, params.grid_spacing, params.grid_major_every, params.grid_minor_color);
  if (!step) return;
  // Pan offset and colours are left out of the key: the offset only moves the translation and
  // colours are worked out per frame, so panning reuses the lines.
  const bool key_changed = cache.key_width != width || cache.key_height != height || cache.key_step != step->step ||
                           cache.key_multiple != step->multiple;
  if (key_changed && !rebuild_grid(cache, *step, width, height)) return;
  if (cache.levels[0].columns.empty() && cache.levels[2].columns.empty()) return;

  const std::array<uint32_t, 3> colors = grid_level_colors(params.grid_minor_color, params.grid_major_color,
                                                           params.grid_major_every, grid_fade(*step));
  // The level pattern repeats after multiple² lines, so shifting by the offset modulo this
  // distance stands for any pan.
  const float period = step->step * static_cast<float>(step->multiple) * static_cast<float>(step->multiple);
  cairo_save(canvas);
  // The phase can be fractional; without this a one-pixel line would smear over two pixels.
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(canvas, 1.0);
  cairo_translate(canvas, grid_phase(params.offset_x, period), grid_phase(params.offset_y, period));
  // Minor lines go first so that intermediate and major ones lie on top at crossings.
  for (int level = 0; level < 3; ++level) {
    if (!grid_level_visible(colors[level], params.backdrop_top)) continue;
    set_source_argb(canvas, colors[level]);
    stroke_level(canvas, cache.levels[level], cache.overshoot, width, height);
  }
  cairo_restore(canvas);
}

uint8_t rounded_channel(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

std::optional<GridStep> grid_step(float zoom, float spacing, int32_t major_every, uint32_t minor_color) {
  // The negated comparisons also turn away NaN, which fails every ordered comparison.
  if (minor_color == 0 || !(spacing >= 2.0f) || !std::isfinite(spacing) || !(zoom > 0.0f) || !std::isfinite(zoom))
    return std::nullopt;
  GridStep result;
  // At least 2, because a multiple of 1 or 0 would keep the loops below from ever reaching their
  // range.
  result.multiple = std::max(major_every, 2);
  const float multiple = static_cast<float>(result.multiple);
  result.lower = spacing / std::sqrt(multiple);
  // With zoom 0.1, spacing 16 and multiple 4, lower is 8: the step 1.6 grows to 6.4 and then 25.6,
  // inside [8, 32).
  float step = zoom * spacing;
  // The product can overflow to infinity or underflow to zero, and neither would change in the
  // loops below.
  if (!std::isfinite(step) || step <= 0.0f) return std::nullopt;
  while (step < result.lower) step *= multiple;
  while (step >= result.lower * multiple) step /= multiple;
  result.step = step;
  return result;
}

int grid_level(int64_t index, int32_t multiple) {
  const int64_t period = int64_t{multiple} * multiple;
  // The remainder of a negative index is negative, so it is lifted into [0, period) first. With
  // multiple 4, index −4 gives 12, level 1, and −16 gives 0, level 2.
  const int64_t residue = ((index % period) + period) % period;
  if (residue == 0) return 2;
  if (residue % multiple == 0) return 1;
  return 0;
}

float grid_fade(const GridStep& step) {
  // The logarithm makes the fade even in zoom ratio: with lower 8 and multiple 4, t is 0 at step
  // 8, 0.5 near 11.3 and 1 from 16 up.
  const float t = 2.0f * std::log(step.step / step.lower) / std::log(static_cast<float>(step.multiple));
  return std::clamp(t, 0.0f, 1.0f);
}

// Chosen so that nothing jumps when the step wraps from multiple × lower to lower: old minor lines
// turn intermediate, which at t = 0 have the minor colour, and old intermediate lines, already at
// the major colour, turn major.
std::array<uint32_t, 3> grid_level_colors(uint32_t minor, uint32_t major, int32_t major_every, float t) {
  if (major == 0 || major_every < 2) major = minor;
  const uint32_t faded_alpha = rounded_channel(t * channel(minor, 24));
  const uint32_t level0 = (faded_alpha << 24) | (minor & 0x00FFFFFFu);
  uint32_t level1 = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double from = channel(minor, shift);
    const double to = channel(major, shift);
    level1 |= uint32_t{rounded_channel(from + (to - from) * t)} << shift;
  }
  return {level0, level1, major};
}

bool grid_level_visible(uint32_t color, uint32_t top) {
  int difference = 0;
  // The largest channel difference is weighted by alpha: a difference of 3 passes at alpha 128
  // (1.506) but not at 127 (1.494).
  for (int shift : {16, 8, 0}) difference = std::max(difference, std::abs(channel(color, shift) - channel(top, shift)));
  return difference * static_cast<double>(channel(color, 24)) / 255.0 >= 1.5;
}

float grid_phase(float offset, float period) {
  if (!(period > 0.0f) || !std::isfinite(offset)) return 0.0f;
  // The inner fmod keeps the sign of the offset, so a period is added and the result reduced
  // again: −30 with period 160 becomes 130, and 30 stays 30.
  return std::fmod(std::fmod(offset, period) + period, period);
}

// A top colour of 0 selects the checkerboard, which gets no grid. The save and restore confine the
// operator, source and transform changes of the helpers to this call.
void draw_backdrop(BackdropCache& cache, cairo_t* canvas, const ViewFrameParams& params, float width, float height) {
  if (!(width > 0.0f && height > 0.0f)) return;
  cairo_save(canvas);
  if (params.backdrop_top == 0) {
    draw_checkerboard(cache, canvas, params.dark != 0 ? 1 : 0, width, height);
  } else {
    const uint32_t bottom = params.backdrop_bottom != 0 ? params.backdrop_bottom : params.backdrop_top;
    draw_gradient(cache, canvas, params.backdrop_top, bottom, width, height);
    draw_grid(cache, canvas, params, width, height);
  }
  cairo_restore(canvas);
}

}  // namespace vantle::annotation
