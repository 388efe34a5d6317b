// Coarse pixelation into a grid and pixelation of a box in place.
#include "annotation/render/pixelation.h"

#include <gtest/gtest.h>

#include "bgra_test_image.h"

namespace vantle::annotation {
namespace {

using testing::BgraImage;

// Steps of 20: every cell average reveals which pixels it covered.
BgraImage gradient(int width, int height) { return testing::gradient(width, height, 20); }

// The expected blues can be worked out by hand: with cell 4 the column edges are 0, 4, 8 and 10,
// so the averages are (0+20+40+60)/4 = 30, (80+100+120+140)/4 = 110 and (160+180)/2 = 170.
TEST(PixelateCoarse, CellTable) {
  struct Case {
    const char* name;
    int width, height;
    float cell;
    int grid_width, grid_height;
    std::vector<std::uint8_t> blue_of_first_row;  // averages of 20·x per cell
  } cases[] = {
      // 10 / 4 rounds up to 3 cells; the last covers only columns 8 and 9.
      {"10 x 10, cell 4", 10, 10, 4.0f, 3, 3, {30, 110, 170}},
      // Edges at 0, 3, 5, 8: cells of 3, 2, 3 and 2 pixels.
      {"fractional cell 2.5", 10, 2, 2.5f, 4, 1, {20, 70, 120, 170}},
      {"cell below 1 counts as 1", 3, 1, 0.2f, 3, 1, {0, 20, 40}},
      {"cell larger than the image", 3, 2, 50.0f, 1, 1, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BgraImage image = gradient(c.width, c.height);
    const PixelGrid grid = pixelate_coarse(image.data(), c.width, c.height, c.cell);
    // These checks must stop the test: the loop below indexes the expected list by the grid's
    // width, so a grid that is too wide would read past its end.
    ASSERT_EQ(grid.width, c.grid_width);
    ASSERT_EQ(grid.height, c.grid_height);
    // Only the first row of cells is read, so cell j starts at byte j·4, with blue first and alpha
    // fourth.
    for (int j = 0; j < grid.width; ++j) {
      EXPECT_EQ(grid.pixels[j * 4 + 0], c.blue_of_first_row[j]) << "cell " << j;
      EXPECT_EQ(grid.pixels[j * 4 + 3], 255);
    }
  }
}

// Rows split at 0, 4, 8 and 10. The middle cell's green is (80+100+120+140)/4 = 110. The index is
// (row · 3 cells + column) · 4, plus 1 for green.
TEST(PixelateCoarse, LastRowOfCellsCoversTheLastTwoRows) {
  const BgraImage image = gradient(10, 10);
  const PixelGrid grid = pixelate_coarse(image.data(), 10, 10, 4.0f);
  ASSERT_EQ(grid.height, 3);
  EXPECT_EQ(grid.pixels[(2 * 3 + 0) * 4 + 1], 170);  // green = average of 20·8 and 20·9
  EXPECT_EQ(grid.pixels[(1 * 3 + 0) * 4 + 1], 110);
}

// The blue 0x30 must come through as it is, not scaled by the alpha 0x40 that is replaced.
TEST(PixelateCoarse, AlphaComesOutOpaque) {
  const BgraImage image(4, 4, 0x40102030u);
  const PixelGrid grid = pixelate_coarse(image.data(), 4, 4, 2.0f);
  for (std::size_t i = 0; i < grid.pixels.size(); i += 4) {
    EXPECT_EQ(grid.pixels[i + 0], 0x30);
    EXPECT_EQ(grid.pixels[i + 3], 255);
  }
}

// The 40000-wide case passes a buffer of four pixels, so the size has to be refused before any
// pixel is read.
TEST(PixelateCoarse, RefusedImagesGiveTheEmptyGrid) {
  const BgraImage image(2, 2);
  struct Case {
    const char* name;
    const std::uint8_t* pixels;
    int width, height;
  } cases[] = {
      {"null", nullptr, 2, 2},
      {"zero width", image.data(), 0, 2},
      {"zero height", image.data(), 2, 0},
      {"too wide", image.data(), 40000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelGrid grid = pixelate_coarse(c.pixels, c.width, c.height, 2.0f);
    EXPECT_EQ(grid.width, 0);
    EXPECT_EQ(grid.height, 0);
    EXPECT_TRUE(grid.pixels.empty());
  }
}

// The box's right and bottom are exclusive, and cells are counted from its left edge at column 2,
// not from the image's. Averages are read from the source and written to the target, which starts
// as a copy so that untouched pixels can be compared.
TEST(PixelateBox, AveragesCellsInsideTheBoxOnly) {
  const BgraImage source = gradient(10, 4);
  BgraImage target = source;
  pixelate_box(source.data(), target.pixels.data(), source.row_bytes(), 10, 4, PixelBox{2, 1, 9, 3}, 3.0f);
  // Outside the box nothing moves.
  EXPECT_EQ(target.at(1, 1), source.at(1, 1));
  EXPECT_EQ(target.at(9, 1), source.at(9, 1));
  EXPECT_EQ(target.at(4, 0), source.at(4, 0));
  // Cells: columns 2-4, 5-7 and 8 (cut at the box edge); rows 1-2.
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(target.at(x, 1), 0xFF001E3Cu) << x;  // blue 60, green 30
  for (int x = 5; x <= 7; ++x) EXPECT_EQ(target.at(x, 2), 0xFF001E78u) << x;  // blue 120
  EXPECT_EQ(target.at(8, 1), 0xFF001EA0u);                                     // blue 160
}

// Unlike the coarse grid, alpha is averaged like the colours: (0 + 255) / 2 = 127.5 comes out as
// 0x80 in all four channels.
TEST(PixelateBox, AveragesAlphaToo) {
  BgraImage source(2, 1, 0x00000000u);
  source.set(1, 0, 0xFFFFFFFFu);
  BgraImage target = source;
  pixelate_box(source.data(), target.pixels.data(), source.row_bytes(), 2, 1, PixelBox{0, 0, 2, 1}, 2.0f);
  EXPECT_EQ(target.at(0, 0), 0x80808080u);
  EXPECT_EQ(target.at(1, 0), 0x80808080u);
}

// The second box shares rows 0 to 3 with the image but ends at column 0, which is exclusive, so
// nothing overlaps.
TEST(PixelateBox, BoxOutsideTheImageChangesNothing) {
  const BgraImage source = gradient(4, 4);
  BgraImage target = source;
  pixelate_box(source.data(), target.pixels.data(), source.row_bytes(), 4, 4, PixelBox{10, 10, 20, 20}, 2.0f);
  pixelate_box(source.data(), target.pixels.data(), source.row_bytes(), 4, 4, PixelBox{-5, -5, 0, 4}, 2.0f);
  EXPECT_EQ(target.pixels, source.pixels);
}

}  // namespace
}  // namespace vantle::annotation
