// Exports through the interface: the crop window and the canvas around annotations, the margin colour and
// the JPEG rule, reduced sizes, thumbnails, and a completion exactly once on the main queue on every path.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

// Exports documents over generated captures, reads the written files back and compares sizes and
// pixels with values worked out by hand. The first fixture installs no dispatch hooks, so an
// export has finished when its call returns. The second one queues the work and lets a test run
// the utility and the main queue step by step. In both, the expected canvas follows one rule: a
// shape's box is widened by half its stroke and a margin of 10, and the canvas grows where that
// reaches beyond the image or crop window.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  // Rows are taken as tightly packed at 4 bytes a pixel: in an image 100 wide, (90, 50) is at byte
  // (50 * 100 + 90) * 4 = 20360. There is no range check, so compare the size before reading a
  // pixel.
  const uint8_t* at(int32_t x, int32_t y) const { return &pixels[(size_t(y) * width + size_t(x)) * 4]; }
};

Image decode(const std::string& path) {
  Image image;
  int32_t stride = 0;
  uint8_t* pixels = vantle_image_decode_file(path.c_str(), &image.width, &image.height, &stride);
  EXPECT_NE(pixels, nullptr) << path;
  // On failure the test is marked as failed but goes on with an empty pixel vector. Otherwise the
  // pixels are copied, so the decoder's buffer can be freed at once.
  if (pixels) image.pixels.assign(pixels, pixels + size_t(stride) * image.height);
  vantle_free(pixels);
  return image;
}

// A scene with one filled, shadowless rectangle of stroke 2 in the colour, and an optional crop.
std::string rect_scene(float x, float y, float w, float h, const char* color, const std::string& crop = "") {
  // The crop is pasted in as JSON text, and without one the key is left out altogether. With
  // stroke 2 the painted area reaches 1 beyond the box on each side, which the expected bounds in
  // the tests below count on.
  return R"({"format_version": 1, )" + (crop.empty() ? std::string() : R"("crop": )" + crop + ", ") +
         R"("shapes": [{"kind": "rect", "id": 1, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
         R"(, "w": )" + std::to_string(w) + R"(, "h": )" + std::to_string(h) + R"(, "color": ")" + color +
         R"(", "stroke_width": 2, "filled": true, "shadow": false}]})";
}

class VantleExport : public ::testing::Test {
 protected:
  // Named after the running test, so tests can use the same file names without meeting in one
  // folder.
  std::string folder = temp_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());

  // Exports synchronously (no hooks installed) and returns the written image.
  Image export_file(VantleDoc doc, const Capture& capture, const std::string& name, float scale = 1) {
    // The completion record can live on the stack because the callback has run by the time the
    // export call returns.
    Completion done;
    const std::string path = folder + "/" + name;
    vantle_export_to_file(doc, capture.pixels.data(), capture.width, capture.height, capture.stride, path.c_str(),
                          scale, 90, false, Completion::callback, &done);
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
    return decode(path);
  }
};

TEST_F(VantleExport, DocumentWithoutShapesExportsTheWholeImage) {
  Doc doc = make_doc(100, 60);
  Capture capture(100, 60);
  VantleRect bounds{};
  vantle_doc_get_export_bounds(doc.get(), &bounds);
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.w, 100);
  EXPECT_EQ(bounds.h, 60);
  const Image image = export_file(doc.get(), capture, "plain.png");
  ASSERT_EQ(image.width, 100);
  ASSERT_EQ(image.height, 60);
  EXPECT_EQ(image.pixels, capture.pixels);
}

// The left edge is the box's x less 1 for half the stroke and 10 for the margin. A box at 11 just
// fits, 10.5 gives -0.5, 5 gives -6 and -20 gives -31.
TEST_F(VantleExport, CanvasGrowsToShapesCloserThanTheMarginOfTen) {
  const struct {
    float rect_x;
    float bounds_x;
  } cases[] = {{11, 0}, {10.5f, -0.5f}, {5, -6}, {-20, -31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rect_x);
    Doc doc = make_doc(100, 60);
    ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), rect_scene(c.rect_x, 20, 20, 20, "#00FF00FF").c_str()));
    VantleRect bounds{};
    vantle_doc_get_export_bounds(doc.get(), &bounds);
    EXPECT_FLOAT_EQ(bounds.x, c.bounds_x);
    EXPECT_FLOAT_EQ(bounds.y, 0);
    // Only the left edge moves; the right one stays at 100, so the width is 100 less the new left
    // edge.
    EXPECT_FLOAT_EQ(bounds.w, 100 - c.bounds_x);
    Capture capture(100, 60);
    vantle_doc_set_margin_fill(doc.get(), 0xFF0000FF);
    const Image image = export_file(doc.get(), capture, "grown.png");
    // A fractional canvas is rounded up to whole pixels: a left edge of -0.5 gives a width of
    // 100.5 and an image 101 wide.
    EXPECT_EQ(image.width, int32_t(std::ceil(100 - c.bounds_x)));
    EXPECT_EQ(image.height, 60);
    // The image sits at the rounded offset; a capture pixel far from the shape is unchanged.
    const int32_t offset = int32_t(std::lround(-c.bounds_x));
    EXPECT_EQ(0, std::memcmp(image.at(offset + 90, 50), &capture.pixels[(50 * 100 + 90) * 4], 4));
  }
}

// The blur's box starts at -40; a rectangle there would move the left edge to -40 - 1 - 10 = -51.
TEST_F(VantleExport, RedactionsNeverGrowTheCanvas) {
  Doc doc = make_doc(100, 60);
  ASSERT_TRUE(vantle_doc_load_scene_json(
      doc.get(), R"({"format_version": 1, "shapes": [{"kind": "blur", "id": 1, "x": -40, "y": -40, "w": 60,
                   "h": 60, "color": "#000000FF", "stroke_width": 2}]})"));
  VantleRect bounds{};
  vantle_doc_get_export_bounds(doc.get(), &bounds);
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.w, 100);
}

// The origin is clamped first and the size is then limited to the room left. From x = -30 with
// width 80 the window becomes 0 to 80, not 0 to 50; from x = 70 with width 90 it becomes 30 wide,
// as 100 - 70 is all there is.
TEST_F(VantleExport, CropExportsTheWindowWithAnnotationsOnTheirPixels) {
  // Crops read from a file may be fractional or reach outside the image: the window is rounded and clamped,
  // and the annotations move with it.
  const struct {
    const char* crop;
    int32_t x, y, w, h;
  } cases[] = {{R"({"x": 10, "y": 5, "w": 60, "h": 40})", 10, 5, 60, 40},
               {R"({"x": 10.4, "y": 4.6, "w": 59.6, "h": 40.2})", 10, 5, 60, 40},
               {R"({"x": -30, "y": -20, "w": 80, "h": 50})", 0, 0, 80, 50},
               {R"({"x": 70, "y": 30, "w": 90, "h": 90})", 70, 30, 30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crop);
    Doc doc = make_doc(100, 60);
    // A filled green square of 6 pixels around document point (c.x + 15, c.y + 15).
    ASSERT_TRUE(vantle_doc_load_scene_json(
        doc.get(), rect_scene(float(c.x + 12), float(c.y + 12), 6, 6, "#00FF00FF", c.crop).c_str()));
    Capture capture(100, 60);
    const Image image = export_file(doc.get(), capture, "crop.png");
    ASSERT_EQ(image.width, c.w);
    ASSERT_EQ(image.height, c.h);
    EXPECT_EQ(0, std::memcmp(image.at(2, 2), &capture.pixels[((c.y + 2) * 100 + c.x + 2) * 4], 4));
    const uint8_t green[4] = {0x00, 0xFF, 0x00, 0xFF};
    EXPECT_EQ(0, std::memcmp(image.at(15, 15), green, 4));
    // Pixel 10 is the last one left of the stroke, which begins at 11, so an annotation shifted
    // left by one pixel would show here.
    EXPECT_EQ(0, std::memcmp(image.at(10, 15), &capture.pixels[((c.y + 15) * 100 + c.x + 10) * 4], 4));
  }
}

// The margin colour has its alpha in the top byte, while pixels lie in memory as blue, green, red,
// alpha. For a JPEG, clear becomes white and half-transparent red becomes full red. A PNG keeps
// the alpha with the colour multiplied by it, so red 0xFF at alpha 0x80 is stored as 0x80. The
// last extension decides, in either case of letters.
TEST_F(VantleExport, JpegMarginIsForcedOpaque) {
  const struct {
    const char* name;
    uint32_t margin;
    uint8_t b, g, r, a;
    bool lossy;
  } cases[] = {{"clear.jpg", 0x00000000, 0xFF, 0xFF, 0xFF, 0xFF, true},
               {"half-red.JPEG", 0x80FF0000, 0x00, 0x00, 0xFF, 0xFF, true},
               {"clear.jpg.png", 0x00000000, 0, 0, 0, 0, false},
               {"half-red.png", 0x80FF0000, 0x00, 0x00, 0x80, 0x80, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc doc = make_doc(60, 40);
    // The box at -30 moves the left edge to -41, so the corner pixel lies 10 pixels from the
    // stroke and shows the margin alone.
    ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), rect_scene(-30, 10, 20, 20, "#00FF00FF").c_str()));
    vantle_doc_set_margin_fill(doc.get(), c.margin);
    const Image image = export_file(doc.get(), Capture(60, 40), c.name);
    ASSERT_GT(image.width, 60);
    const uint8_t* corner = image.at(0, 0);
    // JPEG compression shifts colours slightly, while a PNG may differ only by rounding. The alpha
    // is compared exactly in both.
    const int tolerance = c.lossy ? 6 : 1;
    EXPECT_NEAR(corner[0], c.b, tolerance);
    EXPECT_NEAR(corner[1], c.g, tolerance);
    EXPECT_NEAR(corner[2], c.r, tolerance);
    EXPECT_EQ(corner[3], c.a);
  }
}

// Halves round up: 101 * 0.5 = 50.5 gives 51 and 51 * 0.5 = 25.5 gives 26. At 0.001 both sides
// would round to 0 and are held at 1. Scales of 0 and above 1 export at full size.
TEST_F(VantleExport, ReducedScaleRoundsEachSideAndKeepsAtLeastOnePixel) {
  const struct {
    float scale;
    int32_t width, height;
  } cases[] = {{1, 101, 51}, {2, 101, 51}, {0, 101, 51}, {0.5f, 51, 26}, {0.001f, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Doc doc = make_doc(101, 51);
    const Image image = export_file(doc.get(), Capture(101, 51), "scaled.png", c.scale);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

// Zero, negative and not-a-number scales count as 1, the same as a scale above it, so a thumbnail
// is never enlarged.
TEST_F(VantleExport, ThumbnailScaleIsLimitedToOne) {
  const struct {
    float scale;
    int32_t width, height;
  } cases[] = {{2, 101, 51}, {0, 101, 51}, {-1, 101, 51}, {NAN, 101, 51}, {0.5f, 51, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Doc doc = make_doc(101, 51);
    Capture capture(101, 51);
    Completion done;
    const std::string path = folder + "/thumb.jpg";
    vantle_export_thumbnail(doc.get(), capture.pixels.data(), 101, 51, capture.stride, path.c_str(), c.scale,
                            Completion::callback, &done);
    ASSERT_EQ(done.calls, 1);
    ASSERT_TRUE(done.ok);
    const Image image = decode(path);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

TEST_F(VantleExport, PngDataIsTheCanvasAsPngBytes) {
  Doc doc = make_doc(30, 20);
  Capture capture(30, 20);
  // Starts at a wrong value so that the call has to write the length.
  size_t length = 99;
  uint8_t* bytes = vantle_export_png_data(doc.get(), capture.pixels.data(), 30, 20, capture.stride, &length);
  ASSERT_NE(bytes, nullptr);
  ASSERT_GT(length, 8u);
  // The hex escape ends before the P, which is no hex digit, so these are the first four bytes of
  // the PNG signature.
  EXPECT_EQ(0, std::memcmp(bytes, "\x89PNG", 4));
  const std::string path = folder + "/data.png";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes, 1, length, file);
  std::fclose(file);
  vantle_free(bytes);
  // With no shapes and no scaling the round trip through PNG has to give back the capture's pixels
  // exactly.
  EXPECT_EQ(decode(path).pixels, capture.pixels);
}

// Exports of one document over its unchanged capture reuse what the renderer learnt of the capture; each must still
// be the picture a fresh document makes: after a shape moved with no other frame drawn between, over another
// capture, and for a new document given the first one's buffer with other pixels in it.
TEST_F(VantleExport, ExportsOverOneCaptureMatchAFreshDocument) {
  const auto scene_at = [](float x) {
    return R"({"format_version": 1, "shapes": [{"kind": "rect", "id": 1, "x": )" + std::to_string(x) +
           R"(, "y": 40, "w": 220, "h": 160, "color": "#303030FF", "stroke_width": 6, "filled": false,
           "shadow": true}]})";
  };
  // Columns of the two values by turns: a shape judged on coarse cells, as while it moves, sees only one of them.
  const auto columns = [](uint8_t even, uint8_t odd) {
    Capture capture(400, 300);
    // Every fourth byte is the opaque alpha. A row holds 400 pixels, an even number, so each row
    // starts with the even value and the stripes run straight down.
    for (size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = i % 4 == 3 ? 0xFF : (i / 4) % 2 ? odd : even;
    return capture;
  };
  const auto png = [](VantleDoc doc, const Capture& capture) {
    size_t length = 0;
    uint8_t* bytes =
        vantle_export_png_data(doc, capture.pixels.data(), capture.width, capture.height, capture.stride, &length);
    EXPECT_NE(bytes, nullptr);
    // Copied into a vector so that results can be compared after the returned buffer is freed.
    std::vector<uint8_t> copy(bytes, bytes + length);
    vantle_free(bytes);
    return copy;
  };
  const auto fresh = [&](const std::string& scene, const Capture& capture) {
    Doc doc = make_doc(400, 300);
    EXPECT_TRUE(vantle_doc_load_scene_json(doc.get(), scene.c_str()));
    return png(doc.get(), capture);
  };
  Capture light = columns(0xF8, 0x10);
  const Capture dark = columns(0x18, 0x18);
  // Made first: a fresh document's frame between two exports of another would hide what the second one reuses.
  const std::vector<uint8_t> light_at_40 = fresh(scene_at(40), light), light_at_90 = fresh(scene_at(90), light),
                             dark_at_90 = fresh(scene_at(90), dark);
  // If the dark and the light picture were equal, the comparisons below could not tell whether
  // something from the wrong capture was reused.
  ASSERT_NE(light_at_90, dark_at_90);

  Doc doc = make_doc(400, 300);
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), scene_at(40).c_str()));
  EXPECT_EQ(png(doc.get(), light), light_at_40);
  EXPECT_EQ(png(doc.get(), light), light_at_40) << "again";
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), scene_at(90).c_str()));
  EXPECT_EQ(png(doc.get(), light), light_at_90) << "moved";
  EXPECT_EQ(png(doc.get(), dark), dark_at_90) << "another capture";
  EXPECT_EQ(png(doc.get(), light), light_at_90) << "the first capture again";
  doc.reset();

  // Overwrites the pixels in place, so the new document gets the same buffer address and size with
  // other content. Anything remembered by address alone would give the light picture.
  std::copy(dark.pixels.begin(), dark.pixels.end(), light.pixels.begin());
  Doc next = make_doc(400, 300);
  ASSERT_TRUE(vantle_doc_load_scene_json(next.get(), scene_at(90).c_str()));
  EXPECT_EQ(png(next.get(), light), dark_at_90) << "a new document over the same buffer, now dark";
}

// An emoji at a thousandth of a pixel draws nothing and once could not be drawn at all: it must not cost
// the user the rest of the picture.
TEST_F(VantleExport, GlyphTooSmallToDrawLeavesTheRestOfTheExport) {
  Doc doc = make_doc(100, 60);
  // The surrogate pair stays as written in the raw string, and the JSON parser turns it into the
  // emoji.
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1, "shapes": [
      {"kind": "text", "id": 1, "color": "#FFFFFFFF", "stroke_width": 8, "x": 12, "y": 6, "text": "\ud83d\ude00",
       "font_family": "", "font_size": 0.001},
      {"kind": "rect", "id": 2, "x": 40, "y": 20, "w": 20, "h": 20, "color": "#00FF00FF", "stroke_width": 2,
       "filled": true, "shadow": false}]})"));
  const Capture capture(100, 60);
  size_t length = 0;
  uint8_t* bytes = vantle_export_png_data(doc.get(), capture.pixels.data(), 100, 60, capture.stride, &length);
  EXPECT_NE(bytes, nullptr);
  EXPECT_GT(length, 0u);
  vantle_free(bytes);
  // The text's box still grows the canvas a little to the left and top.
  VantleRect bounds{};
  vantle_doc_get_export_bounds(doc.get(), &bounds);
  const Image image = export_file(doc.get(), capture, "emoji.png");
  ASSERT_EQ(image.width, int32_t(bounds.w));
  ASSERT_EQ(image.height, int32_t(bounds.h));
  // Takes document coordinates: the canvas origin is negative here, so subtracting it moves a
  // point right and down in the image.
  const auto at = [&](int32_t x, int32_t y) { return image.at(x - int32_t(bounds.x), y - int32_t(bounds.y)); };
  const uint8_t green[4] = {0x00, 0xFF, 0x00, 0xFF};
  EXPECT_EQ(0, std::memcmp(at(50, 30), green, 4)) << "the rectangle is drawn";
  EXPECT_EQ(0, std::memcmp(at(12, 6), &capture.pixels[(6 * 100 + 12) * 4], 4)) << "the emoji draws nothing";
}

// The canvas has no pixels as soon as one side is 0, so a crop outside in only one direction
// already leaves nothing to export.
TEST_F(VantleExport, BoundsOfACropWhollyOutsideTheImageAreItsEmptyWindow) {
  const struct {
    const char* name;
    const char* crop;
  } cases[] = {{"right of the image", R"({"x": 500, "y": 10, "w": 20, "h": 20})"},
               {"below the image", R"({"x": 10, "y": 900, "w": 20, "h": 20})"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc doc = make_doc(100, 60);
    ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), rect_scene(20, 20, 10, 10, "#00FF00FF", c.crop).c_str()));
    // Starts at -1 so that values left unwritten fail the checks below.
    VantleRect bounds{-1, -1, -1, -1};
    vantle_doc_get_export_bounds(doc.get(), &bounds);
    EXPECT_TRUE(bounds.w == 0 || bounds.h == 0) << bounds.x << ", " << bounds.y << " " << bounds.w << " x " << bounds.h;
    EXPECT_GE(bounds.w, 0);
    EXPECT_GE(bounds.h, 0);
    const Capture capture(100, 60);
    size_t length = 99;
    EXPECT_EQ(vantle_export_png_data(doc.get(), capture.pixels.data(), 100, 60, capture.stride, &length), nullptr)
        << "nothing to export, as the bounds say";
    EXPECT_EQ(length, 0u);
  }
}

TEST_F(VantleExport, CanvasGrowsToTheShapesButNeverPastTheLargestSide) {
  // Shapes far outside: the canvas takes them in with their stroke and its margin, however far, until a side would pass the
  // largest an export can make (32767); the room beyond the window is then shared between its two sides.
  const struct {
    const char* name;
    float width, height;
    float rect_x, rect_y;
    const char* crop;
    // Right and bottom edges add the box's 4, half the stroke and the margin: 3000 + 15 = 3015.
    // Past the limit, the spare room is halved and rounded down: (32767 - 100) / 2 gives 16333 on
    // the left, and (32767 - 20000) / 2 gives 6383 on the right, for a width of 26383. The half on
    // the other side stays unused.
    VantleRect expected;
  } cases[] = {
      {"far right of a small image", 100, 60, 3000, 20, "", {0, 0, 3015, 60}},
      {"far left of a small image", 100, 60, -3000, 20, "", {-3011, 0, 3111, 60}},
      {"far below a small image", 100, 60, 20, 5000, "", {0, 0, 100, 5015}},
      {"far right of a crop", 100, 60, 3000, 20, R"({"x": 10, "y": 5, "w": 60, "h": 40})", {10, 5, 3005, 40}},
      {"far above a tall image", 2000, 1500, 20, -9000, "", {0, -9011, 2000, 10511}},
      {"far left of a small image, past the limit", 100, 60, -90000, 20, "", {-16333, 0, 16433, 60}},
      {"far right of an image as wide as most of the limit", 20000, 40, 90000, 20, "", {0, 0, 26383, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc doc = make_doc(c.width, c.height);
    const std::string scene = rect_scene(c.rect_x, c.rect_y, 4, 4, "#00FF00FF", c.crop);
    ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), scene.c_str()));
    VantleRect bounds{};
    vantle_doc_get_export_bounds(doc.get(), &bounds);
    EXPECT_FLOAT_EQ(bounds.x, c.expected.x);
    EXPECT_FLOAT_EQ(bounds.y, c.expected.y);
    EXPECT_FLOAT_EQ(bounds.w, c.expected.w);
    EXPECT_FLOAT_EQ(bounds.h, c.expected.h);
  }
}

TEST_F(VantleExport, ImageWithAShapeFarBeyondTheLargestCanvasStillExports) {
  Doc doc = make_doc(20000, 40);
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), rect_scene(90000, 20, 4, 4, "#00FF00FF").c_str()));
  const Capture capture(20000, 40);
  const Image image = export_file(doc.get(), capture, "wide.png");
  EXPECT_EQ(image.width, 26383);
  EXPECT_EQ(image.height, 40);
  // The canvas grows only to the right, so the capture stays at offset 0 and its very last pixel
  // is found at its own coordinates.
  EXPECT_EQ(0, std::memcmp(image.at(19999, 39), &capture.pixels[(39 * 20000 + 19999) * 4], 4));
}

// --- Completions --------------------------------------------------------------------------------------

// The export that renders inside the call, or the deferred one: both take the same arguments.
using ExportFn = decltype(&vantle_export_to_file);

// Holds tasks in two queues until a test drains them, which makes the order of the steps visible.
// The capture is a member so that its pixels outlive the queued work of a deferred export.
class VantleExportCompletion : public QueuedDispatch {
 protected:
  std::string folder = temp_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  Capture capture{40, 30};

  // The completion record is passed by address, so it must stay alive until the queues have been
  // drained.
  void start(VantleDoc doc, const std::string& path, Completion& done, ExportFn run = vantle_export_to_file,
             float scale = 0.5f) {
    run(doc, capture.pixels.data(), capture.width, capture.height, capture.stride, path.c_str(), scale, 90, false,
        Completion::callback, &done);
  }
};

constexpr struct {
  const char* name;
  ExportFn run;
} kExportFns[] = {{"at once", vantle_export_to_file}, {"deferred", vantle_export_to_file_deferred}};

TEST_F(VantleExportCompletion, EncodesOnTheUtilityQueueAndCompletesOnceOnTheMainQueue) {
  Doc doc = make_doc(40, 30);
  Completion done;
  start(doc.get(), folder + "/out.webp", done);
  EXPECT_EQ(done.calls, 0);
  EXPECT_EQ(utility_queue().tasks.size(), 1u);
  EXPECT_EQ(main_queue().tasks.size(), 0u);
  // The document may go before the encoding runs.
  doc.reset();
  // Draining returns the number of tasks run. The encoding does not call back itself but queues
  // one task on the main queue, so the count of calls is still 0 after this.
  EXPECT_EQ(utility_queue().drain(), 1u);
  EXPECT_EQ(done.calls, 0);
  EXPECT_EQ(main_queue().drain(), 1u);
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.ok);
  // A second completion still waiting in a queue would run here.
  drain_all();
  EXPECT_EQ(done.calls, 1);
  // Half of the capture's 40 pixels, from the default scale of 0.5.
  EXPECT_EQ(decode(folder + "/out.webp").width, 20);
}

TEST_F(VantleExportCompletion, FailuresCompleteOnceWithFalseAndTheReason) {
  // A regular file standing where the path needs a folder; this is reported as a missing folder,
  // just like one that does not exist.
  const std::string blocker = folder + "/file";
  FILE* file = std::fopen(blocker.c_str(), "w");
  std::fclose(file);
  const struct {
    const char* name;
    std::string path;
    const char* scene;
    VantleWriteFailure failure;
  } cases[] = {
      {"write below a regular file", blocker + "/out.png", nullptr, VantleWriteFailureFolderMissing},
      {"write into a missing folder", folder + "/missing/out.png", nullptr, VantleWriteFailureFolderMissing},
      {"unknown extension", folder + "/out.txt", nullptr, VantleWriteFailureOther},
      {"crop wholly right of the image", folder + "/out.png",
       R"({"format_version": 1, "crop": {"x": 500, "y": 0, "w": 20, "h": 20}, "shapes": []})",
       VantleWriteFailureOther},
  };
  for (const auto& fn : kExportFns)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(fn.name) + ": " + c.name);
      Doc doc = make_doc(40, 30);
      if (c.scene) {
        ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), c.scene));
      }
      Completion done;
      // Set to true beforehand, so that the false expected below must come from the callback.
      done.ok = true;
      start(doc.get(), c.path, done, fn.run);
      // Even failures found early are not reported inside the call, so a caller has the same order
      // of events on success and failure.
      EXPECT_EQ(done.calls, 0);
      drain_all();
      EXPECT_EQ(done.calls, 1);
      EXPECT_FALSE(done.ok);
      EXPECT_EQ(done.failure, c.failure);
    }
}

// Simulates the full disk with a file size limit of 64 bytes, set in a child process because a
// lowered hard limit could not be raised again for the other tests.
TEST_F(VantleExportCompletion, AFullDiskIsSaidAsSuch) {
  const std::string path = folder + "/full.png";
  for (const auto& fn : kExportFns) {
    SCOPED_TRACE(fn.name);
    const pid_t child = fork();
    if (child == 0) {
      // By default the signal for passing the limit ends the process. Ignored, it lets the write
      // fail with an error that the export can report.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64, 64};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      Doc doc = make_doc(40, 30);
      Completion done;
      start(doc.get(), path, done, fn.run, 1.0f);
      drain_all();
      // Leaves without running the test framework's exit code in the child. Status 0 means the
      // expected failure, 1 another outcome and 2 that the limit could not be set.
      _exit(done.calls == 1 && !done.ok && done.failure == VantleWriteFailureDiskFull ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  // The same path without the limit succeeds, so the failure in the child came from the limit and
  // not from the folder or the name.
  Completion done;
  Doc doc = make_doc(40, 30);
  start(doc.get(), path, done, vantle_export_to_file, 1.0f);
  drain_all();
  EXPECT_TRUE(done.ok);
  EXPECT_EQ(done.failure, VantleWriteFailureNone);
}

// The deferred export's call only takes the scene: the canvas is mapped on the utility queue, drawn on the main
// queue and encoded on the utility queue, and what was asked for is written even if the document changes or goes
// before the draw.
TEST_F(VantleExportCompletion, DeferredExportDrawsOnTheMainQueueTheSceneOfTheCall) {
  // The box reaches out to the left, -6 - 11 = -17, so the canvas is 57 wide and the margin colour
  // takes part in the comparison.
  const std::string scene = rect_scene(-6, 4, 12, 8, "#00FF00FF");
  Doc reference = make_doc(40, 30);
  ASSERT_TRUE(vantle_doc_load_scene_json(reference.get(), scene.c_str()));
  vantle_doc_set_margin_fill(reference.get(), 0xFF0000FF);
  Completion written;
  start(reference.get(), folder + "/at-once.png", written, vantle_export_to_file, 1);
  drain_all();
  ASSERT_TRUE(written.ok);

  Doc doc = make_doc(40, 30);
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), scene.c_str()));
  vantle_doc_set_margin_fill(doc.get(), 0xFF0000FF);
  Completion done;
  const std::string path = folder + "/deferred.png";
  start(doc.get(), path, done, vantle_export_to_file_deferred, 1);
  EXPECT_EQ(utility_queue().tasks.size(), 1u);
  EXPECT_EQ(main_queue().tasks.size(), 0u);
  // Changes shapes and margin before any queued step has run, so a late read of the document would
  // give another picture than the reference.
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), rect_scene(20, 10, 30, 30, "#0000FFFF").c_str()));
  vantle_doc_set_margin_fill(doc.get(), 0);
  doc.reset();

  // Drained one queue at a time to prove the hand-over: the mapping leaves one main task, and the
  // drawing leaves one utility task with the completion still to come.
  EXPECT_EQ(utility_queue().drain(), 1u);
  EXPECT_EQ(main_queue().tasks.size(), 1u);
  EXPECT_EQ(utility_queue().tasks.size(), 0u);
  EXPECT_EQ(main_queue().drain(), 1u);
  EXPECT_EQ(utility_queue().tasks.size(), 1u);
  EXPECT_EQ(done.calls, 0);
  drain_all();
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.ok);
  VantleRect bounds{};
  // Read from the reference, since the exported document is already gone; both had the same scene
  // at the time of the call.
  vantle_doc_get_export_bounds(reference.get(), &bounds);
  ASSERT_GT(bounds.w, 40);
  const Image image = decode(path);
  EXPECT_EQ(image.width, int32_t(std::ceil(bounds.w)));
  EXPECT_EQ(image.pixels, decode(folder + "/at-once.png").pixels);
}

// An empty crop window fails while rendering inside the call, so the single main-queue task is the
// completion itself. The last check shows that no readable image was left at the path.
TEST_F(VantleExportCompletion, RenderFailureIsPostedToTheMainQueueWithoutEncoding) {
  Doc doc = make_doc(40, 30);
  ASSERT_TRUE(vantle_doc_load_scene_json(
      doc.get(), R"({"format_version": 1, "crop": {"x": 0, "y": 900, "w": 20, "h": 20}, "shapes": []})"));
  Completion done;
  const std::string path = folder + "/never.png";
  vantle_export_thumbnail(doc.get(), capture.pixels.data(), 40, 30, capture.stride, path.c_str(), 1,
                          Completion::callback, &done);
  EXPECT_EQ(utility_queue().tasks.size(), 0u);
  EXPECT_EQ(main_queue().tasks.size(), 1u);
  drain_all();
  EXPECT_EQ(done.calls, 1);
  EXPECT_FALSE(done.ok);
  EXPECT_EQ(vantle_image_decode_file(path.c_str(), nullptr, nullptr, nullptr), nullptr);
}

TEST_F(VantleExportCompletion, NullCompletionStillWritesTheFile) {
  Doc doc = make_doc(40, 30);
  const std::string path = folder + "/quiet.png";
  vantle_export_to_file(doc.get(), capture.pixels.data(), 40, 30, capture.stride, path.c_str(), 1, 100, true, nullptr,
                        nullptr);
  // The encoding is queued even when nobody waits for the result, so the file can be read only
  // after this.
  drain_all();
  EXPECT_EQ(decode(path).width, 40);
}

}  // namespace
}  // namespace vantle::bridge_test
