// Cell sizes, raster size and final pixelation of secure redaction pictures.
#include "annotation/render/redaction_raster.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bgra_test_image.h"

namespace vantle::annotation {
namespace {

using testing::BgraImage;

RedactionLayout with_lines(std::initializer_list<float> heights) {
  RedactionLayout layout;
  float top = 0.0f;
  for (const float h : heights) {
    layout.lines.push_back({top, top + h, top + h, 0.0f, 200.0f, 0xFF000000u});
    top += h + 4.0f;
  }
  return layout;
}

RedactionLayout with_elements(float side) {
  RedactionLayout layout;
  layout.elements.push_back({0.0f, 0.0f, side, side * 2.0f});
  return layout;
}

RedactionLayout with_block() {
  RedactionLayout layout;
  layout.blocks.push_back({0.0f, 0.0f, 40.0f, 40.0f, 0xFF336699u});
  return layout;
}

TEST(PlanRedactionRaster, CellAndSizeTable) {
  struct Case {
    const char* name;
    RedactionLayout layout;
    float strength, width, height;
    bool sharp;
    float base_cell, smallest_cell, scale;
    std::int32_t raster_width, raster_height;
  } cases[] = {
      // Median height 30 sets the base cell; the 20-pixel line the finest; 6 / 5.88 > 1 keeps full size.
      {"three text lines", with_lines({20, 30, 40}), 10, 300, 120, false, 8.82f, 5.88f, 1.0f, 300, 120},
      // Small text: the 2-pixel floor and 0.294 × 10.
      {"small text", with_lines({10}), 1, 100, 20, false, 2.94f, 2.94f, 1.0f, 100, 20},
      // Large text: cells of 29.4 pixels drawn 6 pixels wide.
      {"large text", with_lines({100}), 40, 500, 100, false, 29.4f, 29.4f, 6.0f / 29.4f, 103, 21},
      {"large text, sharp", with_lines({100}), 40, 500, 100, true, 29.4f, 29.4f, 1.0f, 500, 100},
      // Round elements of shorter side 40: q = 7.
      {"elements", with_elements(40), 10, 100, 100, false, 7.0f, 7.0f, 6.0f / 7.0f, 86, 86},
      // Tiny elements: q below the floor of 0.35 × S.
      {"small elements", with_elements(10), 10, 100, 100, false, 3.5f, 3.5f, 1.0f, 100, 100},
      {"blocks only", with_block(), 20, 72, 36, false, 14.0f, 14.0f, 6.0f / 14.0f, 31, 16},
      // A large region is scaled to stay near 2^21 pixels.
      {"large region", with_block(), 2, 4000, 3000, false, 1.4f, 1.4f, 0.41803f, 1673, 1255},
      // A region too long for any raster: no size, so the drawer shows the grey fill.
      {"past the raster limit", with_block(), 2, 1.0e6f, 1, false, 1.4f, 1.4f, 1.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RedactionRaster raster = plan_redaction_raster(c.layout, c.strength, c.width, c.height, c.sharp);
    EXPECT_NEAR(raster.base_cell, c.base_cell, 1e-4);
    EXPECT_NEAR(raster.smallest_cell, c.smallest_cell, 1e-4);
    EXPECT_NEAR(raster.scale, c.scale, 1e-4);
    EXPECT_EQ(raster.width, c.raster_width);
    EXPECT_EQ(raster.height, c.raster_height);
  }
}

TEST(PixelateRedaction, LinesGetTheirOwnFinerCells) {
  RedactionLayout layout;
  layout.lines.push_back({0.0f, 2.0f, 2.0f, 0.0f, 6.0f, 0xFF000000u});
  RedactionRaster raster;
  raster.base_cell = 4.0f;
  raster.minimum_line_cell = 2.0f;
  raster.scale = 1.0f;
  raster.width = 12;
  raster.height = 4;
  const BgraImage drawn = testing::gradient(12, 4, 10);
  BgraImage result(12, 4, 0);
  pixelate_redaction(drawn.data(), result.pixels.data(), layout, raster);
  // Inside the line: 2 × 2 cells averaged from the drawn picture, not from the coarse cells.
  EXPECT_EQ(result.at(0, 0), 0xFF000505u);
  EXPECT_EQ(result.at(5, 1), 0xFF00052Du);
  // Below and beside the line: 4 × 4 cells.
  EXPECT_EQ(result.at(4, 3), 0xFF000F37u);
  EXPECT_EQ(result.at(9, 0), 0xFF000F5Fu);
}

TEST(RenderCoarseRedaction, OneAveragePerCellOfTheTexture) {
  RedactionPalette palette;
  palette.color_count = 2;
  palette.colors = {0xFF303030u, 0xFFD0D0D0u, 0, 0};
  palette.weights = {0.5f, 0.5f, 0, 0};
  const TexturePlan plan = plan_texture(9, 16.0f, 100.0f, 50.0f);  // texels of 4 pixels
  const CoarseRedaction coarse = render_coarse_redaction(plan, palette, 16.0f);
  // Cells of 0.7 × 16 / 4 = 2.8 texels: 9 × 5 of them, each 11.2 document pixels.
  EXPECT_EQ(coarse.image.width, 9);
  EXPECT_EQ(coarse.image.height, 5);
  EXPECT_NEAR(coarse.document_pixels_per_pixel, 11.2f, 1e-4);
  EXPECT_TRUE(render_coarse_redaction(TexturePlan{}, palette, 16.0f).image.pixels.empty());
}

}  // namespace
}  // namespace vantle::annotation
