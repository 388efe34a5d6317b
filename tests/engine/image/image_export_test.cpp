// The export render, its margin colour and reduced size, and rectangle copies.
#include "annotation/image/image_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annotation/image/image_decode.h"
#include "test_images.h"

namespace vantle::annotation {
namespace {

using testing::TestImage;

// Builds a 0xAARRGGBB word from bytes stored as blue, green, red, alpha, independent of the host's
// byte order. Nothing checks x and y, so callers must stay inside the canvas.
uint32_t word_at(const std::vector<uint8_t>& pixels, int32_t stride, int32_t x, int32_t y) {
  const uint8_t* p = pixels.data() + size_t(y) * stride + size_t(x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Keeps the buffer together with its stride so that at() finds rows correctly when they are
// padded. Tests check done before they trust the pixels.
struct Export {
  std::vector<uint8_t> pixels;
  int32_t stride = 0;
  bool done = false;
  uint32_t at(int32_t x, int32_t y) const { return word_at(pixels, stride, x, y); }
};

// Allocates the destination, runs the export and returns both. stride_padding adds bytes after
// each row, so width 5 with padding 2 gives a stride of 22.
Export run_export(const TestImage& source, int32_t offset_x, int32_t offset_y, float scale, int32_t width,
                  int32_t height, uint32_t background, DrawCallback callback = nullptr, void* context = nullptr,
                  int32_t stride_padding = 0) {
  Export result;
  result.stride = width * 4 + stride_padding;
  // The 0xCD fill marks bytes the export did not write. An expected pixel of 0 therefore proves
  // that the canvas was cleared, and untouched row padding can be recognised.
  result.pixels.assign(size_t(result.stride) * height, 0xCD);
  result.done = export_image(source.pixels.data(), source.width, source.height, source.stride, offset_x, offset_y,
                             scale, width, height, background, callback, context, result.pixels.data(), result.stride);
  return result;
}

// The 4 × 4 image at offset (2, 3) covers x 2 to 5 and y 3 to 6, so (5, 6) is its last pixel and
// (6, 6) is already margin. Backgrounds go in as straight colour and come out premultiplied: red
// 255 at alpha 0x80 becomes 0x80.
TEST(ImageExport, backgroundFillsWhatNothingCovers) {
  const TestImage source = testing::solid_image(4, 4, 0xFF0000FFu);
  struct Case {
    uint32_t background, expected;
    const char* why;
  } cases[] = {
      {0x00000000u, 0x00000000u, "transparent margin"},
      {0xFFFFFFFFu, 0xFFFFFFFFu, "opaque white margin"},
      {0x80FF0000u, 0x80800000u, "translucent red margin, premultiplied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Export result = run_export(source, 2, 3, 1.0f, 10, 10, c.background);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.at(0, 0), c.expected);
    EXPECT_EQ(result.at(9, 9), c.expected);
    EXPECT_EQ(result.at(2, 3), 0xFF0000FFu);
    EXPECT_EQ(result.at(5, 6), 0xFF0000FFu);
    EXPECT_EQ(result.at(6, 6), c.expected);
  }
}

// At 0.5 the offset (10, 20) becomes (5, 10) and the 20-pixel side becomes 10, so the image covers
// x 5 to 14 and y 10 to 19.
TEST(ImageExport, offsetIsScaledBelowOneAndLargerScalesDrawFullSize) {
  const TestImage source = testing::solid_image(20, 20, 0xFF00FF00u);
  const Export half = run_export(source, 10, 20, 0.5f, 40, 40, 0);
  ASSERT_TRUE(half.done);
  EXPECT_EQ(half.at(5, 10), 0xFF00FF00u);
  EXPECT_EQ(half.at(14, 19), 0xFF00FF00u);
  // The samples outside stay one pixel away from the edge, at x 3 and 16 and y 21, so any blending
  // in the bordering pixels does not matter.
  EXPECT_EQ(half.at(3, 10), 0u);
  EXPECT_EQ(half.at(16, 10), 0u);
  EXPECT_EQ(half.at(5, 21), 0u);

  // At 2.0 neither the offset nor the size grows: the image covers x 10 to 29 and y 20 to 39, and
  // its direct neighbours at x 9 and x 30 must be empty.
  const Export doubled = run_export(source, 10, 20, 2.0f, 40, 50, 0);
  ASSERT_TRUE(doubled.done);
  EXPECT_EQ(doubled.at(10, 20), 0xFF00FF00u);
  EXPECT_EQ(doubled.at(29, 39), 0xFF00FF00u);
  EXPECT_EQ(doubled.at(30, 39), 0u);
  EXPECT_EQ(doubled.at(9, 20), 0u);
}

// Filled by draw_red_square and read after the export returns. By then base is just compared with
// null, since the surface may be gone.
struct CallbackRecord {
  int calls = 0;
  ViewFrameParams params;
  cairo_surface_t* base = nullptr;
};

// The context must be a CallbackRecord. The values are copied out here and checked by the test
// afterwards, because params is a reference handed over for the call.
void draw_red_square(cairo_t* canvas, cairo_surface_t* base, const ViewFrameParams& params, void* context) {
  auto* record = static_cast<CallbackRecord*>(context);
  ++record->calls;
  record->params = params;
  record->base = base;
  cairo_set_source_rgb(canvas, 1, 0, 0);
  cairo_rectangle(canvas, 0, 0, 2, 2);  // document pixels: the image's top-left corner
  cairo_fill(canvas);
}

// Drawing at (0, 0) has to land on the image's corner at (3, 4), so the 2 × 2 square covers x 3 to
// 4 and y 4 to 5. The pixel (5, 5) lies just beside it and keeps the blue of the source.
TEST(ImageExport, callbackDrawsInDocumentPixelsWithExportFrameValues) {
  const TestImage source = testing::solid_image(6, 6, 0xFF0000FFu);
  CallbackRecord record;
  const Export result = run_export(source, 3, 4, 1.0f, 12, 12, 0xFFFFFFFFu, draw_red_square, &record);
  ASSERT_TRUE(result.done);
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(result.at(3, 4), 0xFFFF0000u);
  EXPECT_EQ(result.at(4, 5), 0xFFFF0000u);
  EXPECT_EQ(result.at(5, 5), 0xFF0000FFu);
  ASSERT_NE(record.base, nullptr);
  const ViewFrameParams& p = record.params;
  EXPECT_EQ(p.zoom, 1.0f);
  EXPECT_EQ(p.content_scale, 1.0f);
  EXPECT_EQ(p.offset_x, 0.0f);
  EXPECT_EQ(p.offset_y, 0.0f);
  EXPECT_EQ(p.time, 0.0);
  EXPECT_EQ(p.dark, 0);
  // An OR of several fields is 0 just when each of them is 0, so one comparison covers the group.
  EXPECT_EQ(p.backdrop_top | p.backdrop_bottom | p.grid_minor_color | p.grid_major_color, 0u);
  EXPECT_EQ(p.grid_spacing, 0.0f);
  EXPECT_EQ(p.grid_major_every | p.viewport_x | p.viewport_y | p.viewport_w | p.viewport_h, 0);
}

TEST(ImageExport, oddStridesWorkAndPaddingIsKept) {
  // Strides that are not multiples of 4 on both sides.
  TestImage source = testing::solid_image(5, 3, 0xFF112233u);
  // A copy of the source whose rows are 5 × 4 + 3 = 23 bytes long. The 0x77 fill would show up as
  // wrong pixels if the export assumed tightly packed rows.
  TestImage padded;
  padded.width = 5;
  padded.height = 3;
  padded.stride = 5 * 4 + 3;
  padded.pixels.assign(size_t(padded.stride) * 3, 0x77);
  // Copies the 20 pixel bytes of each row and leaves the last three as filler.
  for (int32_t y = 0; y < 3; ++y) std::copy(source.at(0, y), source.at(0, y) + 20, padded.at(0, y));
  const Export result = run_export(padded, 0, 0, 1.0f, 5, 3, 0, nullptr, nullptr, 2);
  ASSERT_TRUE(result.done);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(result.at(x, y), 0xFF112233u);
    // The destination stride is 22, so bytes 20 and 21 of each row are padding and must still hold
    // the fill from run_export.
    EXPECT_EQ(result.pixels[size_t(y) * result.stride + 20], 0xCD);
    EXPECT_EQ(result.pixels[size_t(y) * result.stride + 21], 0xCD);
  }
}

// The valid call is a 4 × 4 canvas with strides of 16 and scale 1, and each row departs from it to
// give one reason to fail. The oversized canvases come with a matching stride, so their size is
// what gets refused.
TEST(ImageExport, invalidArgumentsAndOversizedCanvasesFail) {
  const TestImage source = testing::solid_image(4, 4, 0xFF000000u);
  // Holds 1024 bytes, far less than the oversized canvases would need, so the export must refuse
  // those before it writes.
  std::vector<uint8_t> out(16 * 16 * 4);
  const uint8_t* s = source.pixels.data();
  // Ordered comparisons with NaN are false, so a check such as scale <= 0 would not catch it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const uint8_t* source;
    int32_t source_stride;
    float scale;
    int32_t width, height, stride;
    const char* why;
  } cases[] = {
      {s, 15, 1.0f, 4, 4, 16, "source stride 4 × width − 1"},
      {s, 16, 1.0f, 4, 4, 15, "destination stride 4 × width − 1"},
      {nullptr, 16, 1.0f, 4, 4, 16, "no source"},
      {s, 16, 0.0f, 4, 4, 16, "zero scale"},
      {s, 16, -1.0f, 4, 4, 16, "negative scale"},
      {s, 16, nan, 4, 4, 16, "scale not a number"},
      {s, 16, 1.0f, 0, 4, 16, "empty canvas"},
      {s, 16, 1.0f, 32768, 1, 32768 * 4, "canvas wider than 32767 pixels"},
      {s, 16, 1.0f, 1, 40000, 4, "canvas taller than 32767 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(export_image(c.source, 4, 4, c.source_stride, 0, 0, c.scale, c.width, c.height, 0, nullptr, nullptr,
                              out.data(), c.stride));
  }
  // A null destination needs its own call because the loop passes out.data() for each row.
  EXPECT_FALSE(export_image(s, 4, 4, 16, 0, 0, 1.0f, 4, 4, 0, nullptr, nullptr, nullptr, 16));
}

// JPEG stores no alpha, so for its extensions, in any case, the margin is settled beforehand.
// Alpha 0 gives white whatever the colour bits are; other alphas keep the colour and become 0xFF,
// as 0x40123456 becomes 0xFF123456.
TEST(ImageExport, jpegMarginIsMadeOpaque) {
  struct Case {
    const char* path;
    uint32_t margin, expected;
    const char* why;
  } cases[] = {
      {"/tmp/a.jpg", 0x00000000u, 0xFFFFFFFFu, "transparent margin becomes white"},
      {"/tmp/a.JPEG", 0x00123456u, 0xFFFFFFFFu, "any fully transparent colour becomes white"},
      {"/tmp/a.Jpg", 0x40123456u, 0xFF123456u, "translucent margin keeps its colour at full alpha"},
      {"/tmp/a.jpeg", 0xFF654321u, 0xFF654321u, "opaque margin unchanged"},
      {"/tmp/a.png", 0x00000000u, 0x00000000u, "png keeps a transparent margin"},
      {"/tmp/a.webp", 0x40123456u, 0x40123456u, "webp keeps a translucent margin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(export_margin_color(c.margin, c.path), c.expected);
  }
}

// Sides are scaled and rounded separately: 101 × 0.5 = 50.5 gives 51 and 33 × 0.5 = 16.5 gives 17,
// where rounding to even would give 50 and 16. A width of 3 at 0.1 rounds to 0 and is raised to 1.
// resample is true just for the scales between 0 and 1.
TEST(ImageExport, reducedSize) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t width, height;
    float scale;
    ExportSize expected;
    const char* why;
  } cases[] = {
      {100, 50, 0.5f, {50, 25, true}, "half size"},
      {101, 33, 0.5f, {51, 17, true}, "halves round away from zero"},
      {3, 2000, 0.1f, {1, 200, true}, "a side never shrinks below one pixel"},
      {5120, 2880, 0.25f, {1280, 720, true}, "screen-sized reduction"},
      {100, 50, 1.0f, {100, 50, false}, "scale 1 keeps the size without resampling"},
      {100, 50, 2.0f, {100, 50, false}, "enlargement is not applied"},
      {100, 50, 0.0f, {100, 50, false}, "zero scale keeps the size"},
      {100, 50, -0.5f, {100, 50, false}, "negative scale keeps the size"},
      {100, 50, nan, {100, 50, false}, "scale not a number keeps the size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ExportSize size = export_target_size(c.width, c.height, c.scale);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
    EXPECT_EQ(size.resample, c.expected.resample);
  }
}

// Reads the size back from the decoded file, so the reduction is checked in what was written and
// not just in the calculation. The extension picks the format, as it does for encode_image_file.
TEST(ImageExport, writtenFilesHaveTheReducedSize) {
  const TestImage canvas = testing::screenshot_like_image(101, 40, 8);
  testing::ScratchFolder folder;
  struct Case {
    const char* name;
    float scale;
    int32_t width, height;
  } cases[] = {
      {"half.png", 0.5f, 51, 20},       // reduced, halves rounded away from zero
      {"full.jpg", 1.0f, 101, 40},      // scale 1 writes the canvas as it is
      {"tiny.webp", 0.001f, 1, 1},      // never below one pixel a side
      {"negative.png", -3.0f, 101, 40}, // an unusable scale keeps the size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path(c.name);
    ASSERT_TRUE(write_export_file(canvas.pixels.data(), canvas.width, canvas.height, canvas.stride, c.scale,
                                  path.c_str(), 90, false));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(decode_image_file(path.c_str(), &width, &height));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // These two calls must fail, one for an unknown extension and one for a stride of 403 where 101
  // pixels need 404.
  EXPECT_FALSE(write_export_file(canvas.pixels.data(), canvas.width, canvas.height, canvas.stride, 0.5f,
                                 folder.path("shot.gif").c_str(), 90, false));
  EXPECT_FALSE(write_export_file(canvas.pixels.data(), canvas.width, canvas.height, canvas.width * 4 - 1, 0.5f,
                                 folder.path("bad.png").c_str(), 90, false));
  // Four rows give four files, so neither refused call may leave anything behind.
  EXPECT_EQ(folder.entries().size(), std::size(cases));
}

// The source is 10 × 8, so a 3 × 3 rectangle at (7, 5) ends exactly at 10 and 8 and is the last
// one that fits. Rectangles that reach outside are refused, not clipped.
TEST(ImageExport, copyRectangleUpToTheEdges) {
  const TestImage source = testing::translucent_image(10, 8);
  std::vector<uint8_t> out(10 * 8 * 4, 0);
  const uint8_t* s = source.pixels.data();
  struct Case {
    // The smallest valid strides are 3 × 4 = 12 for a 3-pixel destination row and 10 × 4 = 40 for
    // the source; the last two rows go one byte below each.
    int32_t x, y, w, h, destination_stride, source_stride;
    bool copied;
    const char* why;
  } cases[] = {
      {7, 5, 3, 3, 12, 40, true, "touching the right and bottom edges"},
      {8, 5, 3, 3, 12, 40, false, "one pixel past the right edge"},
      {7, 6, 3, 3, 12, 40, false, "one pixel past the bottom edge"},
      {-1, 0, 2, 2, 8, 40, false, "negative x"},
      {0, 0, 0, 2, 8, 40, false, "empty rectangle"},
      {0, 0, 3, 3, 11, 40, false, "destination stride below 4 × w"},
      {0, 0, 3, 3, 12, 39, false, "source stride 4 × width − 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(copy_bgra_rect(s, 10, 8, c.source_stride, c.x, c.y, c.w, c.h, out.data(), c.destination_stride), c.copied);
  }
  // The table checks just the return value, so this call checks the bytes. A stride of 16 for
  // 12-byte rows puts them at 0, 16 and 32, which a copy that ignored the destination stride would
  // get wrong.
  ASSERT_TRUE(copy_bgra_rect(s, 10, 8, 40, 7, 5, 3, 3, out.data(), 16));
  for (int32_t row = 0; row < 3; ++row)
    EXPECT_TRUE(std::equal(out.begin() + row * 16, out.begin() + row * 16 + 12, source.at(7, 5 + row)));
}

}  // namespace
}  // namespace vantle::annotation
