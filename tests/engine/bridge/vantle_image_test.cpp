// The raw image utilities and the arrow-head previews, through the interface.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

// Checks the image helpers by passing small pictures through them and comparing pixels, sizes and
// strides with values worked out by hand. Most tests write a file into the fixture's folder,
// decode it again and free the returned buffer with vantle_free. Pixels are BGRA with four bytes
// each, and decoded rows are tightly packed. Out-parameters start at −7 where a test has to show
// that a failed call left them alone.
class VantleImage : public ::testing::Test {
 protected:
  // The initializer runs when gtest constructs the fixture for a test, and by then
  // current_test_info() names that test. Each test therefore works in a folder called after
  // itself, and equal file names in two tests don't collide.
  std::string folder = temp_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(VantleImage, CopyRectChecksEveryBoundWithoutOverflow) {
  Capture source(10, 8);
  // Room for exactly three rows of 16 bytes, so a case that should be refused but was copied could
  // write past the end.
  std::vector<uint8_t> destination(4 * 4 * 3, 0);
  // The far corner is allowed because 6 + 4 = 10 and 5 + 3 = 8 equal the source size. The last
  // three cases are built to fool 32-bit sums: INT_MAX + 4 turns negative and would pass a plain x
  // + w <= 10, and 4 × 0x40000001 wraps to 4, which would pass as shorter than the 16-byte row.
  const struct {
    const char* name;
    int32_t x, y, w, h, dst_stride;
    bool ok;
  } cases[] = {
      {"inside", 2, 3, 4, 3, 16, true},
      {"touching the far corner", 6, 5, 4, 3, 16, true},
      {"past the right edge", 7, 0, 4, 3, 16, false},
      {"negative origin", -1, 0, 4, 3, 16, false},
      {"empty", 0, 0, 0, 3, 16, false},
      {"short destination rows", 0, 0, 4, 3, 12, false},
      {"x + w wraps in 32 bits", INT_MAX, 0, 4, 3, 16, false},
      {"y + h wraps in 32 bits", 0, INT_MAX - 1, 4, 3, 16, false},
      {"4 × w wraps in 32 bits", 0, 0, 0x40000001, 3, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vantle_image_copy_rect(source.pixels.data(), 10, 8, source.stride, c.x, c.y, c.w, c.h,
                                     destination.data(), c.dst_stride),
              c.ok);
  }
  // The last accepted case copied from (6, 5), so the copy from (2, 3) is made again before its
  // pixels are checked.
  ASSERT_TRUE(vantle_image_copy_rect(source.pixels.data(), 10, 8, source.stride, 2, 3, 4, 3, destination.data(), 16));
  EXPECT_EQ(destination[0], 2);       // blue = x
  EXPECT_EQ(destination[1], 3);       // green = y
  EXPECT_EQ(destination[16 + 1], 4);  // second row
}

TEST_F(VantleImage, WriteFileAndDecodeRoundTrip) {
  Capture capture(3, 2);
  const std::string path = folder + "/small.png";
  ASSERT_TRUE(vantle_image_write_file(capture.pixels.data(), 3, 2, capture.stride, path.c_str()));
  int32_t width = 0, height = 0, stride = 0;
  uint8_t* pixels = vantle_image_decode_file(path.c_str(), &width, &height, &stride);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(stride, 12);
  // Two rows of 12 bytes make 24. PNG is lossless, so the bytes must equal the capture exactly.
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 24), capture.pixels);
  vantle_free(pixels);
  EXPECT_FALSE(vantle_image_write_file(capture.pixels.data(), 3, 2, capture.stride, (folder + "/x.tiff").c_str()));
}

// The bytes of a file decode to the same picture as the file; bytes that are no image, or none, decode to
// nothing and leave the out-parameters alone.
TEST_F(VantleImage, DecodingBytesGivesTheFilesPicture) {
  Capture capture(5, 3);
  for (const char* name : {"bytes.png", "bytes.webp"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    ASSERT_TRUE(vantle_image_write_file(capture.pixels.data(), 5, 3, capture.stride, path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> encoded(1 << 16);
    // fread returns the number of bytes read, and the vector is cut to it so that the decoder gets
    // the file's bytes without trailing zeros.
    encoded.resize(std::fread(encoded.data(), 1, encoded.size(), file));
    std::fclose(file);
    int32_t width = 0, height = 0, stride = 0;
    uint8_t* fromFile = vantle_image_decode_file(path.c_str(), &width, &height, &stride);
    ASSERT_NE(fromFile, nullptr);
    const std::vector<uint8_t> filePixels(fromFile, fromFile + size_t(stride) * height);
    vantle_free(fromFile);
    // Cleared so that the sizes checked below must come from the decode of the bytes, not from the
    // file decode before it.
    width = height = stride = 0;
    uint8_t* pixels = vantle_image_decode_bytes(encoded.data(), encoded.size(), &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(stride, 20);
    // The comparison is with the decoded file, not the capture, so it holds for a format that may
    // not keep every pixel value. 60 is three rows of 20 bytes.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 60), filePixels);
    vantle_free(pixels);
  }
  // Begins like a PNG signature and then departs from it, so a check of the first four bytes alone
  // would be fooled. The second call passes the same pointer with length 0.
  const uint8_t garbage[] = "\x89PNG but not really";
  int32_t width = -7, height = -7, stride = -7;
  EXPECT_EQ(vantle_image_decode_bytes(garbage, sizeof garbage, &width, &height, &stride), nullptr);
  EXPECT_EQ(vantle_image_decode_bytes(garbage, 0, &width, &height, &stride), nullptr);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, -7);
  EXPECT_EQ(stride, -7);
}

TEST_F(VantleImage, DecodingWithinABudgetRefusesALargerPicture) {
  Capture capture(30, 20);
  const std::string path = folder + "/budget.png";
  ASSERT_TRUE(vantle_image_write_file(capture.pixels.data(), 30, 20, capture.stride, path.c_str()));
  int32_t width = -7, height = -7, stride = -7;
  // This budget counts bytes of decoded pixels: the picture needs 30 × 20 × 4 = 2400, so 2399
  // refuses it and 2400 is just enough.
  EXPECT_EQ(vantle_image_decode_file_within(path.c_str(), 30 * 20 * 4 - 1, &width, &height, &stride), nullptr);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(stride, -7);
  uint8_t* pixels = vantle_image_decode_file_within(path.c_str(), 30 * 20 * 4, &width, &height, &stride);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 30 * 20 * 4), capture.pixels);
  vantle_free(pixels);
  EXPECT_EQ(vantle_image_decode_file_within(nullptr, 1 << 30, &width, &height, &stride), nullptr);
}

// A budget in pixels with a result that tells a picture too large for it (its declared size given) from one that
// cannot be read; the file, its bytes and its preview alike.
TEST_F(VantleImage, BudgetedDecodesTellTooLargeFromUnreadable) {
  Capture capture(300, 200);
  const std::string path = folder + "/stored.png";
  ASSERT_TRUE(vantle_image_write_file(capture.pixels.data(), 300, 200, capture.stride, path.c_str()));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> encoded(1 << 20);
  encoded.resize(std::fread(encoded.data(), 1, encoded.size(), file));
  std::fclose(file);

  // Gives the three forms one signature. The side reaches only the file call; the bytes call has
  // no such parameter.
  const auto decode = [&](int64_t budget, int32_t side, bool from_bytes, int32_t* width, int32_t* height,
                          int32_t* stride, int32_t* result) {
    return from_bytes ? vantle_image_decode_bytes_budgeted(encoded.data(), encoded.size(), budget, width, height,
                                                           stride, result)
                      : vantle_image_decode_file_budgeted(path.c_str(), budget, side, width, height, stride, result);
  };
  // The width and height are those of the decoded result. For the preview the longer side, 300, is
  // brought down to 100, and 200 / 3 = 66.7 rounds to 67.
  const struct {
    const char* name;
    int32_t side;
    bool from_bytes;
    int32_t width, height;
  } forms[] = {{"file", 0, false, 300, 200}, {"preview", 100, false, 100, 67}, {"bytes", 0, true, 300, 200}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    int32_t width = -7, height = -7, stride = -7, result = -7;
    // Here the budget counts pixels: 59,999 against 60,000. The preview is refused as well, though
    // its result would have only 6,700 pixels, so the declared size is what counts.
    EXPECT_EQ(decode(300 * 200 - 1, form.side, form.from_bytes, &width, &height, &stride, &result), nullptr);
    EXPECT_EQ(result, VantleDecodeTooLarge);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    // A refusal for size reports the declared width and height but no stride, since there are no
    // rows.
    EXPECT_EQ(stride, -7);

    uint8_t* pixels = decode(300 * 200, form.side, form.from_bytes, &width, &height, &stride, &result);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(result, VantleDecodeDecoded);
    EXPECT_EQ(width, form.width);
    EXPECT_EQ(height, form.height);
    EXPECT_EQ(stride, form.width * 4);
    vantle_free(pixels);
    // Every out-parameter is optional.
    pixels = decode(-1, form.side, form.from_bytes, nullptr, nullptr, nullptr, nullptr);
    // A budget of −1 lets the 60,000 pixels through.
    EXPECT_NE(pixels, nullptr);
    vantle_free(pixels);
  }

  int32_t width = -7, result = -7;
  EXPECT_EQ(vantle_image_decode_file_budgeted((folder + "/missing.png").c_str(), -1, 0, &width, nullptr, nullptr,
                                              &result),
            nullptr);
  EXPECT_EQ(result, VantleDecodeUnreadable);
  // Unlike a picture that is too large, an unreadable one has no size to report, so the width
  // stays as it was.
  EXPECT_EQ(width, -7);
  const uint8_t words[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // Reset before each call, so that the result of the previous one can't satisfy the check.
  result = -7;
  EXPECT_EQ(vantle_image_decode_bytes_budgeted(words, sizeof words, -1, &width, nullptr, nullptr, &result), nullptr);
  EXPECT_EQ(result, VantleDecodeUnreadable);
  result = -7;
  EXPECT_EQ(vantle_image_decode_file_budgeted(nullptr, -1, 0, nullptr, nullptr, nullptr, &result), nullptr);
  EXPECT_EQ(result, VantleDecodeUnreadable);
}

TEST_F(VantleImage, DecodingAMissingFileLeavesTheOutParametersAlone) {
  int32_t width = -7, height = -7, stride = -7;
  EXPECT_EQ(vantle_image_decode_file((folder + "/missing.png").c_str(), &width, &height, &stride), nullptr);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, -7);
  EXPECT_EQ(stride, -7);
}

TEST_F(VantleImage, WritePngStoresStraightAlpha) {
  // A half-transparent pure red, premultiplied: BGRA 0, 0, 0x80, 0x80.
  const uint8_t premultiplied[8] = {0x00, 0x00, 0x80, 0x80, 0x20, 0x40, 0x60, 0xFF};
  const std::string path = folder + "/straight.png";
  ASSERT_TRUE(vantle_image_write_png(path.c_str(), 2, 1, premultiplied, 8));
  int width = 0, height = 0, channels = 0;
  // stb_image returns RGBA, and the final 4 asks for four channels whatever the file holds. Red is
  // restored by dividing out alpha: 0x80 × 255 / 0x80 = 255.
  unsigned char* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(rgba[0], 0xFF);  // red, not the darkened 0x80
  EXPECT_EQ(rgba[1], 0x00);
  EXPECT_EQ(rgba[3], 0x80);
  EXPECT_EQ(rgba[4], 0x60);  // an opaque pixel keeps its channels, red and blue swapped into place
  EXPECT_EQ(rgba[5], 0x40);
  EXPECT_EQ(rgba[6], 0x20);
  EXPECT_EQ(rgba[7], 0xFF);
  stbi_image_free(rgba);
}

TEST_F(VantleImage, WritePngRefusesBadArguments) {
  const uint8_t pixel[4] = {0, 0, 0, 0xFF};
  const std::string path = folder + "/bad.png";
  EXPECT_FALSE(vantle_image_write_png(path.c_str(), 0, 1, pixel, 4));
  EXPECT_FALSE(vantle_image_write_png(path.c_str(), 1, 1, pixel, 0));
  EXPECT_FALSE(vantle_image_write_png(path.c_str(), 2, 1, pixel, 4));  // stride shorter than a row
  EXPECT_FALSE(vantle_image_write_png(nullptr, 1, 1, pixel, 4));
  // The parent folder doesn't exist, and the writer is expected to fail, not to create it.
  EXPECT_FALSE(vantle_image_write_png((folder + "/missing/dir.png").c_str(), 1, 1, pixel, 4));
}

// Pixels of a preview, decoded.
std::vector<uint8_t> preview_pixels(int32_t si, int32_t width, int32_t height, const std::string& folder) {
  size_t length = 0;
  // The PNG buffer belongs to the caller. The colour is packed as red, green, blue, alpha, so
  // 0xFF0000FF is opaque red.
  uint8_t* png = vantle_export_arrow_head_preview(si, width, height, 3, 0xFF0000FF, &length);
  EXPECT_NE(png, nullptr);
  // The style number is part of the name, so the three previews in one folder don't overwrite each
  // other.
  const std::string path = folder + "/preview" + std::to_string(si) + ".png";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(png, 1, length, file);
  std::fclose(file);
  vantle_free(png);
  int32_t w = 0, h = 0, stride = 0;
  uint8_t* pixels = vantle_image_decode_file(path.c_str(), &w, &h, &stride);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  std::vector<uint8_t> copy;
  // A failed EXPECT doesn't leave the function, so a null result is handled here. The empty vector
  // then fails the size assertion in the caller, before any pixel is indexed.
  if (pixels) copy.assign(pixels, pixels + size_t(stride) * h);
  vantle_free(pixels);
  return copy;
}

TEST_F(VantleImage, ArrowHeadPreviewsDrawEachStyleOnATransparentGround) {
  const int32_t width = 80, height = 24;
  std::vector<std::vector<uint8_t>> previews;
  for (int32_t si = 0; si < 3; ++si) {
    SCOPED_TRACE(si);
    previews.push_back(preview_pixels(si, width, height, folder));
    const std::vector<uint8_t>& pixels = previews.back();
    ASSERT_EQ(pixels.size(), size_t(width) * height * 4);
    // Transparent corners, red ink on the shaft's middle.
    EXPECT_EQ(pixels[3], 0);
    // Row 12, column 40 of an 80 × 24 picture: (12 × 80 + 40) × 4 = byte 4000.
    const uint8_t* middle = &pixels[(size_t(height / 2) * width + width / 2) * 4];
    EXPECT_EQ(middle[2], 0xFF);
    EXPECT_EQ(middle[1], 0x00);
    EXPECT_EQ(middle[3], 0xFF);
  }
  // All three pairs are compared, because inequality is not transitive: the first and last could
  // still be the same.
  EXPECT_NE(previews[0], previews[1]);
  EXPECT_NE(previews[1], previews[2]);
  EXPECT_NE(previews[0], previews[2]);
}

}  // namespace
}  // namespace vantle::bridge_test
