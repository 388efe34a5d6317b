// Shaping text into glyph runs and caret positions, and the measure callback layout uses.
#include "annotation/render/text_shaper.h"

#include "annotation/render/font_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vantle::annotation {
namespace {

// Shapes short strings and checks the glyph runs, caret offsets and font metrics, then checks that
// the measure callback and the layout built on it report the same numbers. A shaped text has one
// caret per UTF-16 unit plus a last one at its end, while its glyphs are split into runs by
// typeface. Many checks compare two shapings with each other, so they hold for whichever font is
// primary. Others need certain fonts installed: a CJK family, Noto Color Emoji, and a face for
// Arial whose i is 455/2048 em wide.
ShapedText shape(const std::u16string& text, const char* family = nullptr, float size = 20) {
  return shape_text(text.data(), text.size(), family, size);
}

// Adds up the glyphs of all runs, since fallback faces split one text into several. The sum can be
// smaller than the number of UTF-16 units: a surrogate pair gives two units but one glyph.
size_t glyph_count(const ShapedText& shaped) {
  size_t count = 0;
  for (const GlyphRun& run : shaped.runs) count += run.glyphs.size();
  return count;
}

// With no runs to take metrics from, ascent and descent must come from the font itself, so an
// empty text still has a line height and a place for the caret.
TEST(TextShaper, EmptyRunHasOneCaretAndTheFontsMetrics) {
  const ShapedText shaped = shape(u"");
  ASSERT_EQ(shaped.caret_x.size(), 1u);
  EXPECT_EQ(shaped.caret_x[0], 0);
  EXPECT_TRUE(shaped.runs.empty());
  EXPECT_GT(shaped.ascent, 0);
  EXPECT_GT(shaped.descent, 0);
}

TEST(TextShaper, LatinTextIsOneRunWithRisingCarets) {
  const ShapedText shaped = shape(u"Hello");
  ASSERT_EQ(shaped.runs.size(), 1u);
  EXPECT_EQ(shaped.runs[0].typeface, shared_font_manager().primary_face(nullptr));
  ASSERT_EQ(shaped.caret_x.size(), 6u);
  // Each of the five letters gives one glyph, so glyph i starts exactly at caret i. The sixth
  // caret is the end of the text and has no glyph.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_GT(shaped.caret_x[i + 1], shaped.caret_x[i]) << "offset " << i;
    EXPECT_EQ(shaped.runs[0].positions[i], shaped.caret_x[i]) << "glyph " << i;
  }
}

TEST(TextShaper, MissingFamilyFallsBackAndStillMeasures) {
  const ShapedText missing = shape(u"Hello", "No Such Family 7f3a");
  const ShapedText fallback = shape(u"Hello");
  ASSERT_EQ(missing.runs.size(), 1u);
  // Compares the typeface itself, not its name: an unknown family must lead to the very face that
  // a null family gives.
  EXPECT_EQ(missing.runs[0].typeface, fallback.runs[0].typeface);
  EXPECT_EQ(missing.caret_x, fallback.caret_x);
  EXPECT_GT(missing.caret_x.back(), 0);
}

TEST(TextShaper, LatinCjkLatinGivesThreeRuns) {
  const ShapedText shaped = shape(u"ab\u4E2Dcd");
  ASSERT_EQ(shaped.runs.size(), 3u);
  EXPECT_EQ(shaped.runs[0].typeface, shaped.runs[2].typeface);
  EXPECT_NE(shaped.runs[1].typeface, shaped.runs[0].typeface);
  EXPECT_NE(shaped.runs[1].typeface->family().find("CJK"), std::string::npos);
  // Glyph positions count from the start of the whole text, not of their run: the ideograph starts
  // after two units, at caret 2, and "cd" after three, at caret 3.
  EXPECT_EQ(shaped.runs[1].positions[0], shaped.caret_x[2]);
  EXPECT_EQ(shaped.runs[2].positions[0], shaped.caret_x[3]);
  // An ideograph is about one em wide.
  EXPECT_NEAR(shaped.caret_x[3] - shaped.caret_x[2], 20.0f, 1.0f);
}

TEST(TextShaper, SurrogatePairAdvancesOnce) {
  const std::u16string text = u"a\U0001F600b";  // a, D83D DE00, b
  ASSERT_EQ(text.size(), 4u);
  const ShapedText shaped = shape(text);
  ASSERT_EQ(shaped.caret_x.size(), 5u);
  EXPECT_EQ(glyph_count(shaped), 3u);
  EXPECT_EQ(shaped.caret_x[2], shaped.caret_x[1]) << "the inner offset stands at the left edge";
  EXPECT_GT(shaped.caret_x[3], shaped.caret_x[2]);
  EXPECT_GT(shaped.caret_x[4], shaped.caret_x[3]);
}

TEST(TextShaper, EmojiDrawsInTheColourFont) {
  const ShapedText shaped = shape(u"\U0001F600");
  ASSERT_EQ(shaped.runs.size(), 1u);
  EXPECT_TRUE(shaped.runs[0].typeface->is_color());
  EXPECT_EQ(shaped.runs[0].typeface->family(), "Noto Color Emoji");
  EXPECT_NE(shaped.runs[0].glyphs[0], 0);
  // The emoji takes two UTF-16 units, so the end of the text is caret 2, not caret 1.
  EXPECT_GT(shaped.caret_x[2], 0);
}

// "☀️" and "❤️" are text by default; U+FE0F after them asks for the emoji, which only the colour
// face draws. Without the selector the outline face keeps them.
TEST(TextShaper, EmojiSelectorTakesTheColourFaceAndDrawsNothingItself) {
  for (const std::u16string& base : {std::u16string(u"\u2600"), std::u16string(u"\u2764")}) {
    const ShapedText plain = shape(base);
    ASSERT_EQ(plain.runs.size(), 1u);
    EXPECT_FALSE(plain.runs[0].typeface->is_color());

    // The units are a, base, selector and b at offsets 0 to 3. The selector belongs to the middle
    // run, so b starts at caret 3, which stands where caret 2 does.
    const ShapedText emoji = shape(u"a" + base + u"\uFE0F" + u"b");
    ASSERT_EQ(emoji.runs.size(), 3u);
    EXPECT_TRUE(emoji.runs[1].typeface->is_color());
    EXPECT_EQ(emoji.runs[1].glyphs.size(), 1u) << "the selector has no glyph";
    EXPECT_NE(emoji.runs[1].glyphs[0], 0);
    ASSERT_EQ(emoji.caret_x.size(), 5u);
    EXPECT_GT(emoji.caret_x[2], emoji.caret_x[1]);
    EXPECT_EQ(emoji.caret_x[3], emoji.caret_x[2]) << "the selector has no advance";
    EXPECT_EQ(emoji.runs[2].positions[0], emoji.caret_x[3]);
  }
}

TEST(TextShaper, TextSelectorKeepsAnEmojiOutOfTheColourFaceWhereAnOutlineFaceHasIt) {
  const ShapedText standard = shape(u"\u2764");
  const ShapedText text = shape(u"\u2764\uFE0E");
  ASSERT_EQ(text.runs.size(), 1u);
  EXPECT_EQ(text.runs[0].typeface, standard.runs[0].typeface);
  EXPECT_EQ(text.runs[0].glyphs.size(), 1u);
}

TEST(TextShaper, CharacterNoFaceHasKeepsTheMissingGlyphOfThePrimaryFace) {
  const ShapedText shaped = shape(u"a\U0010FFFD");
  // The private-use character stays in the run of the a before it. It takes two units, so its
  // advance lies between carets 1 and 3, and glyph 0 is the font's missing-glyph shape.
  ASSERT_EQ(shaped.runs.size(), 1u);
  ASSERT_EQ(shaped.runs[0].glyphs.size(), 2u);
  EXPECT_EQ(shaped.runs[0].glyphs[1], 0);
  EXPECT_GT(shaped.caret_x[3], shaped.caret_x[1]) << "the missing-glyph shape has its advance";
}

TEST(TextShaper, LoneSurrogateDrawsAsTheReplacementCharacter) {
  const std::u16string lone(1, char16_t{0xD800});
  const ShapedText shaped = shape(lone);
  const ShapedText replacement = shape(u"\uFFFD");
  ASSERT_EQ(shaped.runs.size(), 1u);
  ASSERT_EQ(replacement.runs.size(), 1u);
  EXPECT_EQ(shaped.runs[0].glyphs, replacement.runs[0].glyphs);
  EXPECT_NE(shaped.runs[0].glyphs[0], 0);
  EXPECT_EQ(shaped.caret_x, replacement.caret_x);
}

TEST(TextShaper, AdvancesAreUnhintedAndScaleWithTheSize) {
  const ShapedText small = shape(u"iiiii", "Arial", 10);
  const ShapedText large = shape(u"iiiii", "Arial", 25);
  ASSERT_EQ(small.caret_x.size(), 6u);
  // 25 / 10 is 2.5. Rounding each advance to whole pixels would break this: i is about 2.22 px at
  // size 10 and 5.55 px at size 25, so five of them would come to 10 and 30, a ratio of 3.
  EXPECT_NEAR(large.caret_x[5] / small.caret_x[5], 2.5f, 1e-4f);
  // Liberation Sans's i is 455/2048 em: a fraction of a pixel at 10 px that must not round away.
  EXPECT_NEAR(small.caret_x[1], 10.0f * 455 / 2048, 1e-3f);
}

TEST(TextShaper, SizeWithoutLengthMeasuresZeroButKeepsGlyphs) {
  const float sizes[] = {
      0,                                          // zero
      -12,                                        // negative counts as zero
      std::numeric_limits<float>::quiet_NaN(),    // not a number
  };
  // NaN needs its own case because a test such as size <= 0 is false for it. Two units still give
  // three carets, all at zero.
  for (const float size : sizes) {
    SCOPED_TRACE(size);
    const ShapedText shaped = shape(u"ab", nullptr, size);
    ASSERT_EQ(shaped.runs.size(), 1u);
    EXPECT_EQ(shaped.runs[0].glyphs.size(), 2u);
    EXPECT_EQ(shaped.caret_x, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(shaped.ascent, 0);
    EXPECT_EQ(shaped.descent, 0);
  }
}

TEST(TextShaper, SizesPastTheLargestSurfaceMeasureAsTheLargest) {
  const std::u16string text = u"a\u4E2D\U0001F600";
  // Sizes are capped at 32767, so every larger one must give exactly these carets. Exact
  // comparison also rules out NaN carets, since NaN never equals itself.
  const ShapedText largest = shape(text, nullptr, 32767);
  ASSERT_GT(largest.ascent, 0);
  const float sizes[] = {
      1e5f,                                      // past what FreeType can size
      std::numeric_limits<float>::infinity(),    // infinite
      std::numeric_limits<float>::max(),         // would overflow the pen position
  };
  for (const float size : sizes) {
    SCOPED_TRACE(size);
    const ShapedText shaped = shape(text, nullptr, size);
    EXPECT_EQ(shaped.caret_x, largest.caret_x);
    EXPECT_EQ(shaped.ascent, largest.ascent);
    EXPECT_EQ(shaped.descent, largest.descent);
  }
}

TEST(TextShaper, MeasureCallbackReportsTheShapedCaretsAndMetrics) {
  const std::u16string text = u"Wi\u4E2D\U0001F600";
  const ShapedText shaped = shape(text, "Helvetica Neue", 32);
  // The caller provides the caret array, with room for one more entry than there are units.
  std::vector<float> x(text.size() + 1, 0);
  TextMetrics metrics;
  int context = 0;
  // The context pointer is passed through the callback's signature but must be left alone: the
  // integer behind it is still 0 afterwards.
  measure_text_run(text.data(), text.size(), "Helvetica Neue", x.data(), &metrics, &context, 32);
  EXPECT_EQ(x, shaped.caret_x);
  EXPECT_EQ(metrics.ascent, shaped.ascent);
  EXPECT_EQ(metrics.descent, shaped.descent);
  EXPECT_EQ(context, 0);
}

TEST(TextShaper, MeasureCallbackWithoutUnitsWritesOneCaret) {
  // The sevens are markers. A null text counts as empty whatever length is given, so only the
  // first entry may be written and the other two must survive.
  std::vector<float> x(3, 7);
  TextMetrics metrics;
  measure_text_run(nullptr, 2, nullptr, x.data(), &metrics, nullptr, 20);
  EXPECT_EQ(x, (std::vector<float>{0, 7, 7}));
  EXPECT_GT(metrics.ascent, 0);
}

TEST(TextShaper, LayoutMeasuresThroughTheMeasureCallback) {
  const std::u16string text = u"Hello world";
  const ShapedText shaped = shape(text, "Georgia", 20);
  // A width of 0 sets no wrapping limit here, so both words stay on one line and its carets can be
  // compared with the shaped ones entry by entry.
  const TextLayout layout = layout_text(text.data(), text.size(), "Georgia", measure_text_run,
                                        nullptr, 20, 0, 15, 0);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].x, shaped.caret_x);
  EXPECT_EQ(layout.metrics.ascent, shaped.ascent);
  EXPECT_EQ(layout.metrics.descent, shaped.descent);
}

TEST(TextShaper, LayoutWrapsAtTheMeasuredWidths) {
  const std::u16string text = u"Hello world";
  const ShapedText shaped = shape(text, nullptr, 20);
  // Just too narrow for "Hello w": the second word moves to its own line.
  const float width = shaped.caret_x[7] - 0.01f;
  const TextLayout layout = layout_text(text.data(), text.size(), nullptr, measure_text_run,
                                        nullptr, 20, width, 0, 0);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[1].start, 6u);
  // Carets of a line start again at zero, so the end of "world" is its distance from offset 6 to
  // offset 11 in the unwrapped text. The subtraction rounds, hence the comparison with float
  // tolerance.
  EXPECT_FLOAT_EQ(layout.lines[1].x.back(), shaped.caret_x[11] - shaped.caret_x[6]);
}

}  // namespace
}  // namespace vantle::annotation
