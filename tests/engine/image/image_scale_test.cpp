// Cubic resampling: the filter itself, sizes, flat colours, fine detail on reduction and the
// premultiplied invariant.
#include "annotation/image/image_scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_images.h"

namespace vantle::annotation {
namespace {

using testing::TestImage;

// Pins values of the cubic filter, then drives the scaler for BGRA pixels. The scaling tests take
// a source from the test_images generators, hand it to scale_image with a caller-owned destination
// and both strides in bytes, and inspect the raw output. They share no state, so their order does
// not matter. The filter values are those of the Mitchell-Netravali cubic with B = C = 1/3.
TEST(ImageScale, mitchellKernelValues) {
  EXPECT_NEAR(mitchell_weight(0.0f), 8.0f / 9.0f, 1e-6);
  EXPECT_NEAR(mitchell_weight(1.0f), 1.0f / 18.0f, 1e-6);
  EXPECT_NEAR(mitchell_weight(-1.0f), 1.0f / 18.0f, 1e-6);
  EXPECT_EQ(mitchell_weight(2.0f), 0.0f);
  EXPECT_EQ(mitchell_weight(3.5f), 0.0f);
  EXPECT_LT(mitchell_weight(1.5f), 0.0f);  // the negative lobe that sharpens
  // The weights at whole-pixel shifts sum to one, so a flat image stays flat.
  for (float shift : {0.0f, 0.25f, 0.5f, 0.8f}) {
    float sum = 0;
    // The filter is zero from distance 2 on, so seven taps cover its support; at shift 0.25 only i
    // = -2 to 1 contribute.
    for (int i = -3; i <= 3; ++i) sum += mitchell_weight(i + shift);
    EXPECT_NEAR(sum, 1.0f, 1e-5) << shift;
  }
}

TEST(ImageScale, flatColourStaysFlatAtEverySize) {
  const TestImage source = testing::solid_image(40, 30, 0x80336699u);
  struct Case {
    int32_t width, height;
    const char* why;
  } cases[] = {
      {20, 15, "half size"},
      {13, 7, "odd reduction"},
      {1, 1, "single pixel"},
      {97, 61, "enlargement"},
      {40, 30, "same size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The 0xAB fill matches no byte of the source pixel, so a pixel left unwritten fails the
    // comparison.
    std::vector<uint8_t> out(size_t(c.width) * c.height * 4, 0xAB);
    ASSERT_TRUE(scale_image(source.pixels.data(), 40, 30, source.stride, out.data(), c.width, c.height, c.width * 4));
    for (size_t i = 0; i < out.size(); i += 4)
      ASSERT_TRUE(std::equal(out.begin() + i, out.begin() + i + 4, source.pixels.begin())) << "pixel " << i / 4;
  }
}

TEST(ImageScale, reductionAveragesFineDetail) {
  // One-pixel black and white columns reduced four times become an even grey, not stripes.
  TestImage source = testing::solid_image(64, 8, 0xFFFFFFFFu);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 64; x += 2) std::fill(source.at(x, y), source.at(x, y) + 3, 0);
  std::vector<uint8_t> out(16 * 2 * 4);
  ASSERT_TRUE(scale_image(source.pixels.data(), 64, 8, source.stride, out.data(), 16, 2, 64));
  // Half the columns are 0 and half 255, so the mean is 127.5. Columns 0 and 15, nearest the image
  // edge, are left out.
  for (int32_t x = 1; x < 15; ++x) EXPECT_NEAR(out[size_t(x) * 4], 127.5, 3.0) << "column " << x;
}

TEST(ImageScale, colourNeverExceedsAlpha) {
  const TestImage source = testing::translucent_image(50, 50);
  // One reduction and one enlargement. Negative filter weights can push a colour above the alpha
  // computed beside it, which a premultiplied pixel must not have.
  for (int32_t size : {17, 90}) {
    std::vector<uint8_t> out(size_t(size) * size * 4);
    ASSERT_TRUE(scale_image(source.pixels.data(), 50, 50, source.stride, out.data(), size, size, size * 4));
    for (size_t i = 0; i < out.size(); i += 4)
      for (int channel = 0; channel < 3; ++channel) ASSERT_LE(out[i + channel], out[i + 3]);
  }
}

TEST(ImageScale, destinationPaddingIsNotWritten) {
  const TestImage source = testing::solid_image(8, 8, 0xFF102030u);
  // Each row is 16 pixel bytes and 8 of padding; offsets 16 to 23 must keep the 0xCD fill.
  std::vector<uint8_t> out(4 * (4 * 4 + 8), 0xCD);
  ASSERT_TRUE(scale_image(source.pixels.data(), 8, 8, source.stride, out.data(), 4, 4, 4 * 4 + 8));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t i = 16; i < 24; ++i) EXPECT_EQ(out[size_t(y) * 24 + i], 0xCD);
}

TEST(ImageScale, invalidArgumentsAreRefused) {
  const TestImage source = testing::solid_image(8, 8, 0xFF000000u);
  std::vector<uint8_t> out(64 * 4);
  const uint8_t* s = source.pixels.data();
  // Each call breaks one argument of an otherwise valid request, so a refusal points at that check
  // alone.
  EXPECT_FALSE(scale_image(s, 8, 8, 31, out.data(), 4, 4, 16));          // source stride 4 × width − 1
  EXPECT_FALSE(scale_image(s, 8, 8, 32, out.data(), 4, 4, 15));          // destination stride 4 × width − 1
  EXPECT_FALSE(scale_image(nullptr, 8, 8, 32, out.data(), 4, 4, 16));    // no source
  EXPECT_FALSE(scale_image(s, 8, 8, 32, nullptr, 4, 4, 16));             // no destination
  EXPECT_FALSE(scale_image(s, 0, 8, 32, out.data(), 4, 4, 16));          // empty source
  EXPECT_FALSE(scale_image(s, 8, 8, 32, out.data(), 4, -1, 16));         // negative destination height
}

}  // namespace
}  // namespace vantle::annotation
