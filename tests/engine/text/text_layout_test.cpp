// Text layout through a fake measure callback in which every character is 10 pixels wide.
#include "annotation/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle::annotation {
namespace {

// Records every call; each code point advances by `advance`, and the offset inside a surrogate
// pair keeps the x before the pair, as the font code does.
struct FakeFont {
  // Pixels per code point. It is a whole number, so the caret sums below are exact and can be
  // compared with ==.
  float advance = 10;
  TextMetrics metrics{8, 2};
  // With this set, the reported ascent reveals which paragraph's measurement ended up in the
  // layout.
  bool ascent_from_count = false;  // report the paragraph length as the ascent
  // The three vectors grow together, one entry per call, so equal indexes describe the same call.
  std::vector<size_t> counts;
  std::vector<std::string> families;
  std::vector<float> sizes;
};

// Fills out_x as a running sum of count + 1 caret positions. Entry 0 is read but not written, so
// the caller has to set it, and the buffer needs room for one entry more than there are units.
void fake_measure(const char16_t* units, size_t count, const char* font_family, float* out_x,
                  TextMetrics* out_metrics, void* context, float font_size) {
  auto* font = static_cast<FakeFont*>(context);
  font->counts.push_back(count);
  font->families.push_back(font_family != nullptr ? font_family : "<default>");
  font->sizes.push_back(font_size);
  for (size_t i = 0; i < count; ++i) {
    // The test on i + 1 comes before units[i + 1] is read, so a high surrogate at the end of the
    // paragraph is treated as a character of its own.
    const bool pair_start = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < count &&
                            units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    // A pair fills two entries at once: one starting at x 10 writes 10 for the offset inside it
    // and 20 for the offset after it. The extra increment then steps over the low half.
    if (pair_start) {
      out_x[i + 1] = out_x[i];
      out_x[i + 2] = out_x[i] + font->advance;
      ++i;
    } else {
      out_x[i + 1] = out_x[i] + font->advance;
    }
  }
  *out_metrics = font->metrics;
  // This has to come after the metrics are copied, or the copy would overwrite it.
  if (font->ascent_from_count) out_metrics->ascent = static_cast<float>(count);
}

// The defaults mean no wrapping and left alignment. Cases name only the fields they change, and
// designated initializers must follow the order of declaration here.
struct LayoutArgs {
  float font_size = 10;
  float box_width = 0;
  float max_em = 15;
  uint8_t align = 0;
};

// A null font drops the callback as well as the context, so the fake never runs without a FakeFont
// to write to.
TextLayout lay_out(const std::u16string& text, const LayoutArgs& args, FakeFont* font) {
  return layout_text(text.data(), text.size(), "Helvetica Neue", font ? fake_measure : nullptr,
                     font, args.font_size, args.box_width, args.max_em, args.align);
}

std::vector<size_t> line_starts(const TextLayout& layout) {
  std::vector<size_t> starts;
  for (const TextLine& line : layout.lines) starts.push_back(line.start);
  return starts;
}

// Gives every unit 10 pixels, including combining marks and both halves of a pair, unlike
// fake_measure. An x divided by 10 is thus the unit offset, and a width limit can fall in the
// middle of a cluster.
std::vector<float> caret_positions(size_t count) {
  std::vector<float> x(count + 1);
  for (size_t i = 0; i <= count; ++i) x[i] = 10.0f * static_cast<float>(i);
  return x;
}

// A line breaks at the start of a word if it can, then after a separator, then at the last cluster
// boundary that fits. With width 60, "   aaaaaaaaa" first moves the nine letters to a line of
// their own at 3; they are 90 wide, so that line is cut again at 9. A separator counts only if it
// leaves the line at least half full: "a." is 20 of 60, so that text is cut at 6 instead.
TEST(BreakParagraph, BreakTable) {
  // Each expected list begins with 0, even for an empty paragraph, and holds the start of each
  // line. CJK and Hangul text may break between characters, so it fills the rest of the first line
  // up to 6, where a Latin word would move whole to 3. A single cluster wider than the limit still
  // gets a line, so the breaking always advances.
  struct Case {
    const char* name;
    std::u16string text;
    float width;
    std::vector<size_t> starts;
  } cases[] = {
      {"empty paragraph", u"", 100, {0}},
      {"no width means no wrapping", u"aaaa bbbb cccc", 0, {0}},
      {"negative width", u"aaaa bbbb", -5, {0}},
      {"fits exactly", u"aaaaa bbbb", 100, {0}},
      {"second word moves; the space stays behind", u"aaaaaa bbbbb", 100, {0, 7}},
      {"spaces between words are not measured", u"aaaaa     bbbbb", 100, {0, 10}},
      {"tab separates words", u"aaaaaa\tbbbbb", 100, {0, 7}},
      {"leading spaces stay on the first line", u"   aaaaaaaaa", 60, {0, 3, 9}},
      {"long word broken at the last fitting boundary", u"aaaaaaaaaaaaaaaaaaaa", 80,
       {0, 8, 16}},
      {"after a slash, not between two", u"http://exampleexample", 80, {0, 7, 15}},
      {"after a full stop", u"example.com/path", 100, {0, 8}},
      {"after a hyphen-minus", u"to-file-name", 90, {0, 8}},
      {"separator that leaves the line under half full is ignored", u"a.bbbbbbbbbb", 60,
       {0, 6}},
      {"question mark and equals sign", u"p?q=aaaaaaaaaa", 50, {0, 4, 9}},
      {"Latin word after a word moves whole", u"ab cdefgh", 60, {0, 3}},
      {"CJK after a Latin word runs on", u"ab \u4e2d\u6587\u5b57\u7b26\u53f7\u8a9e", 60,
       {0, 6}},
      {"Hangul runs on", u"ab \uac00\uac01\uac02\uac03\uac04\uac05", 60, {0, 6}},
      {"one cluster per line even when wider", u"ab", 5, {0, 1}},
      {"combining accent stays on its letter", u"e\u0301e\u0301e\u0301", 30, {0, 2, 4}},
      {"overflowing cluster keeps its mark", u"e\u0301", 5, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> x = caret_positions(c.text.size());
    EXPECT_EQ(break_paragraph(c.text.data(), c.text.size(), x.data(), c.width), c.starts);
  }
}

TEST(BreakParagraph, SkinToneStaysWithItsHand) {
  const std::u16string hand = u"\xD83D\xDC4B\xD83C\xDFFD";  // waving hand, medium skin tone
  const std::u16string text = hand + hand;
  const std::vector<float> x = caret_positions(text.size());
  // One hand with its tone is four units, 40 wide here. At 50 a fifth unit would fit, but the
  // break has to go back to 4; at 30 not even one cluster fits, yet it is not split.
  for (float width : {50.0f, 30.0f}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(break_paragraph(text.data(), text.size(), x.data(), width),
              (std::vector<size_t>{0, 4}));
  }
}

// The callback is still called once, with a count of 0, so an empty text has real metrics. The one
// line holds a single caret position, as count + 1 is 1.
TEST(LayoutText, EmptyTextIsOneMeasuredLine) {
  FakeFont font;
  const TextLayout layout = lay_out(u"", {}, &font);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].start, 0u);
  EXPECT_EQ(layout.lines[0].end, 0u);
  EXPECT_EQ(layout.lines[0].x, std::vector<float>{0});
  EXPECT_EQ(font.counts, std::vector<size_t>{0});
  EXPECT_EQ(layout.metrics.ascent, 8);
  EXPECT_EQ(layout.metrics.descent, 2);
}

// The empty paragraph between the two feeds is measured too, hence the counts 2, 0 and 3. Each
// call's metrics replace the ones before, so the ascent ends as 3.
TEST(LayoutText, MeasuresEachParagraphOnceWithTheCallersArguments) {
  FakeFont font;
  font.ascent_from_count = true;
  const TextLayout layout = lay_out(u"ab\n\nabc", {.font_size = 24}, &font);
  EXPECT_EQ(font.counts, (std::vector<size_t>{2, 0, 3}));
  EXPECT_EQ(font.families, (std::vector<std::string>(3, "Helvetica Neue")));
  EXPECT_EQ(font.sizes, (std::vector<float>(3, 24)));
  EXPECT_EQ(layout.metrics.ascent, 3) << "metrics come from the last paragraph";
}

// The fake records a null family as "<default>", which shows that the null arrives unchanged
// rather than as an empty string.
TEST(LayoutText, NullFamilyReachesTheCallbackAsDefault) {
  FakeFont font;
  const std::u16string text = u"a";
  layout_text(text.data(), text.size(), nullptr, fake_measure, &font, 10, 0, 15, 0);
  EXPECT_EQ(font.families, std::vector<std::string>{"<default>"});
}

TEST(LayoutText, TrailingLineFeedGivesAnEmptyLastLine) {
  FakeFont font;
  const TextLayout layout = lay_out(u"a\n", {}, &font);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].end, 1u);
  EXPECT_EQ(layout.lines[1].start, 2u);
  EXPECT_EQ(layout.lines[1].end, 2u);
  EXPECT_FALSE(layout.lines[1].wrapped) << "a line feed starts a paragraph, not a wrap";
  EXPECT_EQ(layout.line_at(1), 0u);
  EXPECT_EQ(layout.line_at(2), 1u);
  EXPECT_EQ(layout.line_at(99), 1u);
}

// The paragraph is 120 wide, so the second word wraps at 7. Its carets are shifted back by the 70
// before it and start again at 0. The end of one line and the start of the next are the same
// offset at a wrap, so 7 could mean x 70 or x 0; the query picks the earlier line, and 8 is the
// first offset on the second.
TEST(LayoutText, WrappedLinesMeasureFromTheirOwnStart) {
  FakeFont font;
  const TextLayout layout = lay_out(u"aaaaaa bbbbb", {.box_width = 100}, &font);
  ASSERT_EQ(line_starts(layout), (std::vector<size_t>{0, 7}));
  EXPECT_EQ(layout.width, 100);
  EXPECT_EQ(layout.lines[0].end, 7u);
  EXPECT_EQ(layout.lines[0].x.back(), 70) << "the space ends the first line";
  EXPECT_FALSE(layout.lines[0].wrapped);
  EXPECT_TRUE(layout.lines[1].wrapped);
  EXPECT_EQ(layout.lines[1].x, (std::vector<float>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(layout.x_at(7), 70) << "the offset at a wrap belongs to the earlier line";
  EXPECT_EQ(layout.x_at(8), 10);
}

// A max_em above 0 lets the box grow to its widest word, but to no more than max_em times the font
// size. Here the cap is 15 * 10 = 150: a word of 300 stops at 150 and breaks at 15, while one of
// 120 widens the box to just 120. With max_em 0 the box grows only if a single cluster would not
// fit, as from 5 to 10. A box width of 0 or less turns wrapping off and is reported as 0.
TEST(LayoutText, WrapWidthTable) {
  const std::u16string long_word(30, u'a');  // 300 wide
  struct Case {
    const char* name;
    std::u16string text;
    LayoutArgs args;
    float width;
    std::vector<size_t> starts;
  } cases[] = {
      {"auto-width box grows to its widest word up to 15 em", long_word,
       {.font_size = 10, .box_width = 100, .max_em = 15}, 150, {0, 15}},
      {"auto-width box grows only as far as the word", u"aaaaaaaaaaaa bb",
       {.font_size = 10, .box_width = 100, .max_em = 15}, 120, {0, 13}},
      {"sized box keeps its width", long_word,
       {.font_size = 10, .box_width = 100, .max_em = 0}, 100, {0, 10, 20}},
      {"no box is narrower than its widest cluster", u"ab",
       {.font_size = 10, .box_width = 5, .max_em = 0}, 10, {0, 1}},
      {"spaces are not clusters that widen the box", u"a \u00a0",
       {.font_size = 10, .box_width = 5, .max_em = 0}, 10, {0, 2}},
      {"no width: nothing wraps", long_word + u" " + long_word,
       {.font_size = 10, .box_width = 0, .max_em = 15}, 0, {0}},
      {"negative width reports 0", u"ab cd", {.font_size = 10, .box_width = -20, .max_em = 15},
       0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFont font;
    const TextLayout layout = lay_out(c.text, c.args, &font);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(line_starts(layout), c.starts);
  }
}

TEST(LayoutText, WebAddressBreaksAfterItsSeparators) {
  FakeFont font;
  const std::u16string text = u"go https://vantle.example/docs/page";
  const TextLayout layout = lay_out(text, {.box_width = 120, .max_em = 0}, &font);
  std::vector<std::u16string> lines;
  for (const TextLine& line : layout.lines) {
    lines.push_back(text.substr(line.start, line.end - line.start));
  }
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"go ", u"https://", u"vantle.", u"example/",
                                                 u"docs/page"}));
}

// Runs a text from the break table through the whole layout, with widths from the callback.
// Setting max_em to 0 keeps the box at 60, so six units fit on the first line.
TEST(LayoutText, CjkAfterALatinWordContinuesOnItsLine) {
  FakeFont font;
  const TextLayout layout =
      lay_out(u"ab \u4e2d\u6587\u5b57\u7b26\u53f7\u8a9e", {.box_width = 60, .max_em = 0}, &font);
  EXPECT_EQ(line_starts(layout), (std::vector<size_t>{0, 6}));
}

// The offset is the free space after trailing spaces and tabs are left out: all of it for right,
// half for center. "ab " in 100 gives 100 - 20 = 80, and "ab \t" centered gives 40. Without a
// width, the widest line takes the place of the box, so "ab" under "abcd" gets 40 - 20 = 20. In
// the last row the twelve letters wrap into ten and two, which gives 0 and 80.
TEST(LayoutText, AlignmentTable) {
  struct Case {
    const char* name;
    std::u16string text;
    LayoutArgs args;
    std::vector<float> offsets;  // align_offset of each line
  } cases[] = {
      {"left adds nothing", u"ab ", {.box_width = 100, .align = 0}, {0}},
      {"right ignores the trailing space", u"ab ", {.box_width = 100, .align = 2}, {80}},
      {"center ignores trailing spaces and tabs", u"ab \t", {.box_width = 100, .align = 1}, {40}},
      {"values above 2 align right", u"ab", {.box_width = 100, .align = 7}, {80}},
      {"without a width the widest line is the reference", u"abcd\nab  ",
       {.box_width = 0, .align = 2}, {0, 20}},
      {"line of spaces only aligns as empty", u"abcd\n  ", {.box_width = 0, .align = 2},
       {0, 40}},
      {"a line wider than the box is not pushed left", u"aaaaaaaaaaaa",
       {.box_width = 100, .max_em = 0, .align = 2}, {0, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFont font;
    const TextLayout layout = lay_out(c.text, c.args, &font);
    std::vector<float> offsets;
    for (const TextLine& line : layout.lines) offsets.push_back(line.align_offset);
    EXPECT_EQ(offsets, c.offsets);
  }
}

// The alignment offset is already added to each caret x, so callers of x_at must not add it again.
// The trailing space hangs past the wrap width, from 100 to 110, while the content width is 110 -
// 80 = 30.
TEST(LayoutText, RightAlignedLetterEndsOnTheWrapWidth) {
  FakeFont font;
  const TextLayout layout = lay_out(u"ab ", {.box_width = 100, .align = 2}, &font);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].x, (std::vector<float>{80, 90, 100, 110}));
  EXPECT_EQ(layout.x_at(2), 100);
  EXPECT_EQ(layout.content_width(), 30) << "content width leaves out the alignment offset";
}

// With no callback each caret stays at 0, so no line is ever too wide and only line feeds split
// the text. The first paragraph has 15 units, hence 16 caret positions, and the second starts
// after the feed at 16.
TEST(LayoutText, WithoutCallbackEverythingIsZero) {
  for (float box_width : {0.0f, 100.0f}) {
    SCOPED_TRACE(box_width);
    const TextLayout layout =
        lay_out(u"some words here\nand more", {.box_width = box_width}, nullptr);
    EXPECT_EQ(layout.width, box_width);
    EXPECT_EQ(layout.metrics.ascent, 0);
    EXPECT_EQ(layout.metrics.descent, 0);
    ASSERT_EQ(line_starts(layout), (std::vector<size_t>{0, 16}));
    EXPECT_EQ(layout.lines[0].x, std::vector<float>(16, 0.0f));
    EXPECT_EQ(layout.content_width(), 0);
  }
}

// The box's width is known even without fonts, so alignment still places the (zero-wide) lines.
TEST(LayoutText, WithoutCallbackAlignmentStillUsesTheBoxWidth) {
  // A line of width 0 centered in 100 starts at 50, and all three carets share that x.
  const TextLayout layout = lay_out(u"ab", {.box_width = 100, .align = 1}, nullptr);
  EXPECT_EQ(layout.lines[0].align_offset, 50);
  EXPECT_EQ(layout.lines[0].x, (std::vector<float>{50, 50, 50}));
  EXPECT_EQ(layout.content_width(), 0);
}

// Offset 2 lies inside the pair and has the same x as offset 1, so there is an entry for every
// unit and x never decreases. The literal is split before "b" because b would be read as another
// digit of the hex escape.
TEST(LayoutText, SurrogatePairKeepsTheXBeforeItInside) {
  FakeFont font;
  const TextLayout layout = lay_out(u"a\xD83D\xDE00" u"b", {}, &font);
  EXPECT_EQ(layout.lines[0].x, (std::vector<float>{0, 10, 10, 20, 30}));
}

// Offset 5 is the end of the first line and 6 the start of the next, because the feed takes up an
// offset between them; there is no tie as at a wrap. The content width of 50 includes the two
// trailing spaces, which alignment would leave out.
TEST(TextLayoutQueries, CaretAndWidthQueries) {
  FakeFont font;
  const TextLayout layout = lay_out(u"abc  \nab", {}, &font);
  EXPECT_EQ(layout.x_at(0), 0);
  EXPECT_EQ(layout.x_at(3), 30);
  EXPECT_EQ(layout.x_at(5), 50);
  EXPECT_EQ(layout.x_at(6), 0) << "first offset of the second paragraph";
  EXPECT_EQ(layout.x_at(8), 20);
  EXPECT_EQ(layout.x_at(500), 20) << "offsets past the end clamp to the last caret";
  EXPECT_EQ(layout.content_width(), 50) << "trailing spaces count";
}

// The count of 4 is ignored when the pointer is null. The callback sees a count of 0, so it reads
// no units, and the result has one empty line.
TEST(LayoutText, NullUnitsAreAnEmptyText) {
  FakeFont font;
  const TextLayout layout = layout_text(nullptr, 4, nullptr, fake_measure, &font, 10, 0, 15, 0);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].end, 0u);
  EXPECT_EQ(font.counts, std::vector<size_t>{0});
}

}  // namespace
}  // namespace vantle::annotation
