// Shrinking by block means: the factor chosen for a preview side, every reduced pixel against a plain
// reference sum, and the reduced decode of each file form (streamed PNG rows, interlaced PNG, other formats)
// against the whole decode reduced after, with damaged files and a named pipe refused.
#include "annotation/image/box_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>

#include <png.h>
#include <sys/stat.h>

#include "annotation/image/image_decode.h"
#include "annotation/image/image_encode.h"
#include "annotation/image/interlaced_box_reducer.h"
#include "annotation/image/png_codec.h"
#include "test_images.h"

namespace vantle::annotation {
namespace {

using testing::ScratchFolder;
using testing::TestImage;

DecodedImage packed(const TestImage& image) {
  DecodedImage packed_image;
  packed_image.width = image.width;
  packed_image.height = image.height;
  for (int32_t y = 0; y < image.height; ++y)
    packed_image.pixels.insert(packed_image.pixels.end(), image.at(0, y), image.at(0, y) + int64_t{image.width} * 4);
  return packed_image;
}

// The mean of one block, summed the plain way, rounded to nearest.
uint8_t reference_mean(const DecodedImage& image, int32_t factor, int32_t column, int32_t row, int channel) {
  uint64_t sum = 0;
  uint64_t count = 0;
  for (int32_t y = row * factor; y < std::min(image.height, (row + 1) * factor); ++y) {
    for (int32_t x = column * factor; x < std::min(image.width, (column + 1) * factor); ++x) {
      sum += image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(channel)];
      ++count;
    }
  }
  return uint8_t((sum + count / 2) / count);
}

// libpng reports errors by longjmp: this keeps no object with a destructor alive across its calls.
bool write_png_rows(png_structp png, png_infop info, FILE* file, int32_t width, int32_t height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_bgr(png);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// An Adam7-interlaced PNG of straight BGRA pixels, written with libpng's classic interface.
bool write_interlaced_png(const std::string& path, const DecodedImage& image) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(size_t(image.height));
  for (int32_t y = 0; y < image.height; ++y)
    rows[size_t(y)] = const_cast<png_bytep>(image.pixels.data()) + int64_t{y} * image.width * 4;
  const bool written = write_png_rows(png, info, file, image.width, image.height, rows.data());
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

TEST(BoxReducer, theFactorKeepsTheLongerSideAtLeastThePreviewSide) {
  struct Case {
    int64_t width, height;
    int32_t side, factor;
  } cases[] = {
      {5120, 2880, 512, 10},  // a 5K screen: exactly the side
      {2880, 5120, 512, 10},  // the longer side counts, however turned
      {2880, 1800, 512, 5},   // 576 × 360, finished by a smooth scale
      {1023, 40, 512, 1},     // a factor of 2 would go below the side
      {512, 512, 512, 1},     // already small enough
      {7, 3, 512, 1},
      {32767, 1, 512, 63},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    const int32_t factor = BoxReducer::factor_for(row.width, row.height, row.side);
    EXPECT_EQ(factor, row.factor);
    EXPECT_GE(std::max(row.width, row.height) / factor, std::min<int64_t>(row.side, std::max(row.width, row.height)));
  }
}

TEST(BoxReducer, eachPixelIsTheMeanOfItsBlockEdgesIncluded) {
  const DecodedImage image = packed(testing::translucent_image(37, 23));
  for (const int32_t factor : {1, 2, 5, 23, 40}) {
    SCOPED_TRACE("factor " + std::to_string(factor));
    const std::optional<DecodedImage> reduced = box_reduce(image, factor);
    ASSERT_TRUE(reduced);
    ASSERT_EQ(reduced->width, (37 + factor - 1) / factor);
    ASSERT_EQ(reduced->height, (23 + factor - 1) / factor);
    for (int32_t y = 0; y < reduced->height; ++y) {
      for (int32_t x = 0; x < reduced->width; ++x) {
        for (int channel = 0; channel < 4; ++channel) {
          ASSERT_EQ(reduced->pixels[(size_t(y) * size_t(reduced->width) + size_t(x)) * 4 + size_t(channel)],
                    reference_mean(image, factor, x, y, channel))
              << "at " << x << "," << y << " channel " << channel;
        }
      }
    }
  }
}

TEST(BoxReducer, outsideTheDecoderLimitsNothingIsMade) {
  EXPECT_FALSE(BoxReducer::create(40000, 10, 100));
  EXPECT_FALSE(BoxReducer::create(10, 10, 0));
  EXPECT_TRUE(BoxReducer::create(10, 10, 3));
}

TEST(InterlacedBoxReducer, onlyFactorsWhoseSumsFit32BitsAndSourcesWithinTheLimits) {
  EXPECT_FALSE(InterlacedBoxReducer::create(100, 100, 1)) << "factor 1 is the whole picture";
  EXPECT_FALSE(InterlacedBoxReducer::create(32767, 10, InterlacedBoxReducer::kMaxFactor + 1));
  EXPECT_TRUE(InterlacedBoxReducer::create(32767, 10, InterlacedBoxReducer::kMaxFactor));
  EXPECT_FALSE(InterlacedBoxReducer::create(40000, 10, 100));
  // The largest block of full-intensity pixels still averages to full intensity.
  std::optional<InterlacedBoxReducer> reducer =
      InterlacedBoxReducer::create(InterlacedBoxReducer::kMaxFactor, InterlacedBoxReducer::kMaxFactor,
                                   InterlacedBoxReducer::kMaxFactor);
  ASSERT_TRUE(reducer);
  const std::vector<uint8_t> white(size_t(InterlacedBoxReducer::kMaxFactor) * 4, 255);
  for (int32_t y = 0; y < InterlacedBoxReducer::kMaxFactor; ++y)
    reducer->add_pixels(white.data(), y, 0, 1, InterlacedBoxReducer::kMaxFactor);
  const DecodedImage reduced = reducer->take();
  ASSERT_EQ(reduced.width, 1);
  EXPECT_EQ(reduced.pixels, std::vector<uint8_t>(4, 255));
}

// Every form gives exactly what the whole decode reduced after gives: the streamed rows lose and shift nothing.
TEST(ImageDecodeReduced, everyFormMatchesTheWholeDecodeReduced) {
  ScratchFolder folder;
  const TestImage screen = testing::screenshot_like_image(1031, 517, 12);
  const TestImage translucent = testing::translucent_image(300, 700);
  DecodedImage straight = packed(testing::screenshot_like_image(531, 300));
  struct Case {
    const char* name;
    std::string path;
    int32_t side;
    int32_t width, height;
  } cases[] = {
      {"engine PNG, opaque", folder.path("screen.png"), 256, 258, 130},
      {"engine PNG, translucent", folder.path("translucent.png"), 128, 60, 140},
      {"interlaced PNG", folder.path("interlaced.png"), 100, 107, 60},
      {"JPEG", folder.path("screen.jpg"), 256, 258, 130},
      {"small enough already", folder.path("small.png"), 2048, 1031, 517},
  };
  ASSERT_TRUE(encode_image_file(screen.pixels.data(), screen.width, screen.height, screen.stride,
                                cases[0].path.c_str(), 100, 1));
  ASSERT_TRUE(encode_image_file(translucent.pixels.data(), translucent.width, translucent.height,
                                translucent.stride, cases[1].path.c_str(), 100, 1));
  ASSERT_TRUE(write_interlaced_png(cases[2].path, straight));
  ASSERT_TRUE(encode_image_file(screen.pixels.data(), screen.width, screen.height, screen.stride,
                                cases[3].path.c_str(), 90, 0));
  ASSERT_TRUE(encode_image_file(screen.pixels.data(), screen.width, screen.height, screen.stride,
                                cases[4].path.c_str(), 100, 1));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    DecodedImage whole;
    const auto pixels = decode_image_file(row.path.c_str(), &whole.width, &whole.height);
    ASSERT_TRUE(pixels);
    whole.pixels = *pixels;
    const std::optional<DecodedImage> expected =
        box_reduce(whole, BoxReducer::factor_for(whole.width, whole.height, row.side));
    ASSERT_TRUE(expected);

    int32_t width = 0;
    int32_t height = 0;
    const auto reduced = decode_image_file_reduced(row.path.c_str(), row.side, &width, &height);

    ASSERT_TRUE(reduced);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, row.height);
    EXPECT_TRUE(*reduced == expected->pixels);
  }
}

// An interlaced file is reduced from its seven passes without the full-size pixels: every shape, passes with no
// rows or columns included, gives what the whole decode reduced after gives.
TEST(ImageDecodeReduced, interlacedPassesOfEveryShapeMatchTheWholeDecodeReduced) {
  ScratchFolder folder;
  const struct {
    int32_t width, height, side;
  } shapes[] = {{2, 9, 4}, {9, 2, 4}, {3, 3, 1}, {13, 7, 5}, {64, 5, 16}, {5, 64, 16}, {97, 61, 10}, {40, 40, 19}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) + " to " +
                 std::to_string(shape.side));
    const std::string path = folder.path("passes.png");
    ASSERT_TRUE(write_interlaced_png(path, packed(testing::translucent_image(shape.width, shape.height))));
    DecodedImage whole;
    const auto pixels = decode_image_file(path.c_str(), &whole.width, &whole.height);
    ASSERT_TRUE(pixels);
    whole.pixels = *pixels;
    const int32_t factor = BoxReducer::factor_for(whole.width, whole.height, shape.side);
    ASSERT_GE(factor, 2);
    const std::optional<DecodedImage> expected = box_reduce(whole, factor);
    ASSERT_TRUE(expected);

    int32_t width = 0;
    int32_t height = 0;
    const auto reduced = decode_image_file_reduced(path.c_str(), shape.side, &width, &height);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(width, expected->width);
    EXPECT_EQ(height, expected->height);
    EXPECT_TRUE(*reduced == expected->pixels);
  }
}

TEST(ImageDecodeReduced, damagedFilesAndANamedPipeAreRefused) {
  ScratchFolder folder;
  const TestImage screen = testing::screenshot_like_image(400, 300);
  const std::string whole = folder.path("whole.png");
  ASSERT_TRUE(encode_image_file(screen.pixels.data(), screen.width, screen.height, screen.stride, whole.c_str(),
                                100, 1));
  std::vector<uint8_t> bytes = testing::read_file(whole);
  const std::string truncated = folder.path("truncated.png");
  testing::write_file(truncated, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)));
  const std::string damaged = folder.path("damaged.png");
  for (size_t at = bytes.size() / 3; at < bytes.size() / 3 + 64; ++at) bytes[at] ^= 0x5A;
  testing::write_file(damaged, bytes);
  const std::string pipe = folder.path("pipe.png");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string empty = folder.path("empty.png");
  testing::write_file(empty, {});

  for (const std::string& path : {truncated, damaged, pipe, empty, folder.path("missing.png")}) {
    SCOPED_TRACE(path);
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_FALSE(decode_image_file_reduced(path.c_str(), 64, &width, &height));
    EXPECT_EQ(width, -1) << "a failure leaves the out-parameters alone";
  }
}

}  // namespace
}  // namespace vantle::annotation
