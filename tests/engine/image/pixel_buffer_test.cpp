// Alpha conversions and geometry checks of premultiplied BGRA buffers.
#include "annotation/image/pixel_buffer.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

// Checks the per-channel alpha arithmetic, then the checks made on a buffer's size, stride and
// opacity. The first test runs through every pair with value <= alpha, since a premultiplied
// channel cannot exceed its alpha, and requires the round trip to be exact. The later tests use
// values on either side of a limit.
TEST(PixelBuffer, unpremultiplyThenPremultiplyKeepsEveryPremultipliedValue) {
  for (int alpha = 0; alpha < 256; ++alpha)
    for (int value = 0; value <= alpha; ++value) {
      const uint8_t straight = unpremultiply_channel(uint8_t(value), uint8_t(alpha));
      ASSERT_EQ(premultiply_channel(straight, uint8_t(alpha)), alpha == 0 ? 0 : value)
          << "value " << value << " alpha " << alpha;
    }
}

// The result is value × alpha / 255 rounded to nearest; truncation would turn the last case into
// 0.
TEST(PixelBuffer, premultiplyRoundsToNearest) {
  EXPECT_EQ(premultiply_channel(255, 128), 128);
  EXPECT_EQ(premultiply_channel(200, 255), 200);
  EXPECT_EQ(premultiply_channel(1, 127), 0);  // 0.498
  EXPECT_EQ(premultiply_channel(1, 128), 1);  // 0.502
}

// Two limits hold together: each side is 1 to 32767, and the product is at most 2^28. 32767 ×
// 32767 passes the first but is almost four times the second.
TEST(PixelBuffer, imageSizeLimits) {
  struct Case {
    int64_t width, height;
    bool allowed;
    const char* why;
  } cases[] = {
      {1, 1, true, "smallest image"},
      {32767, 1, true, "widest side allowed"},
      {32768, 1, false, "one pixel wider than a side may be"},
      {1, 32768, false, "one pixel taller than a side may be"},
      {16384, 16384, true, "exactly 2^28 pixels"},
      {16384, 16385, false, "one row over 2^28 pixels"},
      {32767, 32767, false, "both sides at the limit exceed the pixel count"},
      {0, 10, false, "no width"},
      {10, -1, false, "negative height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(image_size_allowed(c.width, c.height), c.allowed);
  }
}

TEST(PixelBuffer, strideBelowFourTimesWidthIsRefused) {
  uint8_t pixels[64] = {};
  EXPECT_TRUE(bgra_geometry_valid(pixels, 4, 2, 16));
  EXPECT_FALSE(bgra_geometry_valid(pixels, 4, 2, 15));
  EXPECT_FALSE(bgra_geometry_valid(nullptr, 4, 2, 16));
  EXPECT_FALSE(bgra_geometry_valid(pixels, 0, 2, 16));
}

TEST(PixelBuffer, colourWordBecomesPremultipliedPixel) {
  EXPECT_EQ(premultiplied_pixel(0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(premultiplied_pixel(0x00FFFFFFu), 0x00000000u);
  // Alpha 0x80 is 128: red 255 becomes 128 (0x80), green 64 becomes 32 (0x20), blue stays 0.
  EXPECT_EQ(premultiplied_pixel(0x80FF4000u), 0x80802000u);
}

TEST(PixelBuffer, opaqueCheckIgnoresRowPadding) {
  // Two opaque pixels a row, then padding whose "alpha" byte is 0.
  uint8_t pixels[2 * 12] = {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 0, 7, 8, 9, 255, 1, 1, 1, 255, 0, 0, 0, 0};
  EXPECT_TRUE(bgra_is_opaque(pixels, 2, 2, 12));
  // Byte 19 is the alpha of the second row's last pixel: 12 for the row, 4 for the pixel, 3 for
  // the channel.
  pixels[19] = 254;
  EXPECT_FALSE(bgra_is_opaque(pixels, 2, 2, 12));
}

}  // namespace
}  // namespace vantle::annotation
