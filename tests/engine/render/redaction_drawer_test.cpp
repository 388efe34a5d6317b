// The redaction drawer on small canvases: the box style, clipping to the base image, the grey fill when a
// picture cannot be made, the same picture from the same seed, and the per-shape cache.
#include "annotation/render/redaction_drawer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "annotation/render/redaction_cache.h"
#include "tests/engine/render/redaction_test_support.h"
#include "tests/engine/render/screenshot_fixture.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::blur_of;
using testing::canvas_bytes;
using testing::FaultyRasters;
using testing::flat_image;
using testing::kWhite;
using testing::kWhitePixel;
using testing::make_screenshot;
using testing::near;
using testing::paint_base;
using testing::Pixel;
using testing::redaction_shape;
using testing::TestCanvas;

// The fill expected over the visible part of a secure redaction whose picture could not be made;
// the tests compare it with tolerance 0.
constexpr Pixel kFailureGrey{0x88, 0x88, 0x88, 255};
// The red, green and blue match the colour given in the rounded box test; the box tests that pass
// no colour expect it too.
constexpr Pixel kBoxBlue{20, 40, 200, 255};

// Every pixel of [x0, x1) × [y0, y1) is within tolerance of the colour.
bool area_is(const TestCanvas& canvas, int x0, int y0, int x1, int y1, const Pixel& colour, int tolerance) {
  // An empty range returns true without looking at a pixel, so callers must pass areas that hold
  // at least one.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!near(canvas.at(x, y), colour, tolerance)) return false;
    }
  }
  return true;
}

// The radii 6 and 1.5 are both 0.15 of the shorter side (40 and 10), even at strength 100.
// Strengths of 1, NaN and -5 all give 1, so a bad strength never yields a negative or NaN radius.
TEST(RedactionBox, RadiusFollowsSizeAndStrength) {
  struct Case {
    float w, h, strength, radius;
  } cases[] = {{100, 40, 16, 6}, {100, 40, 1, 1}, {10, 10, 100, 1.5f}, {100, 40, NAN, 1}, {100, 40, -5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " strength " << c.strength);
    EXPECT_FLOAT_EQ(redaction_box_radius(c.w, c.h, c.strength), c.radius);
  }
}

TEST(RedactionBox, OpaqueRoundedBoxInTheShapeColour) {
  // The colour's alpha is ignored: a box always hides. Radius 3 leaves the corner pixel nearly uncovered;
  // radius 1 covers most of it.
  struct Case {
    float strength;
    bool corner_covered;
  } cases[] = {{16, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    cairo_surface_t* image = flat_image(60, 40, kWhite);
    TestCanvas canvas(60, 40, kWhite);
    RedactionCache cache;
    // The shape's alpha is 60, yet the check below wants full opacity with no tolerance, so a box
    // that used the alpha would let white through and fail.
    draw_redaction(canvas.cr(), redaction_shape(10, 10, 40, 20, RedactionStyle::kBox, 7, c.strength, 1, {20, 40, 200, 60}),
                   {}, image, cache, system_redaction_rasters());
    // The box covers 10 to 50 by 10 to 30. The inset of 4 keeps the rounded corners out of the
    // exact comparison.
    EXPECT_TRUE(area_is(canvas, 14, 14, 46, 26, kBoxBlue, 0));
    // Red tells the coverage, as it runs from 255 on the white canvas to 20 in the box. Radius 1
    // covers about 0.79 of the corner pixel, giving roughly 255 - 0.79 · 235 = 70, below the limit
    // of 90; above 230 means that about a tenth at most is covered.
    const Pixel corner = canvas.at(10, 10);
    if (c.corner_covered) {
      EXPECT_LT(corner.r, 90) << corner;
    } else {
      EXPECT_GT(corner.r, 230) << corner;
    }
    EXPECT_EQ(cache.size(), 0u) << "the box style keeps nothing";
    cairo_surface_destroy(image);
  }
}

// The base image is never painted on the canvas, so green inside the region can only come from the
// secure redaction, which draws a flat area in its own colour.
TEST(RedactionDrawer, ClippedToTheBaseImage) {
  // The image is 40 × 30 (green) on a larger white canvas; the canvas outside the image stays as it was.
  constexpr std::int64_t kGreen = 0x40A060;
  const Pixel green{0x40, 0xA0, 0x60, 255};
  struct Case {
    const char* name;
    RedactionStyle style;
    Pixel inside;
  } cases[] = {{"box", RedactionStyle::kBox, kBoxBlue}, {"secure", RedactionStyle::kSecure, green}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_surface_t* image = flat_image(40, 30, kGreen);
    RedactionCache cache;
    {
      SCOPED_TRACE("partly outside");
      TestCanvas canvas(60, 50, kWhite);
      draw_redaction(canvas.cr(), redaction_shape(30, 20, 25, 25, c.style), {}, image, cache,
                     system_redaction_rasters());
      // The shape spans 30 to 55 by 20 to 45, so 30 to 40 by 20 to 30 lies on the image. Starting
      // at 33, 23 skips the box's rounded corner.
      EXPECT_TRUE(area_is(canvas, 33, 23, 40, 30, c.inside, 2));
      EXPECT_TRUE(area_is(canvas, 40, 20, 55, 45, kWhitePixel, 0)) << "right of the image";
      EXPECT_TRUE(area_is(canvas, 30, 30, 40, 45, kWhitePixel, 0)) << "below the image";
    }
    {
      SCOPED_TRACE("wholly outside");
      TestCanvas canvas(60, 50, kWhite);
      // The shape starts past both edges of the image but still lies on the canvas, so any drawing
      // that escaped the clip would be seen. It has id 2, so it does not share a cache entry with
      // the shape above.
      draw_redaction(canvas.cr(), redaction_shape(42, 32, 15, 15, c.style, 7, 16, 2), {}, image, cache,
                     system_redaction_rasters());
      EXPECT_TRUE(canvas.all_pixels(kWhitePixel, 0));
    }
    cairo_surface_destroy(image);
  }
}

// A box needs only its own colour, so with no image it is drawn unclipped. The secure style makes
// its picture from the image's pixels and has nothing to work from; it leaves no cache entry and
// does not fall back to the grey fill.
TEST(RedactionDrawer, WithoutBaseImageTheBoxDrawsWholeAndTheSecureStyleNothing) {
  RedactionCache cache;
  TestCanvas box(60, 50, kWhite);
  draw_redaction(box.cr(), redaction_shape(30, 20, 25, 25, RedactionStyle::kBox), {}, nullptr, cache,
                 system_redaction_rasters());
  EXPECT_TRUE(area_is(box, 33, 23, 52, 42, kBoxBlue, 0));

  TestCanvas secure(60, 50, kWhite);
  draw_redaction(secure.cr(), redaction_shape(30, 20, 25, 25, RedactionStyle::kSecure), {}, nullptr, cache,
                 system_redaction_rasters());
  EXPECT_TRUE(secure.all_pixels(kWhitePixel, 0));
  EXPECT_EQ(cache.size(), 0u);
}

// A shape without a usable rectangle is not a failed picture: the secure style must leave the
// canvas white here, not fill it grey. Each style gets its own cache and canvas, so neither can
// hide what the other drew.
TEST(RedactionDrawer, EmptyOrNotFiniteShapesDrawNothing) {
  cairo_surface_t* image = flat_image(40, 30, 0x202020);
  struct Case {
    const char* name;
    float x, y, w, h;
  } cases[] = {{"zero width", 5, 5, 0, 10}, {"negative height", 5, 5, 10, -4}, {"NaN x", NAN, 5, 10, 10},
               {"infinite width", 5, 5, INFINITY, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (RedactionStyle style : {RedactionStyle::kBox, RedactionStyle::kSecure}) {
      RedactionCache cache;
      TestCanvas canvas(40, 30, kWhite);
      draw_redaction(canvas.cr(), redaction_shape(c.x, c.y, c.w, c.h, style), {}, image, cache,
                     system_redaction_rasters());
      EXPECT_TRUE(canvas.all_pixels(kWhitePixel, 0));
    }
  }
  cairo_surface_destroy(image);
}

// The colour -1 asks for a transparent image. Having nothing to hide is not a failure either, so
// no grey appears.
TEST(RedactionSecure, TransparentAreaDrawsNothing) {
  cairo_surface_t* image = flat_image(40, 30, -1);
  RedactionCache cache;
  TestCanvas canvas(40, 30, kWhite);
  draw_redaction(canvas.cr(), redaction_shape(5, 5, 30, 20, RedactionStyle::kSecure), {}, image, cache,
                 system_redaction_rasters());
  EXPECT_TRUE(canvas.all_pixels(kWhitePixel, 0));
  cairo_surface_destroy(image);
}

TEST(RedactionSecure, FlatRegionIsDrawnInItsColour) {
  // One colour gives no lines, blocks or elements: the coarse texture of that one colour.
  cairo_surface_t* image = flat_image(60, 40, 0x3A6EA5);
  RedactionCache cache;
  TestCanvas canvas(60, 40, kWhite);
  draw_redaction(canvas.cr(), redaction_shape(5, 5, 50, 30, RedactionStyle::kSecure), {}, image, cache,
                 system_redaction_rasters());
  // The exact match runs right up to the region's edges, since this style has no rounded corners,
  // unlike the box.
  EXPECT_TRUE(area_is(canvas, 5, 5, 55, 35, Pixel{0x3A, 0x6E, 0xA5, 255}, 0));
  EXPECT_TRUE(area_is(canvas, 0, 0, 60, 5, kWhitePixel, 0));
  cairo_surface_destroy(image);
}

// The first surface requested is for reading the pixels and the second for the picture, so
// allowing 0 or 1 picks the step that fails. The 100 in the first case is ample, which leaves the
// read as the only failure.
TEST(RedactionSecure, FailuresFillTheVisiblePartWithOpaqueGrey) {
  // The screenshot's text must not show when any step fails: every pixel of the region is the grey.
  struct Case {
    const char* name;
    bool fail_read;
    int surfaces_allowed;
  } cases[] = {{"pixels cannot be read", true, 100},
               {"no surface for reading", false, 0},
               {"no surface for the picture", false, 1}};
  const auto shot = make_screenshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RedactionCache cache;
    FaultyRasters rasters(c.fail_read, c.surfaces_allowed);
    TestCanvas canvas(testing::kScreenshotWidth, testing::kScreenshotHeight, -1);
    // The screenshot is painted first, as in a real frame, so a region left unfilled would show
    // its text and fail the check.
    paint_base(canvas, shot.surface);
    // Reaches past the right edge: only the part on the image is filled.
    draw_redaction(canvas.cr(), redaction_shape(10, 50, 400, 90, RedactionStyle::kSecure), {}, shot.surface,
                   cache, rasters);
    // The shape reaches to x = 410, beyond the image, so the fill is expected from 10 to the
    // image's right edge.
    EXPECT_TRUE(area_is(canvas, 10, 50, testing::kScreenshotWidth, 140, kFailureGrey, 0));
    // This pixel lies left of the shape, so a fill that spread over the whole image would be
    // caught.
    EXPECT_FALSE(near(canvas.at(5, 60), kFailureGrey, 0));
  }
}

TEST(RedactionSecure, ShapeTooLargeForAPictureIsFilledGrey) {
  // Twenty million pixels wide over a 360-pixel image: no raster can hold its picture, so the part on the
  // image is filled grey rather than left showing.
  const auto shot = make_screenshot();
  RedactionCache cache;
  TestCanvas canvas(testing::kScreenshotWidth, testing::kScreenshotHeight, -1);
  paint_base(canvas, shot.surface);
  // The shape runs from -10,000,000 to 10,000,000, so it covers the full width of the image in
  // rows 50 to 139. The row 160 checked last is below it and must keep the screenshot.
  draw_redaction(canvas.cr(), redaction_shape(-1.0e7f, 50, 2.0e7f, 90, RedactionStyle::kSecure), {}, shot.surface,
                 cache, system_redaction_rasters());
  EXPECT_TRUE(area_is(canvas, 0, 50, testing::kScreenshotWidth, 140, kFailureGrey, 0));
  EXPECT_FALSE(near(canvas.at(20, 160), kFailureGrey, 0));
}

TEST(RedactionSecure, LaterReadFailureDoesNotShowTheOldPicture) {
  const auto shot = make_screenshot();
  RedactionCache cache;
  Shape shape = redaction_shape(10, 50, 300, 90, RedactionStyle::kSecure);
  TestCanvas first(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
  draw_redaction(first.cr(), shape, {}, shot.surface, cache, system_redaction_rasters());
  // If the first draw were already grey, the rest would prove nothing, so the test stops here
  // unless a real picture was drawn and cached.
  ASSERT_FALSE(area_is(first, 10, 50, 310, 140, kFailureGrey, 0));

  blur_of(shape).x += 4;  // a new pixel rectangle: the pixels are read again, and that fails
  FaultyRasters failing(true, 100);
  TestCanvas second(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
  draw_redaction(second.cr(), shape, {}, shot.surface, cache, failing);
  // The move by 4 shifts the expected area to 14 to 314. A stale picture drawn at the old or the
  // new place would leave pixels there that are not grey.
  EXPECT_TRUE(area_is(second, 14, 50, 314, 140, kFailureGrey, 0));
  // The entry may stay, but its picture must be emptied by the failure, so that no later frame can
  // draw the old one.
  ASSERT_NE(cache.find(1), nullptr);
  EXPECT_TRUE(cache.find(1)->image.pixels.empty());
}

// Draws one secure redaction over the screenshot with a fresh cache, as a new run of the program would.
std::vector<std::uint8_t> secure_picture(std::uint64_t seed, float strength = 16) {
  const auto shot = make_screenshot();
  RedactionCache cache;
  TestCanvas canvas(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
  // The base lies under every picture and is the same for each call, so a difference in the
  // returned bytes comes from the redaction alone.
  paint_base(canvas, shot.surface);
  draw_redaction(canvas.cr(), redaction_shape(8, 50, 330, 140, RedactionStyle::kSecure, seed, strength), {},
                 shot.surface, cache, system_redaction_rasters());
  return canvas_bytes(canvas);
}

// The second check is needed because a picture that ignored its seed would pass the first.
TEST(RedactionSecure, SameSeedAndPixelsGiveTheSameBytes) {
  EXPECT_EQ(secure_picture(42), secure_picture(42));
  EXPECT_NE(secure_picture(42), secure_picture(43));
}

TEST(RedactionSecure, SeedZeroTakesTheShapeId) {
  // Two shapes without a seed of their own still differ, and each keeps its look.
  const auto shot = make_screenshot();
  // Each call has a fresh cache, so equal bytes mean that the picture was built the same way
  // twice, not that it was kept. The seed passed is 0, and only the id varies.
  auto draw = [&](std::uint64_t id) {
    RedactionCache cache;
    TestCanvas canvas(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
    draw_redaction(canvas.cr(), redaction_shape(8, 50, 330, 140, RedactionStyle::kSecure, 0, 16, id), {},
                   shot.surface, cache, system_redaction_rasters());
    return canvas_bytes(canvas);
  };
  EXPECT_EQ(draw(3), draw(3));
  EXPECT_NE(draw(3), draw(4));
}

// Paints the cached picture magenta, so a later frame shows whether it drew the cache or rebuilt it.
void mark_cached_picture(RedactionCache& cache, std::uint64_t id) {
  RedactionCacheEntry* entry = cache.find(id);
  ASSERT_NE(entry, nullptr);
  ASSERT_FALSE(entry->image.pixels.empty());
  // Red and blue are both 0xFF, so the mark is magenta whichever of them comes first in memory,
  // and full alpha makes it hide what lies beneath.
  for (std::size_t i = 0; i < entry->image.pixels.size(); i += 4) {
    entry->image.pixels[i] = 0xFF;
    entry->image.pixels[i + 1] = 0x00;
    entry->image.pixels[i + 2] = 0xFF;
    entry->image.pixels[i + 3] = 0xFF;
  }
}

// Each case draws once, marks the cached picture, changes the shape and draws again with the same
// cache. Seed, strength and size must cause a rebuild, while a move that touches the same pixels
// must not, or dragging by fractions would repeat the whole analysis.
TEST(RedactionCache, UnchangedShapeDrawsTheCachedPicture) {
  const Pixel magenta{255, 0, 255, 255};
  const auto shot = make_screenshot();
  struct Case {
    const char* name;
    void (*change)(BlurShape&);
    bool rebuilt;
  } cases[] = {
      {"nothing changed", [](BlurShape&) {}, false},
      {"moved within its pixel rectangle", [](BlurShape& b) { b.x += 0.3f; }, false},
      {"new seed", [](BlurShape& b) { b.seed += 1; }, true},
      {"new strength", [](BlurShape& b) { b.strength = 10; }, true},
      {"new size", [](BlurShape& b) { b.h -= 12; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RedactionCache cache;
    // The left edge at 10.2 leaves room for the 0.3 move: from 10.2 to 310.2 or from 10.5 to
    // 310.5, the shape touches the same columns, 10 to 310.
    Shape shape = redaction_shape(10.2f, 50, 300, 90, RedactionStyle::kSecure);
    TestCanvas first(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
    draw_redaction(first.cr(), shape, {}, shot.surface, cache, system_redaction_rasters());
    mark_cached_picture(cache, 1);
    c.change(blur_of(shape));
    TestCanvas second(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
    draw_redaction(second.cr(), shape, {}, shot.surface, cache, system_redaction_rasters());
    // The pixel lies inside the shape in every case, even when the height drops from 90 to 78 and
    // the bottom to 128. Comparing with the negated flag catches both a stale picture and a
    // needless rebuild.
    EXPECT_EQ(near(second.at(100, 90), magenta, 0), !c.rebuilt) << second.at(100, 90);
  }
}

// Id, seed, strength and rectangle are the same in both draws; only the surface differs, so the
// cache has to tell base images apart.
TEST(RedactionCache, NewBaseImageIsAnalysedAgain) {
  RedactionCache cache;
  const Shape shape = redaction_shape(10, 50, 300, 90, RedactionStyle::kSecure);
  const auto shot = make_screenshot();
  TestCanvas first(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
  draw_redaction(first.cr(), shape, {}, shot.surface, cache, system_redaction_rasters());
  mark_cached_picture(cache, 1);

  // A new capture of other content: the cached picture must not be reused for it.
  cairo_surface_t* other = flat_image(testing::kScreenshotWidth, testing::kScreenshotHeight, 0x205020);
  TestCanvas second(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
  draw_redaction(second.cr(), shape, {}, other, cache, system_redaction_rasters());
  // The exact flat colour rules out the magenta mark as well as a picture made from the first
  // screenshot.
  EXPECT_TRUE(area_is(second, 10, 50, 310, 140, Pixel{0x20, 0x50, 0x20, 255}, 0));
  cairo_surface_destroy(other);
}

TEST(RedactionSecure, FitCheckBuildsThePictureAtFullSharpness) {
  const auto shot = make_screenshot();
  struct Case {
    bool fit_check;
    bool full_size;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fit_check);
    RedactionCache cache;
    // The flag is global, so it is set just for this draw and cleared before the fatal check
    // below; otherwise an early return would leave it on for the tests that follow.
    g_redaction_fit_check = c.fit_check;
    TestCanvas canvas(testing::kScreenshotWidth, testing::kScreenshotHeight, kWhite);
    // Strength 40 makes cells of 14 pixels, so the picture is normally drawn at under half size.
    draw_redaction(canvas.cr(), redaction_shape(10, 50, 300, 90, RedactionStyle::kSecure, 7, 40), {}, shot.surface,
                   cache, system_redaction_rasters());
    g_redaction_fit_check = false;
    const RedactionCacheEntry* entry = cache.find(1);
    ASSERT_NE(entry, nullptr);
    // Full sharpness means one picture pixel for each document pixel, so the 300 x 90 shape gets a
    // 300 x 90 picture and the scale below is exactly 1.
    EXPECT_EQ(entry->image.width == 300 && entry->image.height == 90, c.full_size)
        << entry->image.width << " x " << entry->image.height;
    EXPECT_EQ(entry->document_pixels_per_pixel == 1.0f, c.full_size) << entry->document_pixels_per_pixel;
  }
}

// A sweep keeps the entries drawn since the last sweep and starts the count anew. Both shapes
// survive the first one; before the second only shape 1 is drawn, so shape 2 goes.
TEST(RedactionCache, SweepDropsEntriesOfShapesNotDrawn) {
  RedactionCache cache;
  cairo_surface_t* image = flat_image(40, 30, 0x808080);
  TestCanvas canvas(40, 30, kWhite);
  draw_redaction(canvas.cr(), redaction_shape(0, 0, 20, 20, RedactionStyle::kSecure, 7, 16, 1), {}, image, cache,
                 system_redaction_rasters());
  draw_redaction(canvas.cr(), redaction_shape(20, 10, 20, 20, RedactionStyle::kSecure, 7, 16, 2), {}, image, cache,
                 system_redaction_rasters());
  cache.sweep_unused();
  EXPECT_EQ(cache.size(), 2u);
  // Nothing about shape 1 has changed, so this checks that drawing an unchanged shape also counts
  // as use; if only building a picture did, its entry would be dropped while still on screen.
  draw_redaction(canvas.cr(), redaction_shape(0, 0, 20, 20, RedactionStyle::kSecure, 7, 16, 1), {}, image, cache,
                 system_redaction_rasters());
  cache.sweep_unused();
  EXPECT_NE(cache.find(1), nullptr);
  EXPECT_EQ(cache.find(2), nullptr);
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace vantle::annotation
