// The view's copy of the capture: level choice, halved levels and the copy kept per zoom.
#include "annotation/render/view_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantle::annotation {
namespace {

// Level n has sides of 1/2^n, and the choice goes to a nearby size rather than strictly the next
// larger one: 0.3 takes level 2 (0.25) and 0.1 takes level 3 (0.125). Zero and negative zooms fall
// back to level 0, and tiny ones stop at level 8.
TEST(ViewImage, levelForZoom) {
  struct Case {
    float zoom;
    int level;
  } cases[] = {
      {4.0f, 0},  {1.0f, 0},   {0.75f, 0}, {0.7f, 1},  {0.5625f, 1}, {0.5f, 1},
      {0.3f, 2},  {0.25f, 2},  {0.1f, 3},  {0.0f, 0}, {-1.0f, 0},   {1e-9f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    EXPECT_EQ(ViewImage::level_for_zoom(c.zoom), c.level);
  }
}

TEST(ViewImage, halvedLevelsAverageAndRoundUpOddSides) {
  // 3 × 1: black, white, white.
  const std::vector<uint32_t> pixels = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
  ViewImage image;
  ASSERT_TRUE(image.assign(reinterpret_cast<const uint8_t*>(pixels.data()), 3, 1, 12));
  cairo_surface_t* half = image.level(1);
  ASSERT_NE(half, nullptr);
  // Three columns halve to (3 + 1) / 2 = 2, so the last column keeps a pixel of its own.
  EXPECT_EQ(cairo_image_surface_get_width(half), 2);
  EXPECT_EQ(cairo_image_surface_get_height(half), 1);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(half));
  // The single row counts twice in the 2 × 2 average, which gives 512 / 4 = 128 = 0x80. The mask
  // drops the top byte, which carries no meaning in an RGB24 surface.
  EXPECT_EQ(row[0] & 0xFFFFFFu, 0x808080u);  // (0 + 255 + 0 + 255 + 2) / 4
  EXPECT_EQ(row[1] & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(ViewImage, zoomedCopyIsKeptPerZoomAndDroppedWithTheImage) {
  const std::vector<uint32_t> pixels(100 * 60, 0xFF336699u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
  ViewImage image;
  ASSERT_TRUE(image.assign(bytes, 100, 60, 400));
  EXPECT_EQ(image.zoomed(1.0f), nullptr);   // only zooms below 1 have a copy,
  EXPECT_EQ(image.zoomed(0.75f), nullptr);  // and only those that draw from a halved level
  cairo_surface_t* copy = image.zoomed(0.33f);
  ASSERT_NE(copy, nullptr);
  // Sides are rounded to the nearest pixel: 100 × 0.33 = 33 and 60 × 0.33 = 19.8, so 20.
  EXPECT_EQ(cairo_image_surface_get_width(copy), 33);
  EXPECT_EQ(cairo_image_surface_get_height(copy), 20);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(copy));
  EXPECT_EQ(row[5] & 0xFFFFFFu, 0x336699u);
  EXPECT_EQ(image.zoomed(0.33f), copy);  // the same zoom reuses the copy
  // The earlier copy is not read after this call, since asking for another zoom may replace it.
  cairo_surface_t* other = image.zoomed(0.001f);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(other), 1);  // never below one pixel
  EXPECT_EQ(cairo_image_surface_get_height(other), 1);
  // The stride stays 400, so this takes the top-left 50 × 30 pixels of the same buffer.
  ASSERT_TRUE(image.assign(bytes, 50, 30, 400));
  cairo_surface_t* replaced = image.zoomed(0.5f);
  ASSERT_NE(replaced, nullptr);
  // 50 × 0.5 = 25; a copy made from the earlier image would be 50 wide.
  EXPECT_EQ(cairo_image_surface_get_width(replaced), 25);
}

TEST(ViewImage, borrowedPixelsAreDrawnWhereTheyAre) {
  // A 3 × 2 part of a 5 × 3 buffer, starting at its second pixel: rows keep the buffer's stride.
  std::vector<uint32_t> pixels(5 * 3, 0x00112233u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
  ViewImage image;
  // Borrowing keeps only a pointer, so the buffer has to outlive its use by the image.
  ASSERT_TRUE(image.borrow(bytes + 4, 3, 2, 20));
  EXPECT_EQ(cairo_image_surface_get_data(image.surface()), bytes + 4) << "no copy";
  EXPECT_EQ(cairo_image_surface_get_stride(image.surface()), 20);
  EXPECT_EQ(cairo_image_surface_get_format(image.surface()), CAIRO_FORMAT_RGB24) << "alpha bytes read as opaque";
  EXPECT_EQ(image.width(), 3);
  EXPECT_EQ(image.height(), 2);
  cairo_surface_t* half = image.level(1);
  ASSERT_NE(half, nullptr);
  // The halved level is computed from the borrowed pixels, and a uniform colour stays the same
  // when averaged.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(half))[0] & 0xFFFFFFu, 0x112233u);
  // Replacing the borrowed image by a copy lets go of the caller's pixels.
  ASSERT_TRUE(image.assign(bytes, 2, 2, 20));
  // A different address shows that assign made its own copy.
  EXPECT_NE(cairo_image_surface_get_data(image.surface()), bytes);
}

TEST(ViewImage, borrowRefusesWhatCairoCannotReadInPlace) {
  std::vector<uint32_t> pixels(64, 0xFF000000u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
  ViewImage image;
  // A valid image is borrowed first, so every refusal below can be checked to leave it in place.
  ASSERT_TRUE(image.borrow(bytes, 4, 4, 16));
  struct Case {
    const char* what;
    const uint8_t* pixels;
    // Apart from the one fault named, each row is plausible: 4 pixels a row need a stride of at
    // least 16, and the oversized row has a matching stride, so only its width can be the reason.
    int32_t width, height, stride;
  } cases[] = {
      {"no pixels", nullptr, 4, 4, 16},      {"stride below four bytes a pixel", bytes, 4, 4, 12},
      {"stride not a multiple of 4", bytes, 4, 4, 18}, {"pixels not 4-byte aligned", bytes + 2, 4, 4, 16},
      {"a side over 32767", bytes, 32768, 1, 32768 * 4}, {"no size", bytes, 0, 4, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(image.borrow(c.pixels, c.width, c.height, c.stride));
    EXPECT_EQ(cairo_image_surface_get_data(image.surface()), bytes) << "the previous image is kept";
  }
}

TEST(ViewImage, refusesWhatCairoCannotHold) {
  std::vector<uint32_t> pixels(16);
  ViewImage image;
  // The buffer holds just 16 pixels, so the size must be refused before anything is read from it.
  EXPECT_FALSE(image.assign(reinterpret_cast<const uint8_t*>(pixels.data()), 32768, 1, 32768 * 4));
  EXPECT_FALSE(image.assign(reinterpret_cast<const uint8_t*>(pixels.data()), 4, 4, 15));
  // Refusals on a new image leave it empty, with no half-made surface.
  EXPECT_TRUE(image.empty());
}

}  // namespace
}  // namespace vantle::annotation
