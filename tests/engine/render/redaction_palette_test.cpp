// Palette analysis and palette edits of secure redactions.
#include "annotation/render/redaction_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "annotation/render/redaction_seed.h"
#include "bgra_test_image.h"

namespace vantle::annotation {
namespace {

using testing::BgraImage;

// Checks how a block of pixels is reduced to a few opaque colours with weights, and how the
// background's colour is taken out of such a palette for an element. Small synthetic images go
// through analyze_palette; their colours are compared exactly, but weights of several colours only
// by sum or ratio, because the seed jitters them. The editing tests start from hand-built palettes
// and so do not depend on the analysis. The last test covers the seeds themselves.
RedactionPalette palette_of(const BgraImage& image, std::uint64_t seed = 42) {
  return analyze_palette(image.data(), image.row_bytes(), 0, 0, image.width, image.height, seed);
}

// Adds only the first color_count weights, since the slots after them belong to no colour.
float weight_sum(const RedactionPalette& palette) {
  return std::accumulate(palette.weights.begin(), palette.weights.begin() + palette.color_count, 0.0f);
}

// 100 pixels split into runs of the given colours.
BgraImage stripes(std::initializer_list<std::pair<std::uint32_t, int>> runs) {
  BgraImage image(100, 1);
  int x = 0;
  // Runs are laid from left to right. With 100 pixels in all, a count is also a percentage, so
  // {black, 2}, {white, 98} is a 2 % speck; counts that add up to less would leave the rest of the
  // row unset.
  for (const auto& [color, count] : runs) {
    image.fill(x, 0, x + count, 1, color);
    x += count;
  }
  return image;
}

TEST(AnalyzePalette, EdgeCaseTable) {
  struct Case {
    const char* name;
    BgraImage image;
    std::vector<std::uint32_t> colors;  // expected, dark to light
    // Position of the heaviest colour in the sorted list, or -1 when no colour is found.
    std::int32_t dominant;
  };
  // The expected values can be worked out by hand. Half-transparent grey: 0x40 is 64, and 64 × 255
  // / 128 rounds to 128, or 0x80. Two greys of equal share: (124 + 138) / 2 = 131, or 0x83. The
  // absorbed speck: 0.98 × 255 rounds to 250, or 0xFA.
  const Case cases[] = {
      {"fully transparent block", BgraImage(8, 8, 0x00000000u), {}, -1},
      {"one flat colour", BgraImage(8, 8, 0xFF336699u), {0xFF336699u}, 0},
      // Premultiplied half-transparent grey counts as the opaque grey it stands for.
      {"half-transparent grey", BgraImage(8, 8, 0x80404040u), {0xFF808080u}, 0},
      // Closer than 30 apart: one colour at their weighted mean.
      {"two near greys merge", stripes({{0xFF7C7C7Cu, 50}, {0xFF8A8A8Au, 50}}), {0xFF838383u}, 0},
      // 2 % of the area is absorbed by its nearest neighbour.
      {"a speck is absorbed", stripes({{0xFF000000u, 2}, {0xFFFFFFFFu, 98}}), {0xFFFAFAFAu}, 0},
      // Sorted by luma: black, red, white; white is the heaviest.
      {"three colours sorted dark to light", stripes({{0xFFFFFFFFu, 50}, {0xFFFF0000u, 30}, {0xFF000000u, 20}}),
       {0xFF000000u, 0xFFFF0000u, 0xFFFFFFFFu}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RedactionPalette palette = palette_of(c.image);
    ASSERT_EQ(palette.color_count, static_cast<std::int32_t>(c.colors.size()));
    for (std::size_t i = 0; i < c.colors.size(); ++i) {
      EXPECT_EQ(palette.colors[i], c.colors[i]) << std::hex << palette.colors[i];
    }
    EXPECT_EQ(palette.dominant, c.dominant);
    // Weights are normalised to a sum of 1 only when there is a colour to carry them.
    if (palette.color_count > 0) {
      EXPECT_NEAR(weight_sum(palette), 1.0f, 1e-5);
    }
  }
}

TEST(AnalyzePalette, OneColourHasWeightOne) {
  EXPECT_FLOAT_EQ(palette_of(BgraImage(4, 4, 0xFF102030u)).weights[0], 1.0f);
}

TEST(AnalyzePalette, WeightsAreJitteredBySeedOnly) {
  // Sorted from dark to light, black becomes entry 0 with share 0.4 and white entry 1 with share
  // 0.6.
  const BgraImage image = stripes({{0xFFFFFFFFu, 60}, {0xFF000000u, 40}});
  const RedactionPalette first = palette_of(image, 7);
  EXPECT_EQ(first, palette_of(image, 7));
  const RedactionPalette other = palette_of(image, 8);
  EXPECT_EQ(other.colors, first.colors);
  EXPECT_NE(other.weights, first.weights);
  // Jitter stays within 0.6 to 1.4 of sqrt(share) before normalising.
  for (const RedactionPalette& p : {first, other}) {
    // Dividing each weight by the root of its share leaves the jitter, and the quotient of the two
    // cancels the normalising factor. With both jitters between 0.6 and 1.4, it must lie between
    // about 0.43 and 2.33.
    const float ratio = (p.weights[1] / std::sqrt(0.6f)) / (p.weights[0] / std::sqrt(0.4f));
    EXPECT_GT(ratio, 0.6f / 1.4f);
    EXPECT_LT(ratio, 1.4f / 0.6f);
  }
}

TEST(AnalyzePalette, ReadsOnlyTheGivenBlock) {
  BgraImage image(20, 10, 0xFFFFFFFFu);
  image.fill(10, 0, 20, 10, 0xFF000000u);
  // The right and bottom edges are exclusive: a block ending at x = 10 must not pick up the black
  // that starts in column 10.
  const RedactionPalette left = analyze_palette(image.data(), image.row_bytes(), 0, 0, 10, 10, 1);
  ASSERT_EQ(left.color_count, 1);
  EXPECT_EQ(left.colors[0], 0xFFFFFFFFu);
  const RedactionPalette right = analyze_palette(image.data(), image.row_bytes(), 12, 2, 18, 8, 1);
  ASSERT_EQ(right.color_count, 1);
  EXPECT_EQ(right.colors[0], 0xFF000000u);
}

TEST(AnalyzePalette, RefusedBlocksGiveTheEmptyPalette) {
  const BgraImage image(10, 10, 0xFF808080u);
  // The image has 10 × 10 pixels in rows of 40 bytes. A right edge of 11 needs 44 bytes and so
  // fails on row length. The last case claims 400000 bytes per row where 160000 would do, which
  // leaves its width as the reason for refusal.
  struct Case {
    const char* name;
    const std::uint8_t* pixels;
    std::int64_t row_bytes;
    std::int32_t left, top, right, bottom;
  } cases[] = {
      {"null pixels", nullptr, 40, 0, 0, 10, 10},
      {"empty block", image.data(), 40, 5, 5, 5, 10},
      {"reversed block", image.data(), 40, 8, 0, 2, 10},
      {"negative left", image.data(), 40, -1, 0, 10, 10},
      {"rows shorter than the block", image.data(), 40, 0, 0, 11, 10},
      {"wider than a raster", image.data(), 400000, 0, 0, 40000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RedactionPalette palette = analyze_palette(c.pixels, c.row_bytes, c.left, c.top, c.right, c.bottom, 1);
    EXPECT_EQ(palette.color_count, 0);
    EXPECT_EQ(palette.dominant, -1);
  }
}

RedactionPalette three_colours() {
  RedactionPalette palette;
  palette.color_count = 3;
  palette.colors = {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu, 0};
  palette.weights = {0.2f, 0.3f, 0.5f, 0};
  palette.dominant = 2;
  return palette;
}

TEST(ElementPalette, DropsTheColourNearestTheBackground) {
  // White is nearest to 0xF0F0F0 and goes. The remaining 0.2 and 0.3 are divided by their sum of
  // 0.5, giving 0.4 and 0.6, and the dominant index is cleared rather than moved to another
  // colour.
  const RedactionPalette edited = element_palette(three_colours(), 0xFFF0F0F0u);
  ASSERT_EQ(edited.color_count, 2);
  EXPECT_EQ(edited.colors[0], 0xFF000000u);
  EXPECT_EQ(edited.colors[1], 0xFF808080u);
  EXPECT_FLOAT_EQ(edited.weights[0], 0.4f);
  EXPECT_FLOAT_EQ(edited.weights[1], 0.6f);
  EXPECT_EQ(edited.dominant, -1);
}

TEST(ElementPalette, OneColourIsLeftAlone) {
  RedactionPalette single;
  single.color_count = 1;
  single.colors[0] = 0xFF123456u;
  single.weights[0] = 1.0f;
  single.dominant = 0;
  // Even an exact match with the background stays, as dropping it would empty the palette.
  // Comparing whole palettes also shows that the dominant index is kept here.
  EXPECT_EQ(element_palette(single, 0xFF123456u), single);
}

TEST(RedactionSeed, ShapesWithoutSeedGetOneFromTheirId) {
  // A nonzero seed passes through unchanged. Zero stands for no seed, so the one derived from the
  // id must itself be nonzero, differ between these ids and repeat for the same id.
  EXPECT_EQ(redaction_seed(1234, 5), 1234u);
  EXPECT_NE(redaction_seed(0, 5), 0u);
  EXPECT_NE(redaction_seed(0, 5), redaction_seed(0, 6));
  EXPECT_EQ(redaction_seed(0, 5), redaction_seed(0, 5));
}

}  // namespace
}  // namespace vantle::annotation
