// The view's backdrop: grid step bands, levels, fade and colours, and small drawings probed by pixel.
#include "annotation/render/view_backdrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vantle::annotation {
namespace {

// The scaled spacing zoom × spacing is multiplied or divided by the major interval until it falls
// in a band, which for spacing 48 and interval 4 is [24, 96). The upper bound is excluded, so zoom
// 2 gives 96 / 4 = 24, while the lower bound belongs to the band and 24 stays 24.
TEST(ViewBackdrop, gridStepStaysInOneBandAtEveryZoom) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float zoom, spacing;
    int32_t every;
    uint32_t minor;
    std::optional<float> step;
    int32_t multiple;
    const char* why;
  } cases[] = {
      {1.0f, 48.0f, 4, 0xFF000000u, 48.0f, 4, "zoom 1: 48 lies in [24, 96)"},
      {0.25f, 48.0f, 4, 0xFF000000u, 48.0f, 4, "zoom 0.25: 12 grows to 48"},
      {2.0f, 48.0f, 4, 0xFF000000u, 24.0f, 4, "zoom 2: 96 shrinks to 24"},
      {0.5f, 48.0f, 4, 0xFF000000u, 24.0f, 4, "zoom 0.5: 24 is the lower bound itself"},
      {16.0f, 48.0f, 4, 0xFF000000u, 48.0f, 4, "zoom 16: two bands up"},
      {1.0f, 10.0f, 0, 0xFF000000u, 10.0f, 2, "major every 0 behaves as 2"},
      {1.0f, 10.0f, 1, 0xFF000000u, 10.0f, 2, "major every 1 behaves as 2"},
      {1.0f, 1.9f, 4, 0xFF000000u, std::nullopt, 0, "spacing below 2: no grid"},
      {1.0f, 48.0f, 4, 0u, std::nullopt, 0, "no minor colour: no grid"},
      {0.0f, 48.0f, 4, 0xFF000000u, std::nullopt, 0, "zero zoom: no grid"},
      {-1.0f, 48.0f, 4, 0xFF000000u, std::nullopt, 0, "negative zoom: no grid"},
      {inf, 48.0f, 4, 0xFF000000u, std::nullopt, 0, "infinite zoom: no grid rather than an endless loop"},
      {nan, 48.0f, 4, 0xFF000000u, std::nullopt, 0, "zoom not a number: no grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Zoom 0.25 starts from 12 and takes one multiplication by 4; zoom 16 starts from 768 and
    // takes two divisions, 192 and then 48.
    const std::optional<GridStep> step = grid_step(c.zoom, c.spacing, c.every, c.minor);
    // A mismatch must end the test here, because the comparisons below dereference both optionals.
    ASSERT_EQ(step.has_value(), c.step.has_value());
    if (!step) continue;
    EXPECT_FLOAT_EQ(step->step, *c.step);
    EXPECT_EQ(step->multiple, c.multiple);
  }
}

// The level of a line depends only on how its index divides: by the multiple squared for level 2,
// by the multiple for level 1, otherwise level 0. Index 0 divides by both, so the line through the
// origin is major. Negative indices follow the same rule, so the pattern does not shift across the
// origin.
TEST(ViewBackdrop, gridLevelsOfLineIndices) {
  struct Case {
    int64_t index;
    int level;
  } cases[] = {
      {0, 2},  {16, 2}, {-16, 2}, {32, 2},  // multiples of 4 × 4: major
      {4, 1},  {-4, 1}, {8, 1},   {-12, 1},  // multiples of 4: intermediate
      {1, 0},  {-1, 0}, {17, 0},  {-17, 0},  // the rest: minor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(grid_level(c.index, 4), c.level);
  }
}

// Each call dereferences grid_step directly, so its arguments must give a grid; the minor colour 1
// serves only as a value other than 0.
TEST(ViewBackdrop, minorLinesFadeInAcrossTheLowerHalfOfABand) {
  EXPECT_FLOAT_EQ(grid_fade(*grid_step(1.0f, 48.0f, 4, 1)), 1.0f);   // step 48 = 2 × lower
  EXPECT_FLOAT_EQ(grid_fade(*grid_step(0.5f, 48.0f, 4, 1)), 0.0f);   // step = lower
  // The fade is logarithmic in the step: 0.75 × 48 = 36 is 1.5 times the lower bound 24, which
  // gives about 0.585, where a linear fade from 24 to 48 would give 0.5.
  EXPECT_NEAR(grid_fade(*grid_step(0.75f, 48.0f, 4, 1)), 2 * std::log(1.5) / std::log(4.0), 1e-5);
}

// The fade t scales the alpha of the minor colour and blends the intermediate colour from minor to
// major. When zooming out moves the step from the bottom of one band into the next, the lines that
// vanish are already transparent and the intermediate ones already look minor, so no line jumps in
// colour.
TEST(ViewBackdrop, levelColours) {
  struct Case {
    uint32_t minor, major;
    int32_t every;
    float t;
    // Indexed by grid level: minor, intermediate, major. In the 0.5 case the minor alpha 0x81 =
    // 129 halves to 64.5 and becomes 65 = 0x41, and the intermediate alpha lies between 129 and
    // 128 at 128.5, which becomes 129 = 0x81.
    std::array<uint32_t, 3> colors;
    const char* why;
  } cases[] = {
      {0xFF102030u, 0xFF405060u, 4, 1.0f, {0xFF102030u, 0xFF405060u, 0xFF405060u}, "fully faded in"},
      {0xFF102030u, 0xFF405060u, 4, 0.0f, {0x00102030u, 0xFF102030u, 0xFF405060u}, "at the lower bound"},
      {0x81000000u, 0x80020202u, 4, 0.5f, {0x41000000u, 0x81010101u, 0x80020202u}, "halves round away from zero"},
      {0xFF102030u, 0u, 4, 1.0f, {0xFF102030u, 0xFF102030u, 0xFF102030u}, "no major colour uses the minor"},
      {0xFF102030u, 0xFF405060u, 1, 1.0f, {0xFF102030u, 0xFF102030u, 0xFF102030u}, "major every 1 uses the minor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(grid_level_colors(c.minor, c.major, c.every, c.t), c.colors);
  }
}

// What counts is the difference left after blending, so alpha and colour difference work together:
// 255 at alpha 1 and 1 at alpha 255 both change a channel by about one step and are hidden, while
// 2 at alpha 255 shows. A difference in red alone is enough.
TEST(ViewBackdrop, levelShowsOnlyAgainstADifferentTop) {
  struct Case {
    uint32_t color, top;
    bool visible;
    const char* why;
  } cases[] = {
      {0xFF202020u, 0xFF202020u, false, "same colour as the top"},
      {0x80202020u, 0xFF202020u, false, "same red, green and blue at another alpha"},
      {0x01FFFFFFu, 0xFF000000u, false, "alpha 1 never shows"},
      {0xFF222020u, 0xFF202020u, true, "a difference of 2 at full alpha shows"},
      {0xFF212020u, 0xFF202020u, false, "a difference of 1 does not"},
      {0x80FFFFFFu, 0xFF000000u, true, "half alpha white on black"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(grid_level_visible(c.color, c.top), c.visible);
  }
}

// The result lies in [0, period), also for negative offsets: 100 − 2 × 48 = 4 and −10 + 48 = 38. A
// plain remainder would keep the minus sign, and a whole number of periods gives 0, not 48.
TEST(ViewBackdrop, phaseReducesOffsetIntoOnePeriod) {
  EXPECT_FLOAT_EQ(grid_phase(0.0f, 48.0f), 0.0f);
  EXPECT_FLOAT_EQ(grid_phase(100.0f, 48.0f), 4.0f);
  EXPECT_FLOAT_EQ(grid_phase(-10.0f, 48.0f), 38.0f);
  EXPECT_FLOAT_EQ(grid_phase(96.0f, 48.0f), 0.0f);
}

// A small BGRA target drawn by draw_backdrop.
class Target {
 public:
  // The target owns both the surface and the context drawing on it, and the destructor releases
  // them.
  Target(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    canvas_ = cairo_create(surface_);
  }
  ~Target() {
    cairo_destroy(canvas_);
    cairo_surface_destroy(surface_);
  }
  // The cache comes from the caller, so a test can draw several frames with one cache and look at
  // what it holds.
  void draw(BackdropCache& cache, const ViewFrameParams& params) {
    draw_backdrop(cache, canvas_, params, float(width_), float(height_));
    // Cairo requires a flush before the pixel memory is read directly, as at() does.
    cairo_surface_flush(surface_);
  }
  // Coordinates are not checked and must lie inside the target. The word reads as 0xAARRGGBB, with
  // colours premultiplied by alpha.
  uint32_t at(int x, int y) const {
    // Rows are found by cairo's stride, which need not equal 4 × width.
    const uint8_t* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  // Pixels are listed row by row without stride padding, so two frames of one target can be
  // compared as vectors.
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> all;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) all.push_back(at(x, y));
    return all;
  }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* canvas_;
};

TEST(ViewBackdrop, checkerboardTilesSixteenPixelSquaresFromTheOrigin) {
  struct Case {
    uint8_t dark;
    uint32_t first, second;
  } cases[] = {{0, 0xFFC8C8C8u, 0xFFDCDCDCu}, {1, 0xFF373737u, 0xFF464646u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.dark));
    BackdropCache cache;
    // Larger than the 32-pixel repeat in both directions and no multiple of 16, so the pattern has
    // to repeat and its last squares are cut off.
    Target target(70, 40);
    ViewFrameParams params;
    params.dark = c.dark;
    params.offset_x = 7;  // the checkerboard does not follow pan or zoom
    params.zoom = 3;
    target.draw(cache, params);
    EXPECT_EQ(target.at(0, 0), c.first);
    EXPECT_EQ(target.at(15, 15), c.first);
    EXPECT_EQ(target.at(16, 0), c.second);
    EXPECT_EQ(target.at(0, 16), c.second);
    EXPECT_EQ(target.at(16, 16), c.first);
    EXPECT_EQ(target.at(32, 0), c.first);
    EXPECT_EQ(target.at(69, 39), c.first);  // x 64–79 and y 32–47 repeat the first square
    EXPECT_TRUE(cache.tiles[c.dark]);
  }
}

TEST(ViewBackdrop, gradientRunsFromTopToBottomWithoutBands) {
  BackdropCache cache;
  Target target(16, 256);
  ViewFrameParams params;
  params.backdrop_top = 0xFF000000u;
  params.backdrop_bottom = 0xFFFFFFFFu;
  target.draw(cache, params);
  double previous = -1;
  // Steps of 15 reach both the first row and the last, 17 × 15 = 255.
  for (int y = 0; y < 256; y += 15) {
    double mean = 0;
    // The blue channel is averaged over the row, so single pixels may differ a little from the
    // ideal value as long as their mean follows the gradient.
    for (int x = 0; x < 16; ++x) mean += target.at(x, y) & 0xFF;
    mean /= 16;
    // The ideal value is taken at the pixel's centre, hence the half.
    EXPECT_NEAR(mean, y + 0.5, 1.0) << "row " << y;
    EXPECT_GT(mean, previous);
    previous = mean;
    EXPECT_EQ(target.at(0, y) >> 24, 0xFFu);
  }
  // Same top and bottom colours give one flat colour.
  params.backdrop_bottom = 0;
  params.backdrop_top = 0xFF336699u;
  // The cache still comes from the gradient frame, so this also shows that nothing of that frame
  // remains.
  target.draw(cache, params);
  EXPECT_EQ(target.at(0, 0), 0xFF336699u);
  EXPECT_EQ(target.at(15, 255), 0xFF336699u);
}

ViewFrameParams grid_params() {
  // Spacing 8 with a major line every 2 at zoom 1: step 8, fully faded in; every 2nd line is
  // intermediate and every 4th major.
  ViewFrameParams params;
  params.backdrop_top = 0xFF202020u;
  params.grid_minor_color = 0xFFFFFFFFu;
  params.grid_major_color = 0xFFFF0000u;
  params.grid_spacing = 8.0f;
  params.grid_major_every = 2;
  return params;
}

TEST(ViewBackdrop, gridLinesOfEachLevel) {
  BackdropCache cache;
  Target target(64, 64);
  target.draw(cache, grid_params());
  // Row 3 and column 3 lie between grid lines, so each probe meets lines of one direction only.
  // Column 16 is index 2, divisible by 2 but not by 4; column 32 is index 4.
  EXPECT_EQ(target.at(4, 3), 0xFF202020u);   // between lines
  EXPECT_EQ(target.at(8, 3), 0xFFFFFFFFu);   // minor
  EXPECT_EQ(target.at(16, 3), 0xFFFF0000u);  // intermediate, blended fully to the major colour
  EXPECT_EQ(target.at(32, 3), 0xFFFF0000u);  // major
  EXPECT_EQ(target.at(3, 8), 0xFFFFFFFFu);   // horizontal minor
  EXPECT_EQ(target.at(3, 0), 0xFFFF0000u);   // horizontal major through the origin
  EXPECT_EQ(cache.key_step, 8.0f);
  EXPECT_EQ(cache.key_multiple, 2);
}

TEST(ViewBackdrop, gridFollowsPanAndRepeatsEveryMajorPeriod) {
  BackdropCache cache;
  Target target(64, 64);
  ViewFrameParams params = grid_params();
  target.draw(cache, params);
  const std::vector<uint32_t> still = target.pixels();
  params.offset_x = 32;  // one major period: 8 × 2 × 2
  params.offset_y = -32;
  target.draw(cache, params);
  EXPECT_EQ(target.pixels(), still);
  params.offset_x = 3;
  params.offset_y = 0;
  target.draw(cache, params);
  // With offset 3 the vertical lines lie at 3, 11, 19 and so on, and the one before the origin at
  // −5, which leaves column 0 bare.
  EXPECT_EQ(target.at(3, 20), 0xFFFF0000u);  // the major line moved with the document origin
  EXPECT_EQ(target.at(11, 20), 0xFFFFFFFFu);
  EXPECT_EQ(target.at(0, 20), 0xFF202020u);
}

TEST(ViewBackdrop, gridInTheTopColourIsNotDrawn) {
  BackdropCache cache;
  Target target(32, 32);
  ViewFrameParams params = grid_params();
  params.grid_minor_color = 0xFF202020u;
  // Without a major colour every level takes the minor one, which here equals the backdrop.
  params.grid_major_color = 0;
  target.draw(cache, params);
  for (uint32_t pixel : target.pixels()) ASSERT_EQ(pixel, 0xFF202020u);
}

TEST(ViewBackdrop, absurdMajorEveryDrawsNoGridInsteadOfExhaustingMemory) {
  BackdropCache cache;
  Target target(32, 32);
  ViewFrameParams params = grid_params();
  // A major period would be 8 × 2^30 × 2^30 = 2^63 pixels long, far beyond what any picture of one
  // period could hold.
  params.grid_major_every = 1 << 30;
  target.draw(cache, params);
  for (uint32_t pixel : target.pixels()) ASSERT_EQ(pixel, 0xFF202020u);
}

}  // namespace
}  // namespace vantle::annotation
