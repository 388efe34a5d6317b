// Text shapes on small canvases over plain base images: the outline modes, the outline's colour and
// width over dark and light backgrounds, and the edit overlay (selection, composing text, caret).
#include "annotation/render/text_drawer.h"

#include <gtest/gtest.h>

#include <string>

#include "annotation/render/text_analysis_cache.h"
#include "annotation/render/text_outline_cache.h"
#include "annotation/render/text_shaper.h"
#include "tests/engine/render/adaptive_scene.h"
#include "tests/engine/render/fresh_render_caches.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::clear_render_caches;
using testing::darkest_channel;
using testing::draw_over;
using testing::kWhite;
using testing::kWhitePixel;
using testing::near;
using testing::Pixel;
using testing::pixels_unlike;
using testing::TestCanvas;
using testing::text_box;
using testing::with_outline_mode;

// Draws text shapes through the renderer and judges them by the pixels that result, or asks
// text_outline_params for the outline's numbers without drawing. one_text builds a scene of a
// single shape, draw_over paints it over a base canvas, and pixels_unlike finds the box of what
// stands out; editing adds an edit of that shape, which reaches the renderer through a pointer in
// RenderOptions. Outline mode 0 is adaptive, 1 always and 2 off. Tests that measure glyphs, carets
// or tints mostly use mode 2 with the shadow off, so that nothing else darkens the page.
constexpr int64_t kBlack = 0x000000;
constexpr Pixel kBlackPixel{0, 0, 0, 255};
constexpr RgbaColor kWhiteText{255, 255, 255, 255};
constexpr RgbaColor kBlackText{0, 0, 0, 255};

class TextDrawing : public testing::FreshRenderCaches {};

Snapshot one_text(const TextShape& text, RgbaColor color, bool shadow = true) {
  Snapshot snapshot;
  const uint64_t id = snapshot.add_shape(text, color, 0);
  snapshot.find_shape(id)->shadow = shadow;
  return snapshot;
}

// An edit of the scene's first shape holding the units, caret and selection at the start.
TextEditOverlay editing(const Snapshot& scene, const std::u16string& units) {
  TextEditOverlay edit;
  edit.shape_id = scene.shapes.front().id;
  edit.text = units.data();
  // Lengths and positions in an edit count UTF-16 units, so a line feed counts as one.
  edit.length = units.size();
  return edit;
}
// The edit points into the units, so they must outlive it.
TextEditOverlay editing(const Snapshot& scene, std::u16string&& units) = delete;

TEST_F(TextDrawing, WhiteTextOnWhiteGainsADarkOutlineOnlyInAdaptiveMode) {
  const Snapshot scene = one_text(text_box(20, 20, "HIH", 40), kWhiteText, false);
  TestCanvas base(200, 90, kWhite);
  TestCanvas adaptive(200, 90, kWhite), off(200, 90, kWhite);
  draw_over(adaptive, base, scene, with_outline_mode(0));
  draw_over(off, base, scene, with_outline_mode(2));
  // The outline over white is mid grey (128) at full alpha; antialiasing only lightens its edge.
  EXPECT_LE(darkest_channel(adaptive), 135);
  EXPECT_TRUE(off.all_pixels(kWhitePixel, 0)) << "off: white text stays invisible on white";
}

TEST_F(TextDrawing, OutlineOverBlackAndWhiteFollowsTheAdaptiveFormulas) {
  struct Case {
    const char* name;
    RgbaColor text;
    int64_t background;
    float width;
    uint32_t color;
    uint8_t outline_first;
  } cases[] = {
      // Nothing alike beneath and a dark page: the full outline of light text, in black.
      {"white text over black", kWhiteText, kBlack, 2.0f, 0xFF000000, 0},
      // Its own colour beneath: the wider outline, grey at half the text's brightness.
      {"white text over white", kWhiteText, kWhite, 2.25f, 0xFF808080, 0},
      // Dark text always outlines in white, when it is needed at all.
      {"black text over black", kBlackText, kBlack, 2.25f, 0xFFFFFFFF, 1},
      {"black text over white", kBlackText, kWhite, 0.0f, 0x00FFFFFF, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene is built anew for each case, so an analysis kept from the last background must not
    // answer for this one.
    clear_render_caches();
    TestCanvas base(240, 100, c.background);
    Snapshot scene = one_text(text_box(30, 20, "Legible", 30), c.text);
    const Shape& shape = scene.shapes.front();
    // No frame has been drawn since the caches were cleared, so this call has to measure the base
    // image itself and return the final values at once.
    const TextOutlineParams params = text_outline_params(shape, *shape.kind.as<TextShape>(), base.surface(), 0, 0, 0);
    // Width 0 is how "no outline needed" shows. Black over white then carries 0x00FFFFFF, the
    // usual white of dark text with its alpha at 0.
    EXPECT_FLOAT_EQ(params.outline_width, c.width);
    EXPECT_EQ(params.outline_color, c.color);
    EXPECT_EQ(params.outline_first, c.outline_first);
    EXPECT_FLOAT_EQ(params.glow_sigma, 0.0f) << "a flat background needs no glow";
    EXPECT_EQ(params.shadow_color, 0x28000000u) << "the light shadow: black at alpha 40";
    EXPECT_FLOAT_EQ(params.shadow_dx, 1.0f);
    EXPECT_FLOAT_EQ(params.shadow_dy, 2.0f);
    EXPECT_FLOAT_EQ(params.shadow_sigma, 4.0f);
  }
}

TEST_F(TextDrawing, BlackTextOverBlackShowsItsWhiteOutline) {
  const Snapshot scene = one_text(text_box(20, 20, "HIH", 40), kBlackText, false);
  TestCanvas base(200, 90, kBlack), canvas(200, 90, kBlack);
  draw_over(canvas, base, scene, with_outline_mode(0));
  // A tolerance of 200 from black leaves only near-white pixels, so a faint grey edge would not
  // count as the outline.
  const testing::InkBounds ink = pixels_unlike(canvas, kBlackPixel, 200);
  ASSERT_FALSE(ink.empty()) << "near-white outline pixels";
  // The outline is 2.25 wide and the text box starts at 20, so it reaches to 17.75 at most and no
  // outline pixel lies before 17.
  EXPECT_GE(ink.x0, 17);
  EXPECT_GE(ink.y0, 17);
}

TEST_F(TextDrawing, AlwaysModeOutlinesWhateverLiesBeneath) {
  struct Case {
    const char* name;
    int64_t background;
    bool with_base;
  } cases[] = {{"over white", kWhite, true}, {"over black", kBlack, true}, {"without a base image", kWhite, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_render_caches();
    TestCanvas base(200, 90, c.background);
    const Snapshot scene = one_text(text_box(20, 20, "HIH", 40), kWhiteText);
    const Shape& shape = scene.shapes.front();
    const TextOutlineParams params =
        text_outline_params(shape, *shape.kind.as<TextShape>(), c.with_base ? base.surface() : nullptr, 1, 0, 0);
    // The same fixed values must come back with a white base, a black one and none, which shows
    // that the result in this mode does not depend on the page.
    const TextOutlineParams always = always_text_outline();
    EXPECT_FLOAT_EQ(params.outline_width, always.outline_width);
    EXPECT_EQ(params.outline_color, always.outline_color);
    EXPECT_FLOAT_EQ(params.glow_sigma, always.glow_sigma);
    EXPECT_EQ(params.shadow_color, always.shadow_color);
  }
  // Drawn: white text over white shows its black outline.
  TestCanvas base(200, 90, kWhite), canvas(200, 90, kWhite);
  draw_over(canvas, base, one_text(text_box(20, 20, "HIH", 40), kWhiteText), with_outline_mode(1));
  EXPECT_LE(darkest_channel(canvas), 40);
}

TEST_F(TextDrawing, GlowAndShadowScaleWithTheCanvas) {
  // Always mode: glow sigma 3, shadow offset (2, 3) with sigma 12 at alpha 200, all in document
  // pixels, so a canvas drawn at twice the size shows the same picture at twice the size.
  const Snapshot scene = one_text(text_box(20, 10, "HIH", 30), kWhiteText);
  TestCanvas small(140, 80, kWhite), large(280, 160, kWhite);
  SceneRenderer::draw(scene, with_outline_mode(1), small.cr(), nullptr);
  // The scale sits on the cairo context alone, and the scene is the same for both canvases. A blur
  // that ignored it would give the large canvas a shadow of half the size once averaged down.
  cairo_scale(large.cr(), 2, 2);
  SceneRenderer::draw(scene, with_outline_mode(1), large.cr(), nullptr);
  const testing::InkBounds ink = pixels_unlike(small, kWhitePixel, 100);
  ASSERT_FALSE(ink.empty());
  const int below = std::min(small.height() - 1, ink.y1 + 8);
  EXPECT_LT(small.at((ink.x0 + ink.x1) / 2, below).r, 248) << "the shadow reaches below the text";
  // Below the glyphs only the shadow's tail lies: compared with the large canvas averaged down.
  double difference = 0;
  int count = 0;
  for (int y = ink.y1 + 2; y < std::min(small.height(), ink.y1 + 24); ++y) {
    for (int x = ink.x0; x <= ink.x1; ++x) {
      int large_red = 0;
      // k runs through a 2 × 2 block: k % 2 steps across and k / 2 steps down. Small pixel (10,
      // 50) is compared with the mean of large pixels (20..21, 100..101).
      for (int k = 0; k < 4; ++k) large_red += large.at(2 * x + k % 2, 2 * y + k / 2).r;
      difference += std::abs(small.at(x, y).r - large_red / 4.0);
      ++count;
    }
  }
  ASSERT_GT(count, 0);
  EXPECT_LT(difference / count, 1.5) << "mean difference per pixel";
}

TEST_F(TextDrawing, ShadowFlagOffDropsOnlyTheShadow) {
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    TestCanvas base(200, 90, kWhite);
    const Snapshot scene = one_text(text_box(20, 20, "HIH", 40), kWhiteText, false);
    const Shape& shape = scene.shapes.front();
    const TextOutlineParams params = text_outline_params(shape, *shape.kind.as<TextShape>(), base.surface(), mode, 0, 0);
    EXPECT_EQ(params.shadow_color, 0u);
    // Mode 2 has no outline to keep. In mode 0 white text over white needs one, so a width of 0
    // would mean the shadow flag had switched off too much.
    if (mode != 2) {
      EXPECT_GT(params.outline_width, 0.0f);
    }
  }
}

// The x of the caret after the whole text, as the layout puts it.
float advance_of(const std::u16string& units, float font_size) {
  // caret_x holds one x per boundary between units, from before the first to after the last, so
  // back() is the end of the text.
  return shape_text(units.data(), units.size(), nullptr, font_size).caret_x.back();
}

TEST_F(TextDrawing, CaretStaysVisibleWithOutlinesOff) {
  const std::u16string units = u"HIH";
  // The shadow flag is on here, yet the hidden canvas must stay pure white, so mode 2 leaves out
  // the shadow as well as the outline. Any ink in the shown canvas is then the caret's.
  const Snapshot scene = one_text(text_box(20, 20, "HIH", 40), kWhiteText);
  TextEditOverlay edit = editing(scene, units);
  edit.caret = units.size();
  RenderOptions options = with_outline_mode(2);
  // The options keep a pointer to edit, so the later changes to caret_visible reach the next draw
  // without setting it again, and edit must outlive both draws.
  options.text_edit = &edit;
  TestCanvas base(220, 90, kWhite);
  const int caret_x = static_cast<int>(20 + advance_of(units, 40));

  edit.caret_visible = false;
  TestCanvas hidden(220, 90, kWhite);
  draw_over(hidden, base, scene, options);
  EXPECT_TRUE(hidden.all_pixels(kWhitePixel, 0)) << "blink phase off: nothing but white text on white";

  edit.caret_visible = true;
  TestCanvas shown(220, 90, kWhite);
  draw_over(shown, base, scene, options);
  const testing::InkBounds ink = pixels_unlike(shown, kWhitePixel, 60);
  ASSERT_FALSE(ink.empty()) << "the caret's dark outline";
  EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, caret_x, 3.0);
  EXPECT_LE(ink.x1 - ink.x0, 12) << "only the caret, not the text, is outlined";
}

TEST_F(TextDrawing, EmptyEditShowsOnlyTheCaretAtTheBoxStart) {
  const Snapshot scene = one_text(text_box(30, 20, "", 30), kBlackText, false);
  TextEditOverlay edit;
  edit.shape_id = scene.shapes.front().id;
  edit.caret_visible = true;  // no text at all: a null text of length 0
  RenderOptions options = with_outline_mode(2);
  options.text_edit = &edit;
  TestCanvas base(120, 80, kWhite), canvas(120, 80, kWhite);
  draw_over(canvas, base, scene, options);
  const testing::InkBounds ink = pixels_unlike(canvas, kWhitePixel, 128);
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 30, 2.0);
  // The box starts at y 20, and one pixel above is left for the caret's soft edge.
  EXPECT_GE(ink.y0, 19);
  EXPECT_GT(ink.y1 - ink.y0, 25) << "a line high";
}

TEST_F(TextDrawing, SelectionAcrossTwoLinesTintsTheEndOfOneAndTheStartOfTheNext) {
  const std::u16string units = u"ab\ncd";
  const Snapshot scene = one_text(text_box(10, 10, "ab\ncd", 40), kBlackText, false);
  TextEditOverlay edit = editing(scene, units);
  // The units are a 0, b 1, line feed 2, c 3 and d 4, so location 1 with length 3 covers 1 to 3.
  edit.sel_location = 1;  // "b", the line feed and "c"
  edit.sel_length = 3;
  RenderOptions options = with_outline_mode(2);
  options.text_edit = &edit;
  TestCanvas base(160, 120, kWhite), canvas(160, 120, kWhite);
  draw_over(canvas, base, scene, options);

  // Each line is shaped by itself, so caret_x starts again at the line's left edge, as it does on
  // the canvas.
  const ShapedText first = shape_text(u"ab", 2, nullptr, 40);
  const ShapedText second = shape_text(u"cd", 2, nullptr, 40);
  const float line_height = first.ascent + first.descent;
  // Just below each line's top lies no glyph ink, only tint or page.
  const int top0 = static_cast<int>(10 + 2), top1 = static_cast<int>(10 + line_height + 2);
  // The middle of unit i lies halfway between its two caret positions, so the sample stays clear
  // of the selection's edges. For b that is 10 + (caret_x[1] + caret_x[2]) / 2.
  auto middle = [](const ShapedText& s, int i) { return static_cast<int>(10 + (s.caret_x[i] + s.caret_x[i + 1]) / 2); };
  const Pixel tinted = canvas.at(middle(first, 1), top0);
  // The tint is bluish over white, so blue stays high while red falls; the untinted page has both
  // at 255.
  EXPECT_GT(tinted.b, tinted.r + 100) << "b is selected: " << tinted;
  EXPECT_TRUE(near(canvas.at(middle(first, 0), top0), kWhitePixel, 0)) << "a is not";
  const Pixel tinted2 = canvas.at(middle(second, 0), top1);
  EXPECT_GT(tinted2.b, tinted2.r + 100) << "c is selected: " << tinted2;
  EXPECT_TRUE(near(canvas.at(middle(second, 1), top1), kWhitePixel, 0)) << "d is not";
}

TEST_F(TextDrawing, MarkedTextIsUnderlinedInTheTextColour) {
  const std::u16string units = u"ab";
  const Snapshot scene = one_text(text_box(10, 10, "ab", 40), {200, 0, 0, 255}, false);
  TextEditOverlay edit = editing(scene, units);
  RenderOptions options = with_outline_mode(2);
  options.text_edit = &edit;
  const ShapedText shaped = shape_text(u"ab", 2, nullptr, 40);
  // The baseline is at 10 + ascent. Neither a nor b reaches 3 px below it, so on this row only the
  // underline can colour a pixel.
  const int underline_y = static_cast<int>(10 + shaped.ascent + 3);
  const int under_b = static_cast<int>(10 + (shaped.caret_x[1] + shaped.caret_x[2]) / 2);
  const int under_a = static_cast<int>(10 + (shaped.caret_x[0] + shaped.caret_x[1]) / 2);
  TestCanvas base(120, 80, kWhite);

  TestCanvas plain(120, 80, kWhite);
  draw_over(plain, base, scene, options);
  EXPECT_TRUE(near(plain.at(under_b, underline_y), kWhitePixel, 0)) << "no marked text, no underline";

  // Marks unit 1, the b, alone. Until here the marked length kept its default, which means no
  // composing text.
  edit.marked_location = 1;
  edit.marked_length = 1;
  TestCanvas marked(120, 80, kWhite);
  draw_over(marked, base, scene, options);
  EXPECT_TRUE(near(marked.at(under_b, underline_y), {200, 0, 0, 255}, 2)) << marked.at(under_b, underline_y);
  EXPECT_TRUE(near(marked.at(under_a, underline_y), kWhitePixel, 0)) << "only the marked unit";
}

TEST_F(TextDrawing, EditedShapeShowsTheEditTextNotTheStoredOne) {
  const std::u16string typed = u"HHHHHH";
  const Snapshot scene = one_text(text_box(10, 10, "H", 30), kBlackText, false);
  TextEditOverlay edit = editing(scene, typed);
  RenderOptions options = with_outline_mode(2);
  TestCanvas base(200, 60, kWhite), stored(200, 60, kWhite), edited(200, 60, kWhite);
  draw_over(stored, base, scene, options);
  options.text_edit = &edit;
  draw_over(edited, base, scene, options);
  // An H is narrower than its 30 px size, so one starting at 10 ends before 40, while six reach
  // past 100.
  EXPECT_LT(pixels_unlike(stored, kWhitePixel, 128).x1, 40);
  EXPECT_GT(pixels_unlike(edited, kWhitePixel, 128).x1, 100);
}

TEST_F(TextDrawing, DebugViewTintsTheCachedGlyphMask) {
  const Snapshot scene = one_text(text_box(20, 20, "HIH", 30), kBlackText, false);
  TestCanvas base(160, 80, kWhite);
  RenderOptions options = with_outline_mode(0);
  options.show_text_masks = 1;
  TestCanvas first(160, 80, kWhite), second(160, 80, kWhite);
  // The mask is made while the first frame draws the text, so the tint shows from the next one.
  draw_over(first, base, scene, options);
  draw_over(second, base, scene, options);
  // Measured in the first frame, where no tint can widen the box beyond the glyph itself.
  const testing::InkBounds plain = pixels_unlike(first, kWhitePixel, 128);
  ASSERT_FALSE(plain.empty());
  // Just beside the first stem, inside the dilation: cyan over white, the glyphs left dark.
  const Pixel tint = second.at(plain.x0 - 1, (plain.y0 + plain.y1) / 2);
  EXPECT_LT(tint.r, 150) << tint;
  EXPECT_GT(tint.g, 200) << tint;
  EXPECT_GT(tint.b, 200) << tint;
  EXPECT_TRUE(near(second.at(5, 5), kWhitePixel, 0)) << "outside the mask";
}

TEST_F(TextDrawing, DebugTintOfACoarseMaskLiesWhereItsHitsAre) {
  // Part of a huge "H": its left stem, the dilation beside it, and empty box to the right.
  const Snapshot scene = one_text(text_box(-300, -400, "H", 2000), kBlackText, false);
  const uint64_t id = scene.shapes.front().id;
  const TextShape& text = *scene.shapes.front().kind.as<TextShape>();
  RenderOptions options = with_outline_mode(2);
  options.show_text_masks = 1;
  // With outlines off nothing else asks for the mask, so the hit test makes it.
  ASSERT_GT(text_analysis(id, text).scale, 1) << "a coarse mask";
  TestCanvas base(400, 120, kWhite), second(400, 120, kWhite);
  draw_over(second, base, scene, options);
  int hits = 0, misses = 0;
  for (int y = 3; y < 120; y += 7) {
    for (int x = 3; x < 400; x += 7) {
      const bool hit = text_ink_hit(id, text, x + 0.5f, y + 0.5f, nullptr);
      const Pixel pixel = second.at(x, y);
      if (hit) {
        ++hits;
        EXPECT_FALSE(near(pixel, kWhitePixel, 20)) << x << ", " << y << " hits but is not tinted";
      } else if (near(pixel, kWhitePixel, 0)) {
        ++misses;
      } else {
        // A miss may carry a faint tint of up to 30 per channel, as next to the mask's edge, while
        // a hit must differ from white by more than 20.
        EXPECT_TRUE(near(pixel, kWhitePixel, 30)) << x << ", " << y << " misses but is strongly tinted";
      }
    }
  }
  // Without both kinds of point the loop could pass while testing only one side.
  EXPECT_GT(hits, 20);
  EXPECT_GT(misses, 20);
}

TEST_F(TextDrawing, AlignmentMovesLinesWithinTheBox) {
  struct Case {
    const char* name;
    TextAlignment align;
  } cases[] = {{"left", TextAlignment::kLeft}, {"center", TextAlignment::kCenter}, {"right", TextAlignment::kRight}};
  // Starts below any ink position so that the first case passes. The cases must stay in the order
  // left, center, right, since each line has to begin further right than the one before.
  double previous_left = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextShape text = text_box(10, 10, "HH", 30);
    // A box of 160 is far wider than "HH", which gives the line room to move. Its right edge is 10
    // + 160 = 170, and the 6 px allowed there cover the blank space beside the last H.
    text.box_w = 160;
    text.sized = true;
    text.align = c.align;
    TestCanvas base(200, 60, kWhite), canvas(200, 60, kWhite);
    draw_over(canvas, base, one_text(text, kBlackText, false), with_outline_mode(2));
    const testing::InkBounds ink = pixels_unlike(canvas, kWhitePixel, 128);
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.x0, previous_left);
    previous_left = ink.x0;
    if (c.align == TextAlignment::kRight) {
      EXPECT_NEAR(ink.x1, 170, 6);
    }
  }
}

}  // namespace
}  // namespace vantle::annotation
