// Glyph masks of text shapes: their margin and dilation, the ink hit test the editor asks, their
// life in the cache, and text too large for a mask.
#include "annotation/render/text_analysis_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "annotation/document/hit_test.h"
#include "annotation/render/adaptive_refresh.h"
#include "annotation/render/text_shaper.h"
#include "annotation/render/text_outline_cache.h"
#include "tests/engine/render/adaptive_scene.h"
#include "tests/engine/render/fresh_render_caches.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::clear_render_caches;
using testing::draw_over;
using testing::InkBounds;
using testing::kWhite;
using testing::kWhitePixel;
using testing::Pixel;
using testing::pixels_unlike;
using testing::TestCanvas;
using testing::text_box;
using testing::with_outline_mode;

// Checks cached glyph masks against pixels that the renderer really draws. drawn_ink and deep_ink
// draw a text in plain black on white and find where its ink lies, and the tests then ask
// text_ink_hit or hit_test at points taken from those pixels. text_analysis makes or returns the
// mask kept under a shape id, while find_text_analysis yields null when there is none, so the
// deletion test must draw frames to see entries come and go. The caches outlive a single scene, so
// loops that use an id again call clear_render_caches between their cases.
class TextAnalysisCache : public testing::FreshRenderCaches {};

TEST_F(TextAnalysisCache, MarginAndDilationFollowTheFontSize) {
  // Size 40 gives 17.2, which rounds up to 18, and the fixed 3 makes 21. Sizes 0 and -5 keep only
  // that 3.
  EXPECT_FLOAT_EQ(text_mask_margin(40), 21.0f);  // ceil(3.2 + 14) + 3
  EXPECT_EQ(text_mask_radius_x(40), 3);
  EXPECT_EQ(text_mask_radius_y(40), 1);
  EXPECT_FLOAT_EQ(text_mask_margin(0), 3.0f);
  EXPECT_FLOAT_EQ(text_mask_margin(-5), 3.0f) << "a negative size draws nothing and gets the bare margin";
}

TEST_F(TextAnalysisCache, MaskCoversTheTextWithItsMargin) {
  const TextShape text = text_box(0, 0, "Hello", 40);
  const TextAnalysis& analysis = text_analysis(7, text);
  ASSERT_FALSE(analysis.mask.empty());
  EXPECT_FLOAT_EQ(analysis.margin, 21.0f);
  EXPECT_EQ(analysis.mask.size(), size_t(analysis.width) * size_t(analysis.height));
  EXPECT_GT(analysis.width, 42 + 60) << "margin on both sides of five letters";
  EXPECT_EQ(analysis.mask[0], 0) << "the margin's corner is empty";
}

// Draws black "O" (and whatever else the text holds) and returns the ink box of its first line.
InkBounds drawn_ink(const TextShape& text, int width, int height) {
  Snapshot scene;
  scene.add_shape(text, {0, 0, 0, 255}, 0);
  // Mode 2 draws no outline and the shadow is off, so only the glyphs darken the canvas and the
  // box fits the letters themselves.
  scene.shapes.front().shadow = false;
  TestCanvas base(width, height, kWhite), canvas(width, height, kWhite);
  draw_over(canvas, base, scene, with_outline_mode(2));
  return pixels_unlike(canvas, kWhitePixel, 128);
}

TEST_F(TextAnalysisCache, InkHitsTheStrokeOfAnOButNotItsHole) {
  const TextShape text = text_box(10, 10, "O", 100);
  const InkBounds ink = drawn_ink(text, 160, 160);
  ASSERT_FALSE(ink.empty());
  // The centre of the box lies in the hole. From the left edge, 4.5 px inwards lands in the
  // stroke, while 4.5 px outwards is off the ink but still within reach of the dilation.
  const float cx = (ink.x0 + ink.x1) / 2.0f, cy = (ink.y0 + ink.y1) / 2.0f;
  struct Case {
    const char* name;
    float x, y;
    bool hit;
  } cases[] = {
      {"on the left stroke", ink.x0 + 4.5f, cy, true},
      {"on the top stroke", cx, ink.y0 + 3.5f, true},
      {"a few pixels beside the stroke, within the dilation", ink.x0 - 4.5f, cy, true},
      {"in the hole", cx, cy, false},
      {"well outside the glyph", ink.x1 + 30.0f, cy, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_ink_hit(1, text, c.x, c.y, nullptr), c.hit);
  }
}

TEST_F(TextAnalysisCache, AnswersTheEditorsHitTestOfTheScene) {
  Snapshot scene;
  const uint64_t id = scene.add_shape(text_box(10, 10, "O", 100), {0, 0, 0, 255}, 0);
  const InkBounds ink = drawn_ink(*scene.shapes.front().kind.as<TextShape>(), 160, 160);
  ASSERT_FALSE(ink.empty());
  TextCallbacks callbacks;
  // The real shaper and mask lookup are plugged in, so hit_test's answer depends on the glyph
  // mask: the stroke gives the shape's id, the hole gives 0, the value for no shape.
  callbacks.measure = measure_text_run;
  callbacks.ink_hit = text_ink_hit;
  const float cy = (ink.y0 + ink.y1) / 2.0f;
  EXPECT_EQ(hit_test(scene.shapes, callbacks, Point{ink.x0 + 4.5f, cy}, 10), id);
  EXPECT_EQ(hit_test(scene.shapes, callbacks, Point{(ink.x0 + ink.x1) / 2.0f, cy}, 10), 0u);
}

TEST_F(TextAnalysisCache, NoHitBetweenLines) {
  // An empty line between two "O"s: its band holds no ink.
  const TextShape text = text_box(10, 10, "O\n\nO", 40);
  const InkBounds ink = drawn_ink(text, 100, 200);
  ASSERT_FALSE(ink.empty());
  // The box spans both letters, so its middle falls in the empty second line. Both points share
  // stroke_x, so the height alone decides between hit and miss.
  const float middle_y = (ink.y0 + ink.y1) / 2.0f;
  const float stroke_x = ink.x0 + 2.5f;
  EXPECT_TRUE(text_ink_hit(1, text, stroke_x, ink.y0 + 15.0f, nullptr));
  EXPECT_FALSE(text_ink_hit(1, text, stroke_x, middle_y, nullptr));
}

TEST_F(TextAnalysisCache, MovingTheTextKeepsItsMaskAndMovesItsHits) {
  TextShape text = text_box(10, 10, "O", 60);
  const InkBounds ink = drawn_ink(text, 120, 120);
  ASSERT_FALSE(ink.empty());
  const float y = (ink.y0 + ink.y1) / 2.0f;
  // Copied, because text_analysis returns a reference into the cache and a later call for id 3 may
  // replace what it refers to.
  const std::vector<uint8_t> before = text_analysis(3, text).mask;
  EXPECT_TRUE(text_ink_hit(3, text, ink.x0 + 2.5f, y, nullptr));
  // The mask is kept relative to the text, so the move needs no new one. The stroke at ink.x0 +
  // 2.5 now lies at ink.x0 + 202.5, and the old place must miss.
  text.x += 200;
  EXPECT_FALSE(text_ink_hit(3, text, ink.x0 + 2.5f, y, nullptr));
  EXPECT_TRUE(text_ink_hit(3, text, ink.x0 + 202.5f, y, nullptr));
  EXPECT_EQ(text_analysis(3, text).mask, before);
  text.text = "OO";
  EXPECT_NE(text_analysis(3, text).mask, before) << "new content, new mask";
}

TEST_F(TextAnalysisCache, DeletedTextShapeLosesItsEntriesInTheNextFrame) {
  Snapshot scene;
  const uint64_t text_id = scene.add_shape(text_box(20, 20, "Gone", 30), {255, 255, 255, 255}, 0);
  const uint64_t kept_id = scene.add_shape(text_box(20, 60, "Kept", 30), {255, 255, 255, 255}, 0);
  TestCanvas base(200, 120, kWhite), canvas(200, 120, kWhite);
  draw_over(canvas, base, scene, with_outline_mode(0));
  ASSERT_NE(find_text_analysis(text_id), nullptr);
  ASSERT_TRUE(text_outline_analysis(text_id, nullptr));

  // Not drawn in "off" mode: the outline entry goes, the glyph mask stays with the shape.
  draw_over(canvas, base, scene, with_outline_mode(2));
  EXPECT_FALSE(text_outline_analysis(text_id, nullptr));
  EXPECT_NE(find_text_analysis(text_id), nullptr);

  scene.remove_shape(text_id);
  // The frame drawn after the removal is what drops the entries, so the checks must follow it. It
  // also shows that clearing up spares the other shape.
  draw_over(canvas, base, scene, with_outline_mode(0));
  EXPECT_EQ(find_text_analysis(text_id), nullptr);
  EXPECT_FALSE(text_outline_analysis(text_id, nullptr));
  EXPECT_NE(find_text_analysis(kept_id), nullptr);
  EXPECT_TRUE(text_outline_analysis(kept_id, nullptr));
}

TEST_F(TextAnalysisCache, HugeFontSizeDrawsWhatFitsAndStillHits) {
  struct Case {
    const char* name;
    float size;
  } cases[] = {{"past the mask limit", 40000}, {"far past every limit", 1e30f}, {"infinite", INFINITY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_render_caches();
    // A full block covers its whole line box, so the canvas lies inside its ink.
    Snapshot scene;
    const uint64_t id = scene.add_shape(text_box(-500, -500, "\u2588", c.size), {0, 0, 200, 255}, 0);
    TestCanvas base(120, 120, kWhite), canvas(120, 120, kWhite);
    draw_over(canvas, base, scene, with_outline_mode(0));
    EXPECT_TRUE(testing::near(canvas.at(60, 60), {0, 0, 200, 255}, 2)) << canvas.at(60, 60);
    const TextShape& text = *scene.shapes.front().kind.as<TextShape>();
    EXPECT_TRUE(text_analysis(id, text).mask.empty()) << "refused, not allocated";
    EXPECT_TRUE(text_ink_hit(id, text, 60, 60, nullptr)) << "the character's box answers instead";
    EXPECT_FALSE(adaptive_refresh_pending());
  }
}

// A point deep inside the ink of black text drawn at its own size on white: every pixel of the 5 × 5
// square around it is dark. Nothing when the text has no such point.
std::optional<Point> deep_ink(const TextShape& text, int width, int height) {
  Snapshot scene;
  scene.add_shape(text, {0, 0, 0, 255}, 0);
  scene.shapes.front().shadow = false;
  TestCanvas base(width, height, kWhite), canvas(width, height, kWhite);
  draw_over(canvas, base, scene, with_outline_mode(2));
  // Starting at 2 and stopping 2 short of the edge keeps the 5 × 5 square on the canvas, since
  // at() does no bounds check. Rows are scanned from the top, so in "Sunny" the point found lies
  // in the tall S.
  for (int y = 2; y + 2 < height; ++y) {
    for (int x = 2; x + 2 < width; ++x) {
      bool dark = true;
      for (int dy = -2; dy <= 2 && dark; ++dy) {
        for (int dx = -2; dx <= 2 && dark; ++dx) dark = canvas.at(x + dx, y + dy).r < 60;
      }
      if (dark) return Point{x + 0.5f, y + 0.5f};
    }
  }
  return std::nullopt;
}

TEST_F(TextAnalysisCache, MaskScaleIsOneWithinTheCellBudgetAndTheSmallestThatFitsBeyond) {
  struct Case {
    const char* name;
    double width, height;
    int32_t scale;
  } cases[] = {
      {"ordinary box", 400, 200, 1},
      {"exactly the budget", 1024, 512, 1},
      {"just past it", 1025, 512, 2},
      {"a 3010 px line", 12000, 6100, 12},
      {"the largest raster", 32767, 32767, 46},
      {"past the raster limit counts as the limit", 1e9, 1e9, 46},
      {"not a number", NAN, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t scale = text_mask_scale(c.width, c.height);
    EXPECT_EQ(scale, c.scale);
    // At scale 12 a 12000 × 6100 box takes 1000 × 509 = 509000 cells, within the 524288 allowed;
    // at 11 it would take 1091 × 555 = 605505. Scale 1 is left out, as scale - 1 would be a
    // division by zero.
    if (scale > 1 && std::isfinite(c.width)) {
      // Sides are cut to 32767 first, which is why 1e9 expects the same scale: 713 × 713 = 508369
      // cells fit at 46, while 729 × 729 = 531441 at 45 do not.
      const double w = std::min(c.width, 32767.0), h = std::min(c.height, 32767.0);
      EXPECT_LE(std::ceil(w / scale) * std::ceil(h / scale), double(kMaxTextMaskCells));
      EXPECT_GT(std::ceil(w / (scale - 1)) * std::ceil(h / (scale - 1)), double(kMaxTextMaskCells));
    }
  }
}

// A resized text box or a stored scene can hold text thousands of pixels tall: its mask is made at a
// coarser scale, within the cell budget, and still hits the ink and misses the empty margin.
TEST_F(TextAnalysisCache, HugeTextKeepsItsMaskWithinBudgetAndHitsItsInk) {
  const TextShape small = text_box(0, 0, "Sunny", 100);
  const std::optional<Point> ink = deep_ink(small, 360, 140);
  ASSERT_TRUE(ink);
  for (const float size : {3010.0f, 8000.0f}) {
    SCOPED_TRACE(size);
    clear_render_caches();
    const TextShape text = text_box(340, 50, "Sunny", size);
    const TextAnalysis& analysis = text_analysis(1, text);
    ASSERT_FALSE(analysis.mask.empty());
    EXPECT_GT(analysis.scale, 1);
    EXPECT_LE(analysis.mask.size(), size_t(kMaxTextMaskCells)) << "1 byte a cell: the mask's memory bound";
    EXPECT_EQ(analysis.mask.size(), size_t(analysis.width) * size_t(analysis.height));
    // Unhinted outlines scale with the size, so the small text's stem lies at the same place, scaled.
    const float k = size / 100;
    struct Case {
      const char* name;
      float x, y;
      bool hit;
    } cases[] = {
        {"deep in the first letter's stroke", 340 + ink->x * k, 50 + ink->y * k, true},
        {"left margin, beyond the dilation", 340 - 0.25f * size, 50 + 0.6f * size, false},
        {"top of the line box, above the letters", 340 + ink->x * k, 50 + 0.04f * size, false},
        {"past the mask", 340 - 0.6f * size, 50, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(text_ink_hit(1, text, c.x, c.y, nullptr), c.hit);
    }
  }
}

}  // namespace
}  // namespace vantle::annotation
