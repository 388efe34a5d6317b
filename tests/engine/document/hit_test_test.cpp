// Hit tests per shape kind, the class-by-class search for the top-most shape, and the glyph
// rectangles that stand in for text ink when no renderer answers.
#include "annotation/document/hit_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixed_advance_measure.h"
#include "test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::fixed_advance_measure;
using testing::make_shape;
using testing::text_at;

// Checks when a point hits a shape, and which shape in a list wins. The per-kind tests send tables
// of HitCase through expect_hits, which uses these callbacks: they can measure text but have no
// ink test, so text is judged by its glyph rectangles. The ink test supplies probe_ink with an
// InkProbe as context, to see what the callback is asked and to steer its answer. The last test
// uses the overload that searches a list and returns an id, or 0 for no hit.
const TextCallbacks kMeasureOnly{fixed_advance_measure, nullptr, nullptr, nullptr};

// The shape is held by value, so several rows can be filled from one local shape.
struct HitCase {
  const char* name;
  Shape shape;
  Point point;
  float tolerance;
  bool hit;
};

// Rows are checked with EXPECT, so a failing row does not hide those after it.
void expect_hits(const std::vector<HitCase>& cases) {
  for (const HitCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(hit_test(row.shape, row.point, row.tolerance, kMeasureOnly), row.hit);
  }
}

TEST(HitTest, Rectangles) {
  // An outline is hit within the larger of the tolerance and half the stroke, here max(2, 4) = 4,
  // on both sides of the edge. The two are not added: that would give 6, and the point 5 outside
  // would hit.
  const Shape ring = make_shape(RectShape{0, 0, 100, 100, false}, 8);
  const Shape filled = make_shape(RectShape{0, 0, 100, 100, true}, 8);
  // Taking 4 from both sides of a 6 wide box leaves no hole, so the whole inside counts as
  // outline.
  const Shape thin = make_shape(RectShape{0, 0, 6, 100, false}, 8);
  expect_hits({
      // Stroke 8 widens tolerance 2 to 4 for an outline.
      {"ring: centre is empty", ring, {50, 50}, 2, false},
      {"ring: 3 inside the edge", ring, {3, 50}, 2, true},
      {"ring: 4.5 inside, past the stroke", ring, {4.5f, 50}, 2, false},
      {"ring: 4 outside, on the grown edge", ring, {-4, 50}, 2, true},
      {"ring: 5 outside", ring, {-5, 50}, 2, false},
      {"filled: centre", filled, {50, 50}, 2, true},
      // A fill uses the plain tolerance, not half the stroke.
      {"filled: 2 outside", filled, {-2, 50}, 2, true},
      {"filled: 3 outside", filled, {-3, 50}, 2, false},
      {"thin ring: no inner box, hit inside", thin, {3, 50}, 2, true},
  });
}

TEST(HitTest, Ellipses) {
  // Half the stroke is 1, so the tolerance of 3 decides. The point (2, 2) is inside the bounding
  // box, but (48/50)² + (23/25)² is about 1.77, well off the curve, where the sum is 1.
  const Shape ring = make_shape(EllipseShape{0, 0, 100, 50, false}, 2);
  const Shape filled = make_shape(EllipseShape{0, 0, 100, 50, true}, 2);
  // The vertical radius is 2, below the tolerance of 3. The box grown by 3 runs from y -3 to 7, so
  // 6 hits and 8 does not.
  const Shape flat = make_shape(EllipseShape{0, 0, 100, 4, false}, 2);
  // With no size at all, the grown box spans 7 to 13 on both axes, and dividing by a zero radius
  // is avoided.
  const Shape dot = make_shape(EllipseShape{10, 10, 0, 0, true}, 0);
  expect_hits({
      {"ring: centre is empty", ring, {50, 25}, 3, false},
      {"ring: top of the outline", ring, {50, 0}, 3, true},
      {"ring: 2 above the outline", ring, {50, -2}, 3, true},
      {"ring: 5 above the outline", ring, {50, -5}, 3, false},
      {"ring: right of the outline", ring, {100, 25}, 3, true},
      {"ring: box corner is off the curve", ring, {2, 2}, 3, false},
      {"filled: centre", filled, {50, 25}, 3, true},
      {"filled: 2 above", filled, {50, -2}, 3, true},
      {"filled: 5 above", filled, {50, -5}, 3, false},
      // A radius within the tolerance has no usable gradient: its grown box decides.
      {"flat: inside the grown box", flat, {50, 6}, 3, true},
      {"flat: below the grown box", flat, {50, 8}, 3, false},
      {"zero size: near the point", dot, {12, 11}, 3, true},
      {"zero size: away from the point", dot, {14, 10}, 3, false},
  });
}

TEST(HitTest, ArrowsAndLines) {
  // The shaft uses half the stroke, 2, but the head uses the plain tolerance, 1. At (90, 6.5) the
  // head's edge is about 0.63 away and is hit; at (90, 7.5) it is about 1.5 away and is missed,
  // although that is less than half the stroke.
  const Shape arrow = make_shape(ArrowShape{0, 0, 100, 0, true}, 4);
  const Shape line = make_shape(ArrowShape{0, 0, 100, 0, false}, 4);
  // Start and end coincide, so there is no direction to build a head from. What is left is a dot
  // of radius 2: 1.5 away hits, 3 away misses.
  const Shape point = make_shape(ArrowShape{5, 5, 5, 5, true}, 4);
  // (88, 92) is 2.83 off the axis, too far for the shaft, but 14.14 behind the tip, where the head
  // reaches 8.16 to each side. (4, 8) is equally far off the axis, with no head near it.
  const Shape diagonal = make_shape(ArrowShape{0, 0, 100, 100, true}, 4);
  expect_hits({
      // The head is 7 * (0.75 * 4 + 2) = 35 long: 10 behind the tip it is 5.77 wide each side.
      {"arrow: beside the shaft, inside the head", arrow, {90, 4}, 1, true},
      {"line: same point beside a plain line", line, {90, 4}, 1, false},
      {"arrow: within the tolerance of a head edge", arrow, {90, 6.5f}, 1, true},
      {"arrow: outside the head", arrow, {90, 7.5f}, 1, false},
      {"line: within half the stroke", line, {50, 2}, 1, true},
      {"line: beyond half the stroke", line, {50, 2.5f}, 1, false},
      {"arrow: past the tip", arrow, {103, 0}, 1, false},
      {"zero length: within half the stroke", point, {6.5f, 5}, 1, true},
      {"zero length: no head to hit", point, {8, 5}, 1, false},
      {"diagonal arrow: inside its head", diagonal, {88, 92}, 1, true},
      {"diagonal arrow: beside its start", diagonal, {4, 8}, 1, false},
  });
}

TEST(HitTest, RegionsAndStrokes) {
  // The stroke of 8 is there to be ignored: half of it would be 4, and the points 3 outside would
  // then hit.
  const Shape highlight = make_shape(HighlightShape{10, 10, 20, 20}, 8);
  const Shape redaction = make_shape(BlurShape{10, 10, 20, 20}, 8);
  const Shape pen = make_shape(FreehandShape{{{0, 0}, {10, 0}, {10, 10}}}, 6);
  const Shape one_point = make_shape(FreehandShape{{{2, 2}}}, 6);
  // Without points there is nothing to measure a distance to, so even a tolerance of 100 gives no
  // hit.
  const Shape empty_pen = make_shape(FreehandShape{}, 6);
  expect_hits({
      // Regions use the plain tolerance whatever their stroke width.
      {"highlight: inside", highlight, {20, 20}, 2, true},
      {"highlight: on the grown corner", highlight, {8, 8}, 2, true},
      {"highlight: 3 outside", highlight, {7, 10}, 2, false},
      {"redaction: inside", redaction, {20, 20}, 2, true},
      {"redaction: 3 outside", redaction, {33, 20}, 2, false},
      {"pen: within half its width of a segment", pen, {5, 3}, 1, true},
      {"pen: beyond half its width", pen, {5, 3.5f}, 1, false},
      {"pen: near the second segment", pen, {12, 5}, 1, true},
      {"pen: one point", one_point, {4, 2}, 1, true},
      {"pen: one point, too far", one_point, {6, 2}, 1, false},
      {"pen: no points is never hit", empty_pen, {0, 0}, 100, false},
  });
}

TEST(HitTest, TextWithoutInkFallsBackToGlyphRectangles) {
  // Advance 10, line 10 high: "ab cd" has glyphs at 0-20 and 30-50, the space in between.
  const Shape text = make_shape(text_at(0, 0, "ab cd"));
  // The tolerance of 1 grows the words to -1 to 21 and 29 to 51 across and to 11 at the bottom. So
  // 20.5 hits, while 25 across and 11.5 down miss.
  expect_hits({
      {"on a glyph", text, {5, 5}, 1, true},
      {"within the margin of a glyph", text, {20.5f, 5}, 1, true},
      {"in the space between words", text, {25, 5}, 1, false},
      {"on the second word", text, {35, 5}, 1, true},
      {"below the line", text, {5, 11.5f}, 1, false},
  });
}

// Records the last question put to probe_ink and holds the answer to give. The answer starts as
// false, so the first query is a miss unless a test changes it.
struct InkProbe {
  uint64_t id = 0;
  float x = 0, y = 0;
  bool answer = false;
};

// The context pointer is cast without a check, so the TextCallbacks that carry this function must
// carry an InkProbe that is still alive.
bool probe_ink(uint64_t id, const TextShape&, float x, float y, void* context) {
  auto* probe = static_cast<InkProbe*>(context);
  probe->id = id;
  probe->x = x;
  probe->y = y;
  return probe->answer;
}

TEST(HitTest, TextAsksTheInkCallbackWhenThereIsOne) {
  const Shape text = make_shape(text_at(0, 0, "ab cd"), 0, 42);
  InkProbe probe;
  // (5, 5) lies on a glyph and (25, 5) in the space, so the rectangles would give the opposite of
  // both expected results.
  const TextCallbacks callbacks{fixed_advance_measure, nullptr, probe_ink, &probe};
  // The callback overrules the rectangles in both directions.
  EXPECT_FALSE(hit_test(text, {5, 5}, 1, callbacks));
  EXPECT_EQ(probe.id, 42u);
  EXPECT_EQ(probe.x, 5);
  EXPECT_EQ(probe.y, 5);
  probe.answer = true;
  EXPECT_TRUE(hit_test(text, {25, 5}, 1, callbacks));
}

TEST(HitTest, GlyphRectanglesSkipSpacesAndFollowLines) {
  TextShape text = text_at(100, 200, "a b\nc");
  // The margin of 2 is added on all sides: "a" covers 100 to 110 and becomes 98 with a size of 14.
  // The space gives no rectangle but still advances, so "b" starts at 120.
  const std::vector<Rect> rects = text_glyph_rects(text, fixed_advance_measure, nullptr, 2);
  const std::vector<Rect> expected = {
      {98, 198, 14, 14},   // "a"
      {118, 198, 14, 14},  // "b", after the space
      {98, 208, 14, 14},   // "c" on the second line
  };
  EXPECT_EQ(rects, expected);
}

TEST(SnapshotHitTest, FindsTheTopMostShapeClassByClass) {
  // Later entries lie on top, but only within their class: outlines, fills and lines are tried
  // first, then highlights, then redactions. At (75, 75) rectangle 2 wins although highlight 3 and
  // redaction 5 come after it, and at (225, 225) the highlight wins over the later redaction.
  std::vector<Shape> shapes = {
      make_shape(RectShape{0, 0, 100, 100, true}, 2, 1),
      make_shape(RectShape{50, 50, 100, 100, true}, 2, 2),
      make_shape(HighlightShape{0, 0, 300, 300}, 0, 3),
      make_shape(RectShape{200, 200, 50, 50, false}, 2, 4),
      make_shape(BlurShape{0, 0, 400, 400}, 0, 5),
      make_shape(ArrowShape{350, 0, 350, 400, false}, 4, 6),
  };
  struct Case {
    const char* name;
    Point point;
    uint64_t id;
  } cases[] = {
      {"overlap of two rectangles: the later one", {75, 75}, 2},
      {"only the first rectangle", {25, 25}, 1},
      {"inside an empty ring: the highlight below", {225, 225}, 3},
      {"on the ring: the ring above the highlight", {200, 225}, 4},
      {"only the redaction", {320, 320}, 5},
      {"a line over a later redaction wins", {350, 100}, 6},
      {"nothing", {500, 500}, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(hit_test(shapes, kMeasureOnly, row.point, 1), row.id);
  }
}

}  // namespace
}  // namespace vantle::annotation
