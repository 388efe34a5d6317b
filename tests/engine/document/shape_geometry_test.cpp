// Per-kind bounds and stroke margins, text boxes and ink bounds from laid-out text, and the
// union of outer bounds. Text is measured with a fixed advance, so every width is worked by hand.
#include "annotation/document/shape_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/engine/document/fixed_advance_measure.h"
#include "tests/engine/document/test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::fixed_advance_measure;
using testing::kLineHeight;
using testing::make_shape;
using testing::text_at;

TEST(TextBox, FollowsTheLaidOutText) {
  struct Case {
    const char* name;
    TextShape text;
    float advance;  // width of every character
    Rect expected;
  } cases[] = {
      // Five wide: the box keeps its minimum width of 20.
      {"narrow text", text_at(100, 50, "a"), 5, {100, 50, 20, kLineHeight}},
      {"auto width", text_at(0, 0, "hello"), 10, {0, 0, 50, kLineHeight}},
      // The widest line sets the width; each line adds one line height.
      {"two lines", text_at(0, 0, "ab\ncde"), 10, {0, 0, 30, 2 * kLineHeight}},
      // Trailing line feed: an empty last line still counts.
      {"trailing line feed", text_at(0, 0, "abc\n"), 10, {0, 0, 30, 2 * kLineHeight}},
      // An empty text is one empty line, 20 wide.
      {"empty", text_at(0, 0, ""), 10, {0, 0, 20, kLineHeight}},
      // The minimum height wins over a shorter text.
      {"minimum height", [] { auto t = text_at(0, 0, "ab"); t.box_h = 40; return t; }(), 10,
       {0, 0, 20, 40}},
      // A sized box keeps its width and wraps: "aaa bbb" at 50 gives two lines.
      {"sized box wraps", [] { auto t = text_at(0, 0, "aaa bbb"); t.box_w = 50; t.sized = true;
                               return t; }(), 10, {0, 0, 50, 2 * kLineHeight}},
      // An auto-width box with a width grows to hold its widest word (80 < 15 em = 150).
      {"auto box grows to a word", [] { auto t = text_at(0, 0, "abcdefgh"); t.box_w = 30;
                                        return t; }(), 10, {0, 0, 80, kLineHeight}},
      // Invalid UTF-8 becomes one replacement character per bad byte: two characters.
      {"invalid bytes", text_at(0, 0, "\xff\xfe"), 15, {0, 0, 30, kLineHeight}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_box(c.text, fixed_advance_measure, &c.advance), c.expected);
  }
}

TEST(TextBox, WithoutMeasureIsMinimumWidthAndBoxHeight) {
  TextShape text = text_at(3, 4, "anything at all");
  text.box_h = 12;
  EXPECT_EQ(text_box(text, nullptr, nullptr), (Rect{3, 4, 20, 12}));
}

TEST(ShapeBounds, FollowTheKind) {
  float five = 5;
  struct Case {
    const char* name;
    ShapeKind kind;
    float stroke_width;
    Rect bounds;
    Rect outer;
  } cases[] = {
      // Box kinds: the box as stored; rect, ellipse and pen grow by half the stroke.
      {"rect", RectShape{10, 20, 30, 40, false}, 4, {10, 20, 30, 40}, {8, 18, 34, 44}},
      {"ellipse", EllipseShape{10, 20, 30, 40, true}, 6, {10, 20, 30, 40}, {7, 17, 36, 46}},
      // Highlights and redactions have no stroke margin whatever their width.
      {"highlight", HighlightShape{10, 20, 30, 40}, 6, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"redaction", BlurShape{10, 20, 30, 40, RedactionStyle::kBox, 16, 1}, 6, {10, 20, 30, 40},
       {10, 20, 30, 40}},
      // A stored box is never normalised.
      {"negative box", RectShape{10, 20, -5, -6, false}, 0, {10, 20, -5, -6}, {10, 20, -5, -6}},
      // Arrow from (10, 10) to (0, 30); width 4 leaves room of (0.75 * 4 + 2) * 3.5 = 17.5.
      {"arrow", ArrowShape{10, 10, 0, 30, true}, 4, {0, 10, 10, 20}, {-17.5f, -7.5f, 45, 55}},
      // A zero width still leaves room of 7 for the head; a line gets the same room.
      {"arrow zero width", ArrowShape{0, 0, 10, 0, false}, 0, {0, 0, 10, 0}, {-7, -7, 24, 14}},
      {"pen", FreehandShape{{{5, 9}, {1, 3}, {8, 4}}}, 2, {1, 3, 7, 6}, {0, 2, 9, 8}},
      {"pen one point", FreehandShape{{{5, 9}}}, 2, {5, 9, 0, 0}, {4, 8, 2, 2}},
      {"empty pen", FreehandShape{}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
      // Text content 5 wide: box 20 wide, frame 12 beside, 6 above and 12 below; no margin.
      {"text", text_at(100, 50, "a"), 8, {88, 44, 44, kLineHeight + 18},
       {88, 44, 44, kLineHeight + 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shape shape = make_shape(c.kind, c.stroke_width);
    EXPECT_EQ(shape.bounds(fixed_advance_measure, &five), c.bounds);
    EXPECT_EQ(shape.outer_bounds(fixed_advance_measure, &five), c.outer);
  }
}

TEST(TextInkBounds, CoverTheInkedLinesOnly) {
  struct Case {
    const char* name;
    TextShape text;
    std::optional<Rect> expected;
  } cases[] = {
      // Leading and trailing blanks are dropped: ink from 20 to 40, grown by 24.
      {"blanks around a word", text_at(100, 50, "  ab\t "), Rect{96, 26, 68, kLineHeight + 48}},
      // A blank middle line is skipped but lies between the first and last inked lines.
      {"blank middle line", text_at(0, 0, "ab\n  \n cd"), Rect{-24, -24, 78, 3 * kLineHeight + 48}},
      // A blank first line moves the top down by a line.
      {"blank first line", text_at(0, 0, " \nab"), Rect{-24, kLineHeight - 24, 68, kLineHeight + 48}},
      {"empty", text_at(0, 0, ""), std::nullopt},
      {"blanks only", text_at(0, 0, "  \n\t\n"), std::nullopt},
      // Alignment offsets count: "ab" right-aligned in a sized 100 box spans 80 to 100.
      {"right aligned", [] { auto t = text_at(0, 0, "ab"); t.box_w = 100; t.sized = true;
                             t.align = TextAlignment::kRight; return t; }(),
       Rect{56, -24, 68, kLineHeight + 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_ink_bounds(c.text, fixed_advance_measure, nullptr), c.expected);
  }
}

TEST(ShapesOuterBounds, UnitesOuterBounds) {
  EXPECT_EQ(shapes_outer_bounds({}, nullptr, nullptr), (Rect{0, 0, 0, 0}));
  std::vector<Shape> shapes;
  shapes.push_back(make_shape(RectShape{0, 0, 10, 10, false}, 2));
  shapes.push_back(make_shape(HighlightShape{50, -20, 10, 10}, 2));
  EXPECT_EQ(shapes_outer_bounds(shapes, nullptr, nullptr), (Rect{-1, -20, 61, 31}));
}

}  // namespace
}  // namespace vantle::annotation
