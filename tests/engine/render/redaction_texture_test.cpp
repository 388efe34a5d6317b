// Texture plans, value-noise lattices, the quantile colour mapping and the integer box blurs.
#include "annotation/render/redaction_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "annotation/random/splitmix64.h"
#include "annotation/render/redaction_seed.h"

namespace vantle::annotation {
namespace {

// Checks how a redaction's synthetic texture is built, stage by stage. plan_texture turns a seed,
// a strength and a region size into a grid of noise values with a histogram, and render_texture
// maps those values onto a palette's colours and blurs the result. Plan values are compared with
// ones the tests interpolate themselves from the value-noise lattices. The integer box blurs are
// checked alone, on rows and planes small enough to work out by hand.
std::int64_t histogram_total(const TexturePlan& plan) {
  return std::accumulate(plan.histogram.begin(), plan.histogram.end(), std::int64_t{0});
}

TEST(PlanTexture, SizeTable) {
  struct Case {
    const char* name;
    float strength, width, height;
    std::int32_t cols, rows;
    float texel;
  } cases[] = {
      {"100 x 50 at strength 16", 16.0f, 100.0f, 50.0f, 25, 13, 4.0f},
      {"strength below 2 counts as 2", 0.5f, 10.0f, 3.0f, 10, 3, 1.0f},
      {"a huge region keeps near 2^20 texels", 16.0f, 10000.0f, 10000.0f, 1024, 1024, 9.765625f},
      {"zero width", 16.0f, 0.0f, 50.0f, 0, 0, 1.0f},
      {"negative height", 16.0f, 50.0f, -1.0f, 0, 0, 1.0f},
      {"not finite", 16.0f, std::nanf(""), 50.0f, 0, 0, 1.0f},
      // Long and thin: the texture would be wider than any raster, so no plan is made.
      {"past the raster limit", 2.0f, 1.0e9f, 1.0f, 0, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TexturePlan plan = plan_texture(99, c.strength, c.width, c.height);
    EXPECT_EQ(plan.cols, c.cols);
    EXPECT_EQ(plan.rows, c.rows);
    EXPECT_NEAR(plan.texel, c.texel, 1e-3);
    // Each texel is counted once in the histogram, so its total equals the grid size: 25 x 13 =
    // 325 in the first case. A refused plan has no values and a total of 0.
    EXPECT_EQ(plan.values.size(), static_cast<std::size_t>(c.cols) * c.rows);
    EXPECT_EQ(histogram_total(plan), std::int64_t{c.cols} * c.rows);
  }
}

// The value at a texel centre interpolated from a materialised lattice, as the plan defines it.
double lattice_at(const NoiseLattice& lattice, double x, double y) {
  // Truncation finds the cell because coordinates are never negative here. The last texel centre
  // of the 100 wide plan, x = 98 at spacing 16, gives 6.125: cell 6, which reads columns 6 and 7,
  // the last of the lattice's 8.
  const double gx = x * lattice.inverse_spacing, gy = y * lattice.inverse_spacing;
  const auto ix = static_cast<std::int64_t>(gx), iy = static_cast<std::int64_t>(gy);
  const auto s = [](double t) { return t * t * (3.0 - 2.0 * t); };
  const double sx = s(gx - ix), sy = s(gy - iy);
  const auto v = [&](std::int64_t i, std::int64_t j) { return lattice.values[i * lattice.columns + j]; };
  const double top = v(iy, ix) + (v(iy, ix + 1) - v(iy, ix)) * sx;
  const double bottom = v(iy + 1, ix) + (v(iy + 1, ix + 1) - v(iy + 1, ix)) * sx;
  return top + (bottom - top) * sy;
}

TEST(PlanTexture, ValuesBlendTwoOctavesAtSpacingsSAndHalfS) {
  const std::uint64_t seed = 0xABCDEF;
  const TexturePlan plan = plan_texture(seed, 16.0f, 100.0f, 50.0f);
  // The grid can overhang the region: 50 / 4 = 12.5 rounds up to 13 rows, which cover 52 pixels.
  // The lattices are built for that covered size.
  const float covered_width = plan.cols * plan.texel, covered_height = plan.rows * plan.texel;
  const NoiseLattice coarse = value_noise_lattice(splitmix64(seed), 16.0f, covered_width, covered_height);
  const NoiseLattice fine =
      value_noise_lattice(splitmix64(seed ^ kRedactionOctaveSalt), 8.0f, covered_width, covered_height);
  EXPECT_EQ(coarse.columns, 100 / 16 + 2);
  EXPECT_EQ(coarse.rows, 52 / 16 + 2);
  EXPECT_EQ(fine.columns, 100 / 8 + 2);
  for (std::int32_t i = 0; i < plan.rows; ++i) {
    for (std::int32_t j = 0; j < plan.cols; ++j) {
      // Samples lie at texel centres. The weights 0.65 and 0.35 add up to 1, so the blend stays
      // within the range of the lattice values, and the cap keeps it below 1.
      const double x = (j + 0.5) * plan.texel, y = (i + 0.5) * plan.texel;
      const double expected = std::clamp(0.65 * lattice_at(coarse, x, y) + 0.35 * lattice_at(fine, x, y), 0.0, 0.99999);
      ASSERT_NEAR(plan.values[i * plan.cols + j], expected, 1e-5) << j << "," << i;
    }
  }
}

TEST(PlanTexture, SameSeedSamePlanOtherSeedOtherPlan) {
  const TexturePlan a = plan_texture(5, 12.0f, 64.0f, 40.0f);
  const TexturePlan b = plan_texture(5, 12.0f, 64.0f, 40.0f);
  const TexturePlan c = plan_texture(6, 12.0f, 64.0f, 40.0f);
  EXPECT_EQ(a.values, b.values);
  EXPECT_EQ(a.histogram, b.histogram);
  EXPECT_NE(a.values, c.values);
  for (const float v : a.values) {
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 0.99999f);
  }
}

TEST(ValueNoiseLattice, ValuesComeFromTheSeededHash) {
  const NoiseLattice lattice = value_noise_lattice(77, 4.0f, 10.0f, 9.0f);
  EXPECT_FLOAT_EQ(lattice.inverse_spacing, 0.25f);
  ASSERT_EQ(lattice.columns, 4);
  ASSERT_EQ(lattice.rows, 4);
  for (std::uint64_t i = 0; i < 4; ++i) {
    for (std::uint64_t j = 0; j < 4; ++j) {
      // The row goes into the high 32 bits and the column is mixed with the seed, so the two are
      // not interchangeable. The counters are 64 bits wide because shifting a 32-bit one by 32 is
      // undefined.
      EXPECT_EQ(lattice.values[i * 4 + j], unit_from_bits(splitmix64((i << 32) ^ splitmix64(77 ^ j))));
    }
  }
  // A spacing of 0 has no inverse, and a spacing of 1 over a million pixels would need more than a
  // million columns. Both requests come back empty.
  EXPECT_TRUE(value_noise_lattice(1, 0.0f, 10.0f, 10.0f).values.empty());
  EXPECT_TRUE(value_noise_lattice(1, 1.0f, 1.0e6f, 10.0f).values.empty());
}

// The two weights sum to 1. The light colour is marked dominant whatever the argument, so pass at
// most 0.5 to keep that true.
RedactionPalette two_colours(float dark_weight) {
  RedactionPalette palette;
  palette.color_count = 2;
  palette.colors = {0xFF202020u, 0xFFE0E0E0u, 0, 0};
  palette.weights = {dark_weight, 1.0f - dark_weight, 0, 0};
  palette.dominant = 1;
  return palette;
}

TEST(RenderTexture, EmptyPaletteOrPlan) {
  const TexturePlan plan = plan_texture(1, 8.0f, 20.0f, 10.0f);
  const auto white = render_texture(plan, RedactionPalette{}, 8.0f);
  ASSERT_EQ(white.size(), static_cast<std::size_t>(plan.cols) * plan.rows * 4);
  EXPECT_TRUE(std::all_of(white.begin(), white.end(), [](std::uint8_t b) { return b == 255; }));
  EXPECT_TRUE(render_texture(TexturePlan{}, two_colours(0.5f), 8.0f).empty());
}

TEST(RenderTexture, ColoursCoverTheirWeightsDarkWhereNoiseIsLow) {
  // Texels of about 9.8 pixels blur by less than half a texel: the quantile map shows unblurred.
  const TexturePlan plan = plan_texture(3, 16.0f, 10000.0f, 10000.0f);
  const auto texture = render_texture(plan, two_colours(0.3f), 16.0f);
  std::map<std::uint32_t, std::int64_t> counts;
  float darkest_max = 0.0f, lightest_min = 1.0f;
  for (std::size_t i = 0; i < plan.values.size(); ++i) {
    const std::uint8_t* p = &texture[i * 4];
    ASSERT_EQ(p[3], 255);
    const std::uint32_t color = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    ++counts[color];
    if (color == 0xFF202020u) darkest_max = std::max(darkest_max, plan.values[i]);
    if (color == 0xFFE0E0E0u) lightest_min = std::min(lightest_min, plan.values[i]);
  }
  // Exactly two colours shows that the blur mixed none: a single blended texel would add a third
  // key.
  ASSERT_EQ(counts.size(), 2u);
  const double dark_share = static_cast<double>(counts[0xFF202020u]) / static_cast<double>(plan.values.size());
  EXPECT_NEAR(dark_share, 0.3, 0.02);
  EXPECT_LE(darkest_max, lightest_min);
}

TEST(BoxBlurPlane, RowTable) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> row;
    std::int32_t radius;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"radius 0 changes nothing", {0, 9, 200, 3}, 0, {0, 9, 200, 3}},
      {"constant stays constant", {77, 77, 77, 77, 77}, 2, {77, 77, 77, 77, 77}},
      // Three passes of a 3-box, edges clamped, (sum + 1) / 3 each time.
      {"impulse", {0, 0, 0, 255, 0, 0, 0}, 1, {9, 28, 57, 66, 57, 28, 9}},
      {"radius wider than the row", {0, 255}, 5, {127, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> row = c.row;
    // With one row the vertical passes change nothing, as (3v + 1) / 3 = v. The impulse becomes 0
    // 0 85 85 85 0 0, then 0 28 57 85 57 28 0, then the expected row, whose end value is (0 + 0 +
    // 28 + 1) / 3 = 9.
    box_blur_plane(row.data(), static_cast<std::int32_t>(row.size()), 1, c.radius);
    EXPECT_EQ(row, c.expected);
  }
}

TEST(BoxBlurPlane, IsSymmetricInBothDirections) {
  const int size = 9;
  std::vector<std::uint8_t> plane(size * size, 0);
  // Three passes of radius 1 carry the impulse at most 3 texels from the centre, to rows and
  // columns 1 to 7, so edge clamping plays no part here.
  plane[4 * size + 4] = 255;
  box_blur_plane(plane.data(), size, size, 1);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      EXPECT_EQ(plane[y * size + x], plane[x * size + y]);
      EXPECT_EQ(plane[y * size + x], plane[y * size + (size - 1 - x)]);
    }
  }
  EXPECT_GT(plane[4 * size + 4], 0);
  EXPECT_LT(plane[4 * size + 4], 255);
}

TEST(BlurBgra, BlursColourButNotAlpha) {
  std::vector<std::uint8_t> pixels = {0, 0, 0, 10, 0, 0, 0, 20, 255, 255, 255, 30, 0, 0, 0, 40, 0, 0, 0, 50};
  blur_bgra(pixels.data(), 5, 1, 1.0f);  // radius round(0.618) = 1
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pixels[i * 4 + 3], (i + 1) * 10);
  // The white pixel is two away, so one pass of radius 1 cannot reach this one; it takes the
  // repeated passes.
  EXPECT_GT(pixels[0], 0);
  EXPECT_LT(pixels[2 * 4], 255);
  auto unchanged = pixels;
  blur_bgra(unchanged.data(), 5, 1, 0.5f);  // radius round(0.207) = 0
  EXPECT_EQ(unchanged, pixels);
}

}  // namespace
}  // namespace vantle::annotation
