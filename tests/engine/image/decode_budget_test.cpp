// Pictures that declare more pixels than their kind can have: every decoder refuses them from the header,
// before it allocates, with a result of its own (not "unreadable"); pictures within the budget still decode.
// The bombs are a few hundred bytes that declare 16000 × 16000 pixels (a gigabyte decoded).
#include "annotation/image/image_decode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include <turbojpeg.h>
#include <webp/mux.h>
#include <zlib.h>

#include "annotation/image/image_encode.h"
#include "test_images.h"

namespace vantle::annotation {
namespace {

using BombBytes = std::vector<uint8_t>;

constexpr int64_t kBombSide = 16000;
// A thumbnail's budget: twice the 512-pixel side of the program's thumbnails, squared.
constexpr int64_t kThumbnailPixels = 1024 * 1024;

void append_be32(BombBytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void append_png_chunk(BombBytes& out, const char* type, const BombBytes& data) {
  append_be32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  append_be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A well-formed PNG start declaring width × height RGBA pixels, followed by a little compressed zero data
// (far less than the picture needs) and the end chunk.
BombBytes png_declaring(uint32_t width, uint32_t height, bool interlaced) {
  BombBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  BombBytes header;
  append_be32(header, width);
  append_be32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, uint8_t(interlaced ? 1 : 0)});
  append_png_chunk(out, "IHDR", header);
  const BombBytes zeros(1 << 16, 0);
  BombBytes packed(compressBound(uLong(zeros.size())));
  uLongf packed_size = packed.size();
  EXPECT_EQ(compress(packed.data(), &packed_size, zeros.data(), uLong(zeros.size())), Z_OK);
  packed.resize(packed_size);
  append_png_chunk(out, "IDAT", packed);
  append_png_chunk(out, "IEND", {});
  return out;
}

// A real 16 × 16 JPEG whose frame header is made to declare width × height.
BombBytes jpeg_declaring(uint16_t width, uint16_t height) {
  const testing::TestImage image = testing::screenshot_like_image(16, 16);
  BombBytes out = *encode_image(image.pixels.data(), 16, 16, image.stride, ImageFormat::jpeg, 90, false);
  for (size_t at = 2; at + 9 < out.size(); ++at) {
    if (out[at] == 0xFF && out[at + 1] == 0xC0) {
      out[at + 5] = uint8_t(height >> 8);
      out[at + 6] = uint8_t(height);
      out[at + 7] = uint8_t(width >> 8);
      out[at + 8] = uint8_t(width);
      return out;
    }
  }
  ADD_FAILURE() << "no baseline frame header";
  return out;
}

// A GIF whose screen is width × height with one 1 × 1 frame.
BombBytes gif_declaring(uint16_t width, uint16_t height) {
  BombBytes out = {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                   uint8_t(height >> 8), 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  // Image descriptor at (0, 0), 1 × 1, no local colours; LZW codes clear, 0, end in 3 bits each.
  out.insert(out.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
  return out;
}

// An animated WebP with a width × height canvas and one 1 × 1 frame.
BombBytes webp_declaring(int width, int height) {
  const testing::TestImage pixel = testing::solid_image(1, 1, 0xFFFF0000u);
  const BombBytes frame_bytes = *encode_image(pixel.pixels.data(), 1, 1, pixel.stride, ImageFormat::webp, 100, true);
  WebPMux* mux = WebPMuxNew();
  WebPMuxSetCanvasSize(mux, width, height);
  WebPMuxAnimParams animation{0, 0};
  WebPMuxSetAnimationParams(mux, &animation);
  WebPMuxFrameInfo frame{};
  frame.bitstream = {frame_bytes.data(), frame_bytes.size()};
  frame.id = WEBP_CHUNK_ANMF;
  frame.duration = 100;
  EXPECT_EQ(WebPMuxPushFrame(mux, &frame, 1), WEBP_MUX_OK);
  WebPData assembled{};
  EXPECT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
  BombBytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

// The two headers of a 24-bit BMP declaring width × height, and no pixels.
BombBytes bmp_declaring(uint32_t width, uint32_t height) {
  BombBytes out(54, 0);
  out[0] = 'B';
  out[1] = 'M';
  const auto put = [&out](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
  };
  put(2, 54);
  put(10, 54);
  put(14, 40);
  put(18, width);
  put(22, height);
  out[26] = 1;
  out[28] = 24;
  return out;
}

struct BombCase {
  const char* name;
  BombBytes bytes;
};

std::vector<BombCase> bombs() {
  return {
      {"png", png_declaring(kBombSide, kBombSide, false)},
      {"interlaced png", png_declaring(kBombSide, kBombSide, true)},
      {"jpeg", jpeg_declaring(kBombSide, kBombSide)},
      {"gif", gif_declaring(kBombSide, kBombSide)},
      {"webp", webp_declaring(kBombSide, kBombSide)},
      {"bmp", bmp_declaring(kBombSide, kBombSide)},
  };
}

TEST(DecodeWithinBudget, aDecompressionBombIsRefusedAsTooLargeFromItsHeader) {
  for (const BombCase& bomb : bombs()) {
    SCOPED_TRACE(bomb.name);
    ASSERT_LT(bomb.bytes.size(), 4096u);
    const auto start = std::chrono::steady_clock::now();
    const BudgetedDecode decoded = decode_image_bytes_budgeted(bomb.bytes.data(), bomb.bytes.size(), kThumbnailPixels);
    // Generous: a decode that began on a gigabyte of pixels would take seconds, not milliseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(decoded.pixels);
    EXPECT_EQ(decoded.status, DecodeStatus::too_large);
    EXPECT_EQ(decoded.width, kBombSide);
    EXPECT_EQ(decoded.height, kBombSide);
  }
}

// The reduced decode, which the thumbnails of stored captures use, checks the full size against the budget too,
// interlaced files included.
TEST(DecodeWithinBudget, aPreviewOfABombIsRefusedToo) {
  testing::ScratchFolder folder;
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "progressive rows");
    const std::string path = folder.path("bomb.png");
    testing::write_file(path, png_declaring(kBombSide, kBombSide, interlaced));
    const BudgetedDecode decoded = decode_image_file_budgeted(path.c_str(), kThumbnailPixels, 512);
    EXPECT_FALSE(decoded.pixels);
    EXPECT_EQ(decoded.status, DecodeStatus::too_large);
    EXPECT_EQ(decoded.width, kBombSide);
    // Within the budget the same file is read until its data runs out: damaged, not too large.
    const BudgetedDecode read = decode_image_file_budgeted(path.c_str(), kBombSide * kBombSide, 512);
    EXPECT_FALSE(read.pixels);
    EXPECT_EQ(read.status, DecodeStatus::unreadable);
  }
}

TEST(DecodeWithinBudget, picturesWithinTheBudgetDecodeAndTheLimitIsExact) {
  const testing::TestImage thumbnail = testing::screenshot_like_image(512, 320);
  const BombBytes png =
      *encode_image(thumbnail.pixels.data(), 512, 320, thumbnail.stride, ImageFormat::png, 100, true);
  const struct {
    const char* name;
    int64_t budget;
    DecodeStatus status;
  } cases[] = {
      {"a thumbnail's budget", kThumbnailPixels, DecodeStatus::decoded},
      {"no budget", -1, DecodeStatus::decoded},
      {"exactly its pixels", 512 * 320, DecodeStatus::decoded},
      {"one pixel fewer", 512 * 320 - 1, DecodeStatus::too_large},
      {"none at all", 0, DecodeStatus::too_large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BudgetedDecode decoded = decode_image_bytes_budgeted(png.data(), png.size(), c.budget);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_EQ(decoded.pixels.has_value(), c.status == DecodeStatus::decoded);
    EXPECT_EQ(decoded.width, 512);
    EXPECT_EQ(decoded.height, 320);
    if (decoded.pixels) {
      EXPECT_TRUE(testing::same_pixels(thumbnail, *decoded.pixels));
    }
  }
}

// Over the decoder limits is too large whatever the budget; damage and non-images are unreadable.
TEST(DecodeWithinBudget, theResultTellsTooLargeFromUnreadable) {
  const BombBytes wide = png_declaring(40000, 1, false);
  BombBytes damaged = png_declaring(64, 64, false);
  damaged[20] ^= 0x5A;  // inside the header chunk: its checksum fails
  const BombBytes words = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  const struct {
    const char* name;
    const BombBytes& bytes;
    DecodeStatus status;
  } cases[] = {
      {"wider than 32767 pixels", wide, DecodeStatus::too_large},
      {"damaged header", damaged, DecodeStatus::unreadable},
      {"not an image", words, DecodeStatus::unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BudgetedDecode decoded = decode_image_bytes_budgeted(c.bytes.data(), c.bytes.size(), -1);
    EXPECT_FALSE(decoded.pixels);
    EXPECT_EQ(decoded.status, c.status);
  }
  EXPECT_EQ(decode_image_file_budgeted("/nonexistent/picture.png", -1, 0).status, DecodeStatus::unreadable);
}

}  // namespace
}  // namespace vantle::annotation
