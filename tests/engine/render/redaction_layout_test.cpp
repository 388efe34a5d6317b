// Text-line, block and element finding on small synthetic screens.
#include "annotation/render/redaction_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bgra_test_image.h"

namespace vantle::annotation {
namespace {

using testing::BgraImage;

constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
constexpr std::uint32_t kInk = 0xFF202428u;
constexpr std::uint32_t kButton = 0xFF1A5FD0u;

RedactionPalette palette_for_layout(const BgraImage& image) {
  return analyze_palette(image.data(), image.row_bytes(), 0, 0, image.width, image.height, 1);
}

RedactionLayout layout_of(const BgraImage& image) {
  return find_redaction_layout(image.data(), image.row_bytes(), image.width, image.height, palette_for_layout(image));
}

// For regions whose marks are too few to hold their own palette colour.
RedactionLayout layout_of(const BgraImage& image, std::uint32_t ink, std::uint32_t paper) {
  RedactionPalette palette;
  palette.color_count = 2;
  palette.colors = {ink, paper, 0, 0};
  palette.weights = {0.1f, 0.9f, 0, 0};
  return find_redaction_layout(image.data(), image.row_bytes(), image.width, image.height, palette);
}

// A row of `count` letter-like glyphs 6 wide starting at x = 10, 9 apart, from `top` down to `baseline`;
// the glyphs listed in `descenders` reach 4 pixels below the baseline.
void draw_text_line(BgraImage& image, int top, int baseline, int count, std::vector<int> descenders = {}) {
  for (int i = 0; i < count; ++i) {
    const int left = 10 + 9 * i;
    const bool descends = std::find(descenders.begin(), descenders.end(), i) != descenders.end();
    image.fill(left, top, left + 6, baseline + (descends ? 4 : 0), kInk);
  }
}

TEST(FindRedactionLayout, NothingToFindGivesTheEmptyLayout) {
  RedactionPalette two;
  two.color_count = 2;
  two.colors = {0xFF000000u, 0xFFFFFFFFu, 0, 0};
  two.weights = {0.5f, 0.5f, 0, 0};
  const BgraImage transparent(20, 20, 0x80404040u);
  struct Case {
    const char* name;
    RedactionLayout layout;
  } cases[] = {
      {"palette of one colour", find_redaction_layout(transparent.data(), 80, 20, 20, palette_for_layout(transparent))},
      {"no fully opaque pixel", find_redaction_layout(transparent.data(), 80, 20, 20, two)},
      {"no pixels", find_redaction_layout(nullptr, 80, 20, 20, two)},
      {"zero width", find_redaction_layout(transparent.data(), 80, 0, 20, two)},
      {"rows too short", find_redaction_layout(transparent.data(), 79, 20, 20, two)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.layout, RedactionLayout{});
  }
}

// A flat region has a palette of one colour, so no layout is looked for and no background is named; the
// redaction then draws the plain texture of that one colour, the same picture a solid background gives.
TEST(FindRedactionLayout, FlatRegionFindsNoLayout) {
  const BgraImage flat(40, 30, 0xFF3C8DBCu);
  ASSERT_EQ(palette_for_layout(flat).color_count, 1);
  const RedactionLayout layout = layout_of(flat);
  EXPECT_EQ(layout.background, 0u);
  EXPECT_EQ(layout.solid, 0);
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_TRUE(layout.blocks.empty());
  EXPECT_TRUE(layout.elements.empty());
}

TEST(FindRedactionLayout, BackgroundBelowAQuarterStopsAfterTheBackground) {
  // Five bands of five far-apart colours: the fullest holds 20 % of the pixels.
  BgraImage image(50, 20);
  const std::uint32_t bands[] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (int i = 0; i < 5; ++i) image.fill(i * 10, 0, i * 10 + 10, 20, bands[i]);
  const RedactionLayout layout = layout_of(image);
  EXPECT_EQ(layout.background, 0xFF000000u);  // the first of the equally full bins
  EXPECT_EQ(layout.solid, 0);
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_TRUE(layout.blocks.empty());
  EXPECT_TRUE(layout.elements.empty());
}

TEST(FindRedactionLayout, DarkTextOnWhiteGivesOneLinePerTextLine) {
  BgraImage page(120, 64, kPaper);
  draw_text_line(page, 10, 22, 10, {3, 7});
  draw_text_line(page, 40, 52, 10);
  const RedactionLayout layout = layout_of(page);
  EXPECT_EQ(layout.background, kPaper);
  EXPECT_EQ(layout.solid, 1);
  ASSERT_EQ(layout.lines.size(), 2u);
  struct Expected {
    float top, bottom, baseline, left, right;
  } expected[] = {
      // Height 16 with descenders: baseline where most letters end; ends snapped to 8 pixels.
      {10, 26, 22, 8, 104},
      // Height 12: ends snapped to 6 pixels.
      {40, 52, 52, 6, 102},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const RedactionLine& line = layout.lines[i];
    EXPECT_EQ(line.top, expected[i].top);
    EXPECT_EQ(line.bottom, expected[i].bottom);
    EXPECT_EQ(line.baseline, expected[i].baseline);
    EXPECT_EQ(line.left, expected[i].left);
    EXPECT_EQ(line.right, expected[i].right);
    EXPECT_EQ(line.color, kInk);
  }
  EXPECT_TRUE(layout.blocks.empty());
  EXPECT_TRUE(layout.elements.empty());
}

TEST(FindRedactionLayout, LinesThatAreNotTextAreNotOutput) {
  struct Case {
    const char* name;
    int glyphs, glyph_width, glyph_height;
  } cases[] = {
      {"a single glyph", 1, 6, 12},
      {"taller than wide", 2, 3, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BgraImage page(40, 30, kPaper);
    for (int i = 0; i < c.glyphs; ++i) {
      const int left = 20 + i * (c.glyph_width + 1);
      page.fill(left, 5, left + c.glyph_width, 5 + c.glyph_height, kInk);
    }
    const RedactionLayout layout = layout_of(page);
    EXPECT_TRUE(layout.lines.empty());
    // Without any line the marks survive as one element.
    EXPECT_EQ(layout.elements.size(), 1u);
  }
}

TEST(FindRedactionLayout, SolidButtonBecomesOneBlock) {
  BgraImage screen(140, 80, kPaper);
  screen.fill(20, 20, 120, 60, kButton);
  // The label is written in the page colour: it only punches holes into the button.
  for (int i = 0; i < 6; ++i) screen.fill(40 + i * 10, 34, 46 + i * 10, 46, kPaper);
  const RedactionLayout layout = layout_of(screen);
  ASSERT_EQ(layout.blocks.size(), 1u);
  EXPECT_EQ(layout.blocks[0], (RedactionBlock{20, 20, 120, 60, kButton}));
  EXPECT_TRUE(layout.lines.empty());
}

TEST(FindRedactionLayout, BlockBoxesSnapToFourPixels) {
  BgraImage screen(140, 80, kPaper);
  screen.fill(21, 19, 119, 61, kButton);
  const RedactionLayout layout = layout_of(screen);
  ASSERT_EQ(layout.blocks.size(), 1u);
  EXPECT_EQ(layout.blocks[0], (RedactionBlock{20, 16, 120, 64, kButton}));
}

TEST(FindRedactionLayout, ThinRuleBesideTextIsRemoved) {
  BgraImage page(140, 90, kPaper);
  draw_text_line(page, 10, 22, 10);
  draw_text_line(page, 40, 52, 10);
  page.fill(125, 5, 126, 85, kInk);  // 80 tall, far more than three text heights
  const RedactionLayout layout = layout_of(page);
  EXPECT_EQ(layout.lines.size(), 2u);
  EXPECT_TRUE(layout.elements.empty());
  EXPECT_TRUE(layout.blocks.empty());
}

TEST(FindRedactionLayout, IconBesideTextBecomesAnElement) {
  BgraImage page(160, 70, kPaper);
  draw_text_line(page, 10, 22, 10);
  draw_text_line(page, 40, 52, 10);
  page.fill(121, 21, 151, 51, kButton);  // 30 × 30, dense, far larger than the 12-pixel text
  const RedactionLayout layout = layout_of(page);
  EXPECT_EQ(layout.lines.size(), 2u);
  ASSERT_EQ(layout.elements.size(), 1u);
  EXPECT_EQ(layout.elements[0], (RedactionBox{120, 20, 152, 52}));
}

TEST(FindRedactionLayout, ScatteredMarksMergeIntoElements) {
  BgraImage page(80, 60, kPaper);
  page.fill(10, 10, 13, 13, kInk);
  page.fill(16, 10, 19, 13, kInk);  // 3 pixels from the first: they merge
  page.fill(30, 30, 33, 33, kInk);  // alone and no larger than 5 pixels: dropped
  page.fill(60, 40, 66, 43, kInk);
  page.fill(60, 46, 66, 49, kInk);  // 3 pixels below the one above: merged into 6 × 9
  const RedactionLayout layout = layout_of(page, kInk, kPaper);
  EXPECT_TRUE(layout.lines.empty());
  ASSERT_EQ(layout.elements.size(), 2u);
  EXPECT_EQ(layout.elements[0], (RedactionBox{8, 8, 20, 16}));
  EXPECT_EQ(layout.elements[1], (RedactionBox{60, 40, 68, 52}));
}

TEST(FindRedactionLayout, SmallMarksNextToLargeTextLoseTheirLine) {
  BgraImage page(200, 80, kPaper);
  // Large text: glyphs 14 wide, 30 tall.
  for (int i = 0; i < 6; ++i) page.fill(10 + 20 * i, 30, 24 + 20 * i, 60, kInk);
  // A row of small accents just above it.
  for (int i = 0; i < 6; ++i) page.fill(14 + 20 * i, 22, 20 + 20 * i, 28, kInk);
  const RedactionLayout layout = layout_of(page);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].top, 30.0f);
  EXPECT_EQ(layout.lines[0].bottom, 60.0f);
}

TEST(FindRedactionLayout, SameRegionSameLayout) {
  BgraImage page(120, 64, kPaper);
  draw_text_line(page, 10, 22, 10, {2});
  EXPECT_EQ(layout_of(page), layout_of(page));
}

TEST(BackgroundPalette, DropsTheInkAndBlockColoursButKeepsTheBackground) {
  RedactionPalette palette;
  palette.color_count = 3;
  palette.colors = {0xFF202020u, 0xFF2060D0u, 0xFFF8F8F8u, 0};
  palette.weights = {0.2f, 0.3f, 0.5f, 0};
  palette.dominant = 2;
  RedactionLayout layout;
  layout.background = 0xFFFFFFFFu;
  layout.lines.push_back({10, 20, 18, 0, 50, 0xFF252525u});
  const RedactionPalette without_ink = background_palette(palette, layout);
  ASSERT_EQ(without_ink.color_count, 2);
  EXPECT_EQ(without_ink.colors[0], 0xFF2060D0u);
  EXPECT_EQ(without_ink.colors[1], 0xFFF8F8F8u);
  EXPECT_FLOAT_EQ(without_ink.weights[0], 0.375f);
  EXPECT_EQ(without_ink.dominant, -1);

  layout.blocks.push_back({0, 0, 40, 40, 0xFF1F5FCFu});
  const RedactionPalette background_only = background_palette(palette, layout);
  ASSERT_EQ(background_only.color_count, 1);
  EXPECT_EQ(background_only.colors[0], 0xFFF8F8F8u);
  EXPECT_FLOAT_EQ(background_only.weights[0], 1.0f);

  // Ink nearest to the background colour itself: the background's colour is always kept.
  layout.lines[0].color = 0xFFF0F0F0u;
  EXPECT_EQ(background_palette(palette, layout).colors[1], 0xFFF8F8F8u);
}

TEST(BackgroundPalette, OneOrNoColour) {
  RedactionPalette single;
  single.color_count = 1;
  single.colors[0] = 0xFF445566u;
  single.weights[0] = 0.7f;
  RedactionLayout layout;
  layout.lines.push_back({0, 10, 8, 0, 40, 0xFF445566u});
  const RedactionPalette result = background_palette(single, layout);
  ASSERT_EQ(result.color_count, 1);
  EXPECT_FLOAT_EQ(result.weights[0], 1.0f);
  EXPECT_EQ(background_palette(RedactionPalette{}, layout).color_count, 0);
}

}  // namespace
}  // namespace vantle::annotation
