// Lightness, mask dilation and the background analysis on small hand-made images.
#include "annotation/render/background_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "annotation/random/splitmix64.h"

namespace vantle::annotation {
namespace {

// A packed BGRA image filled with one engine colour word (red in the lowest byte).
struct Image {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> pixels;

  // Without a colour the image is opaque black, not transparent. The size is widened before
  // multiplying, so the byte count is not worked out in 32 bits.
  Image(std::int32_t w, std::int32_t h, std::uint32_t rgba = 0xFF000000u)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) set(x, y, rgba);
    }
  }
  // Swaps red and blue on the way in, since the word keeps red lowest and the image keeps blue
  // first: 0xFF0000FF, opaque red, is stored as the bytes 0, 0, 255, 255. The coordinates are not
  // checked, so they must lie inside the image.
  void set(std::int32_t x, std::int32_t y, std::uint32_t rgba) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = (rgba >> 16) & 0xFF;
    p[1] = (rgba >> 8) & 0xFF;
    p[2] = rgba & 0xFF;
    p[3] = rgba >> 24;
  }
  // Rows have no padding, so this is also the smallest row size that holds the width.
  std::int64_t row_bytes() const { return std::int64_t{width} * 4; }
};

// Runs the analysis with one mask byte per image pixel: the scale of the placement is left at its
// default. left and top give the mask's corner in image coordinates and may be negative.
BackgroundStats analyze(const Image& image, const std::vector<std::uint8_t>& mask, std::int32_t mask_width,
                        std::int32_t mask_height, std::int32_t left, std::int32_t top, std::uint32_t color,
                        std::int32_t step = 1) {
  return analyze_background(image.pixels.data(), image.row_bytes(), image.width, image.height,
                            MaskPlacement{mask.data(), mask_width, mask_height, left, top}, color, step);
}

// The record expected whenever nothing could be analysed. It is not simply zeroed: the 75th
// percentile and the maximum stand at 100 and the mean at 50, so a caller that reads these fields
// must look at valid to tell them from measured values.
void expect_default(const BackgroundStats& stats) {
  EXPECT_EQ(stats.valid, 0);
  EXPECT_EQ(stats.masked, 0);
  EXPECT_EQ(stats.similar_share, 0.0f);
  EXPECT_EQ(stats.light_p75, 100.0f);
  EXPECT_EQ(stats.mean_lightness, 50.0f);
  EXPECT_EQ(stats.max_lightness, 100.0f);
}

TEST(Lightness, OfColourWords) {
  struct Case {
    const char* name;
    std::uint32_t color;
    float expected;
  } cases[] = {
      {"black", 0xFF000000u, 0.0f},
      {"white", 0xFFFFFFFFu, 100.0f},
      {"pure red", 0xFF0000FFu, 53.24f},
      {"pure green", 0xFF00FF00u, 87.73f},
      {"pure blue", 0xFFFF0000u, 32.30f},
      {"alpha is ignored", 0x00FFFFFFu, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(lightness_of(c.color), c.expected, 0.02);
  }
}

TEST(Lightness, TableOfPixelsFollowsTheExactFormula) {
  // The fixed seed gives the same 200 colours on every run, so a failure can be repeated.
  SplitMix64 random(7);
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(random.next()) & 0xFFFFFF;
    const std::uint8_t red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    SCOPED_TRACE(rgb);
    // One step of the 4096-entry table is worth at most about a quarter L* near black.
    EXPECT_NEAR(pixel_lightness(blue, green, red), lightness_of(0xFF000000u | rgb), 0.25);
  }
  EXPECT_EQ(pixel_lightness(0, 0, 0), 0.0f);
  EXPECT_NEAR(pixel_lightness(255, 255, 255), 100.0f, 1e-4);
}

// The reference for dilate_mask: each output byte is the largest input byte within rx columns and
// ry rows, with the window cut off at the mask's borders and a negative radius taken as 0. It
// writes to a separate buffer, so bytes already grown are never read back and spread further.
std::vector<std::uint8_t> naive_dilate(const std::vector<std::uint8_t>& mask, int w, int h, int rx, int ry) {
  std::vector<std::uint8_t> out(mask.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t best = 0;
      for (int yy = std::max(0, y - std::max(ry, 0)); yy <= std::min(h - 1, y + std::max(ry, 0)); ++yy) {
        for (int xx = std::max(0, x - std::max(rx, 0)); xx <= std::min(w - 1, x + std::max(rx, 0)); ++xx) {
          best = std::max(best, mask[yy * w + xx]);
        }
      }
      out[y * w + x] = best;
    }
  }
  return out;
}

TEST(DilateMask, MatchesABruteForceMaximumFilter) {
  struct Case {
    const char* name;
    int width, height, rx, ry;
  } cases[] = {
      {"no radius", 9, 7, 0, 0},
      {"negative radii skip", 9, 7, -3, -1},
      {"horizontal only", 13, 5, 2, 0},
      {"vertical only", 5, 13, 0, 3},
      {"both", 17, 11, 3, 2},
      {"radius wider than the mask", 6, 4, 40, 9},
      {"one column", 1, 9, 2, 2},
      {"columns past one strip, a partial strip last", 150, 23, 4, 5},
      {"tall with a vertical radius of many blocks", 70, 90, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The seed comes from the size alone, so the two 9 × 7 cases get the same mask, and both must
    // leave it unchanged.
    SplitMix64 random(static_cast<std::uint64_t>(c.width * 100 + c.height));
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(c.width * c.height));
    // About four bytes in five stay 0, which leaves gaps for the others to grow into; the varied
    // values show that the maximum is kept rather than a plain on or off.
    for (auto& byte : mask) byte = (random.next() % 5 == 0) ? static_cast<std::uint8_t>(random.next()) : 0;
    // The expected mask has to be computed first, because dilate_mask overwrites its input.
    const auto expected = naive_dilate(mask, c.width, c.height, c.rx, c.ry);
    dilate_mask(mask.data(), c.width, c.height, c.rx, c.ry);
    EXPECT_EQ(mask, expected);
  }
}

TEST(DilateMask, SingleByteGrowsIntoAFiveByThreeBlock) {
  std::vector<std::uint8_t> mask(9 * 7, 0);
  mask[3 * 9 + 4] = 255;
  dilate_mask(mask.data(), 9, 7, 2, 1);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      // The byte at column 4, row 3 spreads 2 columns and 1 row each way: columns 2 to 6, rows 2
      // to 4. Unequal radii reveal a mix-up of the two axes.
      const bool inside = x >= 2 && x <= 6 && y >= 2 && y <= 4;
      EXPECT_EQ(mask[y * 9 + x], inside ? 255 : 0) << x << "," << y;
    }
  }
}

// Compares two measured records. The fractions may differ by a few units in the last place, but
// the flags must be equal.
void expect_same(const BackgroundStats& a, const BackgroundStats& b) {
  EXPECT_EQ(a.valid, b.valid);
  EXPECT_EQ(a.masked, b.masked);
  EXPECT_FLOAT_EQ(a.similar_share, b.similar_share);
  EXPECT_FLOAT_EQ(a.edge_density, b.edge_density);
  EXPECT_FLOAT_EQ(a.light_p75, b.light_p75);
  EXPECT_FLOAT_EQ(a.hue_match, b.hue_match);
  EXPECT_FLOAT_EQ(a.min_lightness, b.min_lightness);
  EXPECT_FLOAT_EQ(a.max_lightness, b.max_lightness);
  EXPECT_FLOAT_EQ(a.mean_lightness, b.mean_lightness);
}

// A large text's mask is kept coarse: a cell of scale × scale image pixels must weigh those pixels exactly
// as the same mask spelled out pixel by pixel does, wherever it lies on the image.
TEST(AnalyzeBackground, CoarseMaskMatchesTheSameMaskAtFullSize) {
  Image image(40, 30);
  SplitMix64 random(11);
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) image.set(x, y, 0xFF000000u | (random.next() & 0xFFFFFF));
  }
  const std::int32_t cells_w = 7, cells_h = 5;
  std::vector<std::uint8_t> cells(cells_w * cells_h);
  // Roughly a third of the cells are empty and the rest have mixed strengths, so both the covered
  // area and the weights have to match.
  for (auto& byte : cells) byte = (random.next() % 3 == 0) ? 0 : static_cast<std::uint8_t>(random.next());
  struct Case {
    const char* name;
    std::int32_t scale, left, top, step;
  } cases[] = {
      {"scale 3 inside the image", 3, 5, 4, 1},
      {"scale 4 hanging over the top-left corner", 4, -6, -5, 1},
      {"scale 5 hanging over the bottom-right corner", 5, 20, 12, 1},
      {"scale 3 sampled every other pixel", 3, 5, 3, 2},
  };
  // At scale 4 the corner at (−6, −5) puts image pixel (0, 0) at mask position (6, 5), which is
  // inside cell (1, 1) and not at its edge. At scale 3 with step 2 a cell holds one or two samples
  // along each axis, so a fixed count per cell would give wrong weights.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t full_w = cells_w * c.scale, full_h = cells_h * c.scale;
    std::vector<std::uint8_t> full(static_cast<std::size_t>(full_w * full_h));
    for (std::int32_t y = 0; y < full_h; ++y) {
      // Integer division repeats each cell over a block of scale × scale pixels.
      for (std::int32_t x = 0; x < full_w; ++x) full[y * full_w + x] = cells[(y / c.scale) * cells_w + x / c.scale];
    }
    const BackgroundStats expected = analyze(image, full, full_w, full_h, c.left, c.top, 0xFF3060C0u, c.step);
    // Without this, two default records would agree and the comparison would prove nothing.
    ASSERT_EQ(expected.valid, 1);
    const BackgroundStats coarse =
        analyze_background(image.pixels.data(), image.row_bytes(), image.width, image.height,
                           MaskPlacement{cells.data(), cells_w, cells_h, c.left, c.top, c.scale}, 0xFF3060C0u, c.step);
    expect_same(coarse, expected);
  }
  SCOPED_TRACE("a scale below 1 is refused");
  expect_default(analyze_background(image.pixels.data(), image.row_bytes(), image.width, image.height,
                                    MaskPlacement{cells.data(), cells_w, cells_h, 0, 0, 0}, 0xFF3060C0u, 1));
}

TEST(AnalyzeBackground, EmptyOrRefusedRegionsGiveTheDefaultRecord) {
  const Image image(8, 8, 0xFF808080u);
  const std::vector<std::uint8_t> mask(16, 255);
  SCOPED_TRACE("mask wholly outside the image");
  // The image's last column is 7, so a mask starting at 8 just misses it; in the next check the
  // mask ends at −1 on both axes.
  expect_default(analyze(image, mask, 4, 4, 8, 0, 0xFFFFFFFFu));
  expect_default(analyze(image, mask, 4, 4, -4, -4, 0xFFFFFFFFu));
  SCOPED_TRACE("step 2 over a 1 x 1 region at odd coordinates");
  // Step 2 samples only even image coordinates, so the single pixel at (3, 5) is skipped and no
  // sample remains.
  expect_default(analyze(image, mask, 1, 1, 3, 5, 0xFFFFFFFFu, 2));
  SCOPED_TRACE("null pixels, short rows, oversized image");
  expect_default(analyze_background(nullptr, 32, 8, 8, MaskPlacement{mask.data(), 4, 4, 0, 0}, 0, 1));
  // Eight pixels of 4 bytes need 32 bytes a row, and 31 is one short.
  expect_default(analyze_background(image.pixels.data(), 31, 8, 8, MaskPlacement{mask.data(), 4, 4, 0, 0}, 0, 1));
  expect_default(analyze_background(image.pixels.data(), 32, 40000, 8, MaskPlacement{mask.data(), 4, 4, 0, 0}, 0, 1));
  expect_default(analyze_background(image.pixels.data(), 32, 8, 8, MaskPlacement{nullptr, 4, 4, 0, 0}, 0, 1));
}

TEST(AnalyzeBackground, UniformBackgroundOfTheColourItself) {
  const std::uint32_t grey = 0xFF6A6A6Au;
  const Image image(10, 6, grey);
  // Coverage is partial but equal everywhere, so it cancels out of the weighted shares and means.
  const std::vector<std::uint8_t> mask(10 * 6, 200);
  const BackgroundStats stats = analyze(image, mask, 10, 6, 0, 0, grey);
  EXPECT_EQ(stats.valid, 1);
  EXPECT_EQ(stats.masked, 1);
  EXPECT_NEAR(stats.similar_share, 1.0, 0.01);
  EXPECT_EQ(stats.edge_density, 0.0f);
  // The percentile is a whole number: this grey has a lightness of about 44.8 and is reported as
  // 45. The mean further down is not rounded and only needs the tolerance of the lightness table.
  EXPECT_EQ(stats.light_p75, std::round(lightness_of(grey)));
  EXPECT_EQ(stats.hue_match, 0.0f);
  EXPECT_NEAR(stats.mean_lightness, lightness_of(grey), 0.25);
}

TEST(AnalyzeBackground, UncoveredPixelsCountOnlyInTheHistogram) {
  // Left half black, right half white; the mask covers only the right half.
  Image image(8, 4, 0xFF000000u);
  std::vector<std::uint8_t> mask(8 * 4, 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) {
      image.set(x, y, 0xFFFFFFFFu);
      mask[y * 8 + x] = 255;
    }
  }
  const BackgroundStats stats = analyze(image, mask, 8, 4, 0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(stats.masked, 1);
  // If the uncovered black half had any weight, the minimum would be 0 and the mean would fall
  // below 100.
  EXPECT_NEAR(stats.min_lightness, 100.0, 1e-3);
  EXPECT_NEAR(stats.mean_lightness, 100.0, 1e-3);
  EXPECT_NEAR(stats.similar_share, 1.0, 1e-3);
  // Half the pixels at 0 and half at 100: the 75th percentile lies in the white half.
  EXPECT_EQ(stats.light_p75, 100.0f);
  // The covered column next to the black half sees no change to its right; only the uncovered edge does.
  EXPECT_EQ(stats.edge_density, 0.0f);
}

// The same black and white halves as in the test before, but with no coverage at all. The region
// still counts as valid, masked turns 0, and the black half now pulls the share down to 0.5 and
// the mean to 50.
TEST(AnalyzeBackground, EmptyMaskWeighsEveryPixelOne) {
  Image image(8, 4, 0xFF000000u);
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) image.set(x, y, 0xFFFFFFFFu);
  }
  const std::vector<std::uint8_t> mask(8 * 4, 0);
  const BackgroundStats stats = analyze(image, mask, 8, 4, 0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(stats.masked, 0);
  EXPECT_EQ(stats.valid, 1);
  EXPECT_NEAR(stats.similar_share, 0.5, 1e-3);
  EXPECT_NEAR(stats.mean_lightness, 50.0, 1e-3);
  EXPECT_EQ(stats.min_lightness, 0.0f);
}

// Black lies where x + y is even, so every pixel with both coordinates even is black; the test of
// step 2 depends on that.
Image checkerboard(int size) {
  Image image(size, size, 0xFF000000u);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if ((x + y) % 2 == 1) image.set(x, y, 0xFFFFFFFFu);
    }
  }
  return image;
}

// Each pixel averages its right and lower steps, a capped step counting as 1. In the 4 × 4 board 9
// pixels have both neighbours, 6 have one and the corner has none: 9 + 6 × 0.5 = 12 out of 16.
TEST(AnalyzeBackground, EdgeDensityOfACheckerboard) {
  const Image image = checkerboard(4);
  const std::vector<std::uint8_t> mask(16, 255);
  // Every step is 100 L*, capped at 40; the last column and row have no right or lower neighbour.
  EXPECT_NEAR(analyze(image, mask, 4, 4, 0, 0, 0xFFFFFFFFu).edge_density, 12.0 / 16.0, 1e-5);
}

TEST(AnalyzeBackground, QuickModeSamplesEverySecondPixelButReadsAdjacentNeighbours) {
  const Image image = checkerboard(4);
  const std::vector<std::uint8_t> mask(16, 255);
  const BackgroundStats stats = analyze(image, mask, 4, 4, 0, 0, 0xFF000000u, 2);
  // Only the black pixels at even x and y are sampled, each with white right and lower neighbours.
  EXPECT_EQ(stats.valid, 1);
  // The white pixels are never sampled themselves, so they reach neither the maximum nor the
  // percentile.
  EXPECT_EQ(stats.max_lightness, 0.0f);
  EXPECT_EQ(stats.light_p75, 0.0f);
  EXPECT_NEAR(stats.similar_share, 1.0, 1e-5);
  // Neighbours two pixels away would be black as well and give a density of 0; a full 1 shows that
  // the adjacent pixels are read.
  EXPECT_NEAR(stats.edge_density, 1.0, 1e-5);
}

TEST(AnalyzeBackground, HueMatchOnlyForSaturatedColours) {
  const Image image(6, 6, 0xFF0000FFu);  // pure red
  const std::vector<std::uint8_t> mask(36, 255);
  EXPECT_NEAR(analyze(image, mask, 6, 6, 0, 0, 0xFF0000FFu).hue_match, 1.0, 0.01);
  // Blue text over red: close enough in lightness, but the red leans towards yellow, away from blue.
  EXPECT_EQ(analyze(image, mask, 6, 6, 0, 0, 0xFFFF0000u).hue_match, 0.0f);
  // A grey of the same lightness as the red is similar but not saturated: no hue match.
  const std::uint32_t grey = 0xFF7F7F7Fu;
  // The grey's lightness is about 53.2 against 53.24 for the red, so a difference in lightness
  // cannot be what makes this 0.
  EXPECT_EQ(analyze(image, mask, 6, 6, 0, 0, grey).hue_match, 0.0f);
}

}  // namespace
}  // namespace vantle::annotation
