// Decoding every supported format, including generated GIF and BMP files, and a table of damaged
// and oversized files that must each fail cleanly.
#include "annotation/image/image_decode.h"

#include <gtest/gtest.h>

#include <cstring>

#include <gif_lib.h>
#include <png.h>
#include <webp/mux.h>
#include <sys/stat.h>

#include "annotation/image/image_encode.h"
#include "test_images.h"

namespace vantle::annotation {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- GIF fixtures, written with giflib's encoder ----

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlace = false;
  int transparent = NO_TRANSPARENT_COLOR;
  Bytes indices;  // width × height palette indices, top row first
};

int append_output(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Palette: 0 red, 1 green, 2 blue, 3 white.
Bytes make_gif(int screen_width, int screen_height, const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append_output, &error);
  const GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* palette = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screen_width, screen_height, 8, 0, palette);
  for (const GifFrame& frame : frames) {
    GraphicsControlBlock control{};
    control.TransparentColor = frame.transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace, nullptr);
    std::vector<int> rows;
    if (frame.interlace) {
      for (int start : {0, 4, 2, 1})
        for (int y = start; y < frame.height; y += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2))
          rows.push_back(y);
    } else {
      for (int y = 0; y < frame.height; ++y) rows.push_back(y);
    }
    for (int y : rows)
      EGifPutLine(gif, const_cast<GifPixelType*>(frame.indices.data() + y * frame.width), frame.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(palette);
  return out;
}

uint32_t pixel_at(const Bytes& pixels, int width, int x, int y) {
  const uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPalette[] = {kRed, kGreen, kBlue, kWhite};

TEST(ImageDecode, gifFirstFrameFillsScreen) {
  GifFrame frame{0, 0, 4, 3, false, NO_TRANSPARENT_COLOR, {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2}};
  const Bytes file = make_gif(4, 3, {frame});
  int32_t width = 0, height = 0;
  const auto pixels = decode_image_data(file.data(), file.size(), &width, &height);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(width, 4);
  ASSERT_EQ(height, 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pixel_at(*pixels, 4, i % 4, i / 4), kPalette[frame.indices[i]]) << i;
}

TEST(ImageDecode, gifSmallFrameWithTransparencySitsOnTransparentScreen) {
  // A 2 × 2 frame at (1, 1) of a 4 × 3 screen; index 3 is the transparent colour.
  const Bytes file = make_gif(4, 3, {{1, 1, 2, 2, false, 3, {0, 3, 1, 2}}});
  int32_t width = 0, height = 0;
  const auto pixels = decode_image_data(file.data(), file.size(), &width, &height);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(width, 4);
  EXPECT_EQ(pixel_at(*pixels, 4, 0, 0), 0u);  // outside the frame
  EXPECT_EQ(pixel_at(*pixels, 4, 1, 1), kRed);
  EXPECT_EQ(pixel_at(*pixels, 4, 2, 1), 0u);  // transparent index
  EXPECT_EQ(pixel_at(*pixels, 4, 1, 2), kGreen);
  EXPECT_EQ(pixel_at(*pixels, 4, 2, 2), kBlue);
  EXPECT_EQ(pixel_at(*pixels, 4, 3, 2), 0u);
}

TEST(ImageDecode, gifInterlacedRowsLandInPlace) {
  GifFrame frame{0, 0, 1, 9, true, NO_TRANSPARENT_COLOR, {}};
  for (int y = 0; y < 9; ++y) frame.indices.push_back(uint8_t(y % 4));
  const Bytes file = make_gif(1, 9, {frame});
  const auto pixels = decode_image_data(file.data(), file.size(), nullptr, nullptr);
  ASSERT_TRUE(pixels);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(pixel_at(*pixels, 1, 0, y), kPalette[y % 4]) << "row " << y;
}

TEST(ImageDecode, animatedGifGivesFirstFrame) {
  const Bytes file = make_gif(2, 1, {{0, 0, 2, 1, false, NO_TRANSPARENT_COLOR, {2, 2}},
                                     {0, 0, 2, 1, false, NO_TRANSPARENT_COLOR, {0, 1}}});
  const auto pixels = decode_image_data(file.data(), file.size(), nullptr, nullptr);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixel_at(*pixels, 2, 0, 0), kBlue);
  EXPECT_EQ(pixel_at(*pixels, 2, 1, 0), kBlue);
}

// ---- BMP fixtures, written by hand: 24 bits a pixel, rows padded to 4 bytes ----

void put_u32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

Bytes make_bmp(int width, int height, bool top_down, const std::vector<uint32_t>& rgb_top_first) {
  const int row_bytes = (width * 3 + 3) / 4 * 4;
  Bytes out(54 + size_t(row_bytes) * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  put_u32(out, 2, uint32_t(out.size()));
  put_u32(out, 10, 54);
  put_u32(out, 14, 40);
  put_u32(out, 18, uint32_t(width));
  put_u32(out, 22, uint32_t(top_down ? -height : height));
  out[26] = 1;
  out[28] = 24;
  for (int y = 0; y < height; ++y) {
    const int stored = top_down ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const uint32_t color = rgb_top_first[size_t(y) * width + x];
      uint8_t* p = out.data() + 54 + size_t(stored) * row_bytes + x * 3;
      p[0] = uint8_t(color);
      p[1] = uint8_t(color >> 8);
      p[2] = uint8_t(color >> 16);
    }
  }
  return out;
}

TEST(ImageDecode, bmpInBothRowOrders) {
  const std::vector<uint32_t> colors = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  for (bool top_down : {false, true}) {
    SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
    const Bytes file = make_bmp(3, 2, top_down, colors);
    int32_t width = 0, height = 0;
    const auto pixels = decode_image_data(file.data(), file.size(), &width, &height);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixel_at(*pixels, 3, i % 3, i / 3), 0xFF000000u | colors[i]) << i;
  }
}

// ---- PNG forms other than the ones the engine writes, written with libpng's simplified API ----

Bytes make_png(png_uint_32 format, int width, int height, const void* pixels, const void* colormap = nullptr,
               int colormap_entries = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.format = format;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.colormap_entries = png_uint_32(colormap_entries);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap);
  out.resize(size);
  return out;
}

TEST(ImageDecode, pngFormsDecodeWithoutColourConversion) {
  // 16-bit linear grey, stored with a gamma of 1: the values are taken as they are, not re-encoded.
  const uint16_t linear[] = {0x0000, 0x8000, 0xFFFF};
  // 8-bit grey with alpha.
  const uint8_t grey_alpha[] = {200, 128, 10, 255};
  // A palette with a translucent entry (written with a transparency chunk).
  const uint8_t palette[] = {0, 0, 255, 255, 255, 0, 0, 128};
  const uint8_t indices[] = {0, 1};
  struct Case {
    const char* why;
    Bytes file;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"16-bit linear grey", make_png(PNG_FORMAT_LINEAR_Y, 3, 1, linear), {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}},
      {"grey with alpha", make_png(PNG_FORMAT_GA, 2, 1, grey_alpha), {0x80646464u, 0xFF0A0A0Au}},
      {"palette with transparency", make_png(PNG_FORMAT_RGBA_COLORMAP, 2, 1, indices, palette, 2),
       {0xFF0000FFu, 0x80800000u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_FALSE(c.file.empty());
    int32_t width = 0, height = 0;
    const auto pixels = decode_image_data(c.file.data(), c.file.size(), &width, &height);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(width, int32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(pixel_at(*pixels, width, int(i), 0), c.expected[i]) << i;
  }
}

// ---- Animated WebP, assembled from two encoded frames ----

Bytes encoded(ImageFormat format, bool lossless, int32_t width = 64, int32_t height = 48);

Bytes solid_webp(int32_t width, int32_t height, uint32_t argb) {
  const testing::TestImage image = testing::solid_image(width, height, argb);
  return *encode_image(image.pixels.data(), width, height, image.stride, ImageFormat::webp, 100, true);
}

Bytes make_animated_webp() {
  // An 8 × 6 canvas whose first frame is a 4 × 2 red patch at (2, 2); the second covers it all in blue.
  const Bytes first = solid_webp(4, 2, 0xFFFF0000u);
  const Bytes second = solid_webp(8, 6, 0xFF0000FFu);
  WebPMux* mux = WebPMuxNew();
  WebPMuxSetCanvasSize(mux, 8, 6);
  WebPMuxAnimParams animation{0, 0};
  WebPMuxSetAnimationParams(mux, &animation);
  WebPMuxFrameInfo frame{};
  frame.bitstream = {first.data(), first.size()};
  frame.x_offset = 2;
  frame.y_offset = 2;
  frame.duration = 100;
  frame.id = WEBP_CHUNK_ANMF;
  frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  frame.blend_method = WEBP_MUX_NO_BLEND;
  WebPMuxPushFrame(mux, &frame, 1);
  frame.bitstream = {second.data(), second.size()};
  frame.x_offset = 0;
  frame.y_offset = 0;
  WebPMuxPushFrame(mux, &frame, 1);
  WebPData assembled{};
  WebPMuxAssemble(mux, &assembled);
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

TEST(ImageDecode, animatedWebpGivesFirstFrameOnItsCanvas) {
  const Bytes file = make_animated_webp();
  int32_t width = 0, height = 0;
  const auto pixels = decode_image_data(file.data(), file.size(), &width, &height);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(width, 8);
  ASSERT_EQ(height, 6);
  EXPECT_EQ(pixel_at(*pixels, 8, 2, 2), kRed);
  EXPECT_EQ(pixel_at(*pixels, 8, 5, 3), kRed);
  EXPECT_EQ(pixel_at(*pixels, 8, 0, 0), 0u);  // outside the first frame: transparent
  EXPECT_EQ(pixel_at(*pixels, 8, 6, 2), 0u);
  EXPECT_EQ(pixel_at(*pixels, 8, 7, 5), 0u);
}

// ---- Files that must fail ----

Bytes encoded(ImageFormat format, bool lossless, int32_t width, int32_t height) {
  const testing::TestImage image = testing::screenshot_like_image(width, height);
  return *encode_image(image.pixels.data(), width, height, image.stride, format, 90, lossless);
}

Bytes cut(Bytes bytes, size_t keep) {
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

Bytes flipped(Bytes bytes, size_t from, size_t count) {
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
  return bytes;
}

Bytes text(const char* content) { return Bytes(content, content + std::strlen(content)); }

TEST(ImageDecode, damagedAndOversizedFilesFail) {
  const Bytes png = encoded(ImageFormat::png, true);
  const Bytes jpeg = encoded(ImageFormat::jpeg, false);
  const Bytes webp_lossless = encoded(ImageFormat::webp, true);
  const Bytes webp_lossy = encoded(ImageFormat::webp, false);
  GifFrame frame{0, 0, 8, 8, false, NO_TRANSPARENT_COLOR, Bytes(64, 1)};
  for (size_t i = 0; i < 64; ++i) frame.indices[i] = uint8_t(i * 7 % 4);
  const Bytes gif = make_gif(8, 8, {frame});
  const Bytes bmp = make_bmp(5, 4, false, std::vector<uint32_t>(20, 0x336699));
  struct Case {
    const char* why;
    Bytes bytes;
  } cases[] = {
      {"text file", text("hello, this is not an image\n")},
      {"png signature only", cut(png, 8)},
      {"png cut inside the header chunk", cut(png, 20)},
      {"png cut inside the pixel data", cut(png, png.size() / 2)},
      {"png with damaged pixel data", flipped(png, png.size() / 2, 16)},
      {"png wider than 32767 pixels", encoded(ImageFormat::png, true, 40000, 1)},
      {"jpeg start marker only", cut(jpeg, 3)},
      {"jpeg cut after the header", cut(jpeg, 200)},
      {"jpeg cut inside the scan", cut(jpeg, jpeg.size() - 40)},
      {"jpeg wider than 32767 pixels", encoded(ImageFormat::jpeg, false, 40000, 8)},
      {"webp lossless cut in half", cut(webp_lossless, webp_lossless.size() / 2)},
      {"webp lossy cut in half", cut(webp_lossy, webp_lossy.size() / 2)},
      {"webp header only", cut(webp_lossy, 12)},
      {"gif header only", cut(gif, 13)},
      {"gif cut before its last rows", cut(gif, gif.size() - 8)},
      {"animated webp cut in half", cut(make_animated_webp(), make_animated_webp().size() / 2)},
      {"gif declaring 20000 × 20000 pixels", make_gif(20000, 20000, {{0, 0, 1, 1, false, -1, {0}}})},
      {"bmp header only", cut(bmp, 54)},
      {"bmp cut inside the pixel data", cut(bmp, bmp.size() - 5)},
      {"bmp file header only", cut(bmp, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int32_t width = -7, height = -7;
    EXPECT_FALSE(decode_image_data(c.bytes.data(), c.bytes.size(), &width, &height));
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
  }
  // The undamaged files decode, so each failure above comes from its damage.
  for (const Bytes* intact : {&png, &jpeg, &webp_lossless, &webp_lossy, &gif, &bmp})
    EXPECT_TRUE(decode_image_data(intact->data(), intact->size(), nullptr, nullptr));
}

TEST(ImageDecode, decodedOpaqueImagesHaveFullAlpha) {
  for (const Bytes& file : {encoded(ImageFormat::png, true), encoded(ImageFormat::jpeg, false),
                            encoded(ImageFormat::webp, false)}) {
    const auto pixels = decode_image_data(file.data(), file.size(), nullptr, nullptr);
    ASSERT_TRUE(pixels);
    for (size_t i = 3; i < pixels->size(); i += 4) ASSERT_EQ((*pixels)[i], 255);
  }
}

TEST(ImageDecode, unreadableFilesGiveNothing) {
  testing::ScratchFolder folder;
  testing::write_file(folder.path("empty.png"), {});
  testing::write_file(folder.path("notes.png"), text("plain text"));
  ASSERT_EQ(mkfifo(folder.path("pipe.png").c_str(), 0600), 0);
  for (const std::string& path : {folder.path("empty.png"), folder.path("notes.png"), folder.path("missing.png"),
                                  folder.path(""), folder.path("pipe.png")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(decode_image_file(path.c_str(), nullptr, nullptr));
  }
  EXPECT_FALSE(decode_image_file(nullptr, nullptr, nullptr));
}

TEST(ImageDecode, aBudgetRefusesAPictureLargerThanItBeforeAllocating) {
  GifFrame frame{0, 0, 8, 8, false, NO_TRANSPARENT_COLOR, Bytes(64, 1)};
  const struct {
    const char* format;
    Bytes bytes;
  } files[] = {
      {"png", encoded(ImageFormat::png, true, 64, 48)},
      {"jpeg", encoded(ImageFormat::jpeg, false, 64, 48)},
      {"webp", encoded(ImageFormat::webp, true, 64, 48)},
      {"gif", make_gif(64, 48, {frame})},
      {"bmp", make_bmp(64, 48, false, std::vector<uint32_t>(64 * 48, 0x336699))},
  };
  constexpr int64_t pixel_bytes = 64 * 48 * 4;
  testing::ScratchFolder folder;
  for (const auto& file : files) {
    SCOPED_TRACE(file.format);
    const std::string path = folder.path(std::string("picture.") + file.format);
    testing::write_file(path, file.bytes);
    int32_t width = -7, height = -7;
    EXPECT_FALSE(decode_image_file_within(path.c_str(), pixel_bytes - 1, &width, &height));
    EXPECT_EQ(width, -7);
    EXPECT_FALSE(decode_image_file_within(path.c_str(), -1, &width, &height)) << "a negative budget is none";
    const auto pixels = decode_image_file_within(path.c_str(), pixel_bytes, &width, &height);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(int64_t(pixels->size()), pixel_bytes);
    // The budget was for that one decode only.
    EXPECT_TRUE(decode_image_data(file.bytes.data(), file.bytes.size(), nullptr, nullptr));
  }
}

TEST(ImageDecode, bytesAreDecodedLikeFiles) {
  const Bytes png = encoded(ImageFormat::png, true, 5, 3);
  int32_t width = 0, height = 0;
  const auto pixels = decode_image_bytes(png.data(), png.size(), &width, &height);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(pixels->size(), 5u * 3 * 4);
  EXPECT_FALSE(decode_image_bytes(nullptr, 10, nullptr, nullptr));
  EXPECT_FALSE(decode_image_bytes(png.data(), 0, nullptr, nullptr));
}

}  // namespace
}  // namespace vantle::annotation
