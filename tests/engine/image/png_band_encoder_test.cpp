// The banded PNG encoder: libpng reads its output back to the same pixels, zlib accepts its one stream with
// the joined Adler-32, and the bytes do not depend on which thread encoded which band.
#include "annotation/image/png_band_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <mutex>
#include <thread>
#include <vector>

#include "annotation/image/png_codec.h"
#include "test_images.h"

namespace vantle::annotation {
namespace {

using testing::TestImage;

// Helpers on threads of the test's own, joined before the test ends.
std::mutex helper_mutex;
std::vector<std::thread> helper_threads;

void thread_hook(PngHelperTask task, void* context) {
  const std::lock_guard lock(helper_mutex);
  helper_threads.emplace_back(task, context);
}

class PngBandEncoderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    set_png_helper_hook(nullptr);
    const std::lock_guard lock(helper_mutex);
    for (std::thread& thread : helper_threads) thread.join();
    helper_threads.clear();
  }
};

uint32_t read_u32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

// The IDAT chunks' contents joined: the whole zlib stream.
std::vector<uint8_t> zlib_stream(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> stream;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = read_u32(&png[at]);
    if (std::equal(png.begin() + static_cast<ptrdiff_t>(at + 4), png.begin() + static_cast<ptrdiff_t>(at + 8), "IDAT"))
      stream.insert(stream.end(), png.begin() + static_cast<ptrdiff_t>(at + 8),
                    png.begin() + static_cast<ptrdiff_t>(at + 8 + length));
    at += 12 + length;
  }
  return stream;
}

TEST_F(PngBandEncoderTest, libpngReadsEveryBandBackToThePixels) {
  struct Case {
    const char* what;
    TestImage image;
  };
  const Case cases[] = {
      {"opaque, many bands, padded rows", testing::screenshot_like_image(333, 1000, 12)},
      {"translucent, many bands", testing::translucent_image(250, 700)},
      {"one band", testing::screenshot_like_image(40, 9)},
      {"one row", testing::screenshot_like_image(100, 1)},
  };
  set_png_helper_hook(thread_hook);
  for (const Case& each : cases) {
    const TestImage& image = each.image;
    const auto png = encode_png_in_bands(image.pixels.data(), image.width, image.height, image.stride, 3);
    ASSERT_TRUE(png) << each.what;
    const auto decoded = decode_png(png->data(), png->size());
    ASSERT_TRUE(decoded) << each.what;
    EXPECT_EQ(decoded->width, image.width) << each.what;
    EXPECT_TRUE(testing::same_pixels(image, decoded->pixels)) << each.what;
  }
}

TEST_F(PngBandEncoderTest, theBandsFormOneZlibStreamWithItsChecksum) {
  const TestImage image = testing::screenshot_like_image(200, 500);
  const auto png = encode_png_in_bands(image.pixels.data(), image.width, image.height, image.stride, 0);
  ASSERT_TRUE(png);
  std::vector<uint8_t> stream = zlib_stream(*png);
  // Three bytes a pixel (opaque) and a filter byte a row.
  std::vector<uint8_t> inflated(size_t{200} * 3 * 500 + 500 + 16);
  uLongf length = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
  EXPECT_EQ(length, uLongf{200 * 3 * 500 + 500});
  // A damaged checksum is refused.
  stream.back() ^= 0x01;
  length = static_cast<uLongf>(inflated.size());
  EXPECT_EQ(uncompress(inflated.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_DATA_ERROR);
}

TEST_F(PngBandEncoderTest, helpersChangeNothingInTheBytes) {
  const TestImage image = testing::translucent_image(300, 900);
  const auto alone = encode_png_in_bands(image.pixels.data(), image.width, image.height, image.stride, 0);
  set_png_helper_hook(thread_hook);
  const auto helped = encode_png_in_bands(image.pixels.data(), image.width, image.height, image.stride, 7);
  ASSERT_TRUE(alone && helped);
  EXPECT_EQ(*alone, *helped);
  EXPECT_FALSE(helper_threads.empty());
}

// Priming each band with the previous one's tail keeps the size of one stream: a picture repeating every 16
// rows (less than the 32 KiB window) compresses to about the size of one repeat however many bands it spans.
TEST_F(PngBandEncoderTest, bandsReferToThePreviousBand) {
  TestImage image = testing::translucent_image(256, 16);
  const TestImage tall = [&] {
    TestImage result;
    result.width = 256;
    result.height = 16 * 64;
    result.stride = image.stride;
    for (int repeat = 0; repeat < 64; ++repeat)
      result.pixels.insert(result.pixels.end(), image.pixels.begin(), image.pixels.end());
    return result;
  }();
  const auto one = encode_png_in_bands(image.pixels.data(), image.width, image.height, image.stride, 0);
  const auto sixteen = encode_png_in_bands(tall.pixels.data(), tall.width, tall.height, tall.stride, 0);
  ASSERT_TRUE(one && sixteen);
  EXPECT_LT(sixteen->size(), one->size() * 4);
}

TEST_F(PngBandEncoderTest, invalidGeometryIsRefused) {
  const TestImage image = testing::solid_image(8, 8, 0xFF336699);
  EXPECT_FALSE(encode_png_in_bands(image.pixels.data(), 8, 8, 31, 0));
  EXPECT_FALSE(encode_png_in_bands(nullptr, 8, 8, 32, 0));
  EXPECT_FALSE(encode_png_in_bands(image.pixels.data(), 0, 8, 32, 0));
}

}  // namespace
}  // namespace vantle::annotation
