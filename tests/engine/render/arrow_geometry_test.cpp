// Arrowhead sizes per style, where the shaft stops, the notch of the swept-back styles, and which
// arrows are drawn as plain lines.
#include "annotation/render/arrow_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantle::annotation {
namespace {

// Checks the head length and outline an arrow gets from its stroke width and style. The arrows
// whose outline is measured start at the origin and run along +x, so a point's x reads as distance
// along the shaft and its y as distance to the side. The barb length L that arrow_head_length
// returns is the unit for the rest: the expected shaft ends, barbs and notches of arrow_outline
// are fractions of it.
float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(ArrowGeometry, BarbLengthFollowsStrokeWidthAndStyle) {
  struct Case {
    const char* name;
    float width;
    uint8_t style;
    float length;
  } cases[] = {
      {"sharp, width 8: (6 + 2) × 6", 8, 0, 48},
      {"stealth, width 8: 8 × 5.5", 8, 1, 44},
      {"stealth sharp, width 8: 8 × 7", 8, 2, 56},
      {"width 0 still has a head", 0, 0, 12},
      {"style 3 is drawn as style 0", 8, 3, 48},
      {"style 255 is drawn as style 0", 8, 255, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two widths of style 0 fit (0.75 × width + 2) × 6, which is 48 at width 8 and 12 at width
    // 0; the added 2 is what leaves a head on a stroke of no width.
    EXPECT_FLOAT_EQ(arrow_head_length(c.width, c.style), c.length);
  }
}

TEST(ArrowGeometry, ShaftStopsInsideTheHead) {
  struct Case {
    const char* name;
    float length;
    uint8_t style;
    float shaft;
  } cases[] = {
      {"longer than the head: length − 0.75 L", 200, 0, 200 - 36},
      {"shorter than the head: a quarter of the length", 40, 0, 10},
      {"stealth: length − 0.55 L", 200, 1, 200 - 0.55f * 44},
      {"stealth sharp: length − 0.55 L", 200, 2, 200 - 0.55f * 56},
  };
  // At width 8 the sharp head has L = 48. For length 40 the usual rule would leave a shaft of only
  // 40 − 36 = 4, so a quarter of the length, 10, is expected instead; at length 48 both rules give
  // 12.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outline = arrow_outline(ArrowShape{0, 0, c.length, 0, true}, 8, c.style);
    ASSERT_TRUE(outline.has_value());
    EXPECT_NEAR(distance(outline->shaft_start, outline->shaft_end), c.shaft, 1e-3);
  }
}

TEST(ArrowGeometry, HeadPolygonPerStyle) {
  const ArrowShape arrow{0, 0, 200, 0, true};
  const auto sharp = arrow_outline(arrow, 8, 0);
  ASSERT_TRUE(sharp.has_value());
  ASSERT_EQ(sharp->head.size(), 3u);
  EXPECT_FLOAT_EQ(sharp->head[0].x, 200);
  // The barbs sit L cos α behind the tip, L sin α to either side.
  EXPECT_NEAR(sharp->head[1].x, 200 - 48 * std::cos(0.38397244f), 1e-3);
  // The angle is 22 degrees in radians. Taking the absolute value leaves open which side comes
  // first; the next check only wants the two barbs mirrored about the shaft.
  EXPECT_NEAR(std::abs(sharp->head[1].y), 48 * std::sin(0.38397244f), 1e-3);
  EXPECT_NEAR(sharp->head[1].y, -sharp->head[2].y, 1e-4);

  struct Case {
    const char* name;
    uint8_t style;
    float notch_behind_tip;
  } notched[] = {
      {"stealth: notch 0.62 L behind the tip", 1, 0.62f * 44},
      {"stealth sharp: notch 0.55 L behind the tip", 2, 0.55f * 56},
  };
  for (const Case& c : notched) {
    SCOPED_TRACE(c.name);
    const auto outline = arrow_outline(arrow, 8, c.style);
    ASSERT_TRUE(outline.has_value());
    ASSERT_EQ(outline->head.size(), 4u);
    // Index 2 is a barb in the three-point head but the notch in this four-point one, at x =
    // 172.72 for style 1 and 169.2 for style 2.
    const Point notch = outline->head[2];
    EXPECT_NEAR(notch.x, 200 - c.notch_behind_tip, 1e-3);
    EXPECT_FLOAT_EQ(notch.y, 0);
    // In front of the barbs' base line: the back of the head is swept forward.
    EXPECT_GT(notch.x, outline->head[1].x);
  }
}

TEST(ArrowGeometry, ShortHeadReachesBehindTheStart) {
  const auto outline = arrow_outline(ArrowShape{0, 0, 40, 0, true}, 8, 0);
  ASSERT_TRUE(outline.has_value());
  // The head is not shrunk to fit: the barbs lie at 40 − 48 cos 22°, about −4.5.
  EXPECT_LT(outline->head[1].x, 0);
}

TEST(ArrowGeometry, PlainLinesAndDegenerateArrowsHaveNoHead) {
  struct Case {
    const char* name;
    ArrowShape arrow;
    float width;
  } cases[] = {
      {"line tool shape", {0, 0, 100, 0, false}, 4},
      {"shorter than 0.001", {5, 5, 5.0005f, 5, true}, 4},
      {"zero length", {5, 5, 5, 5, true}, 4},
      {"not-a-number end", {0, 0, NAN, 0, true}, 4},
      {"infinite width", {0, 0, 100, 0, true}, INFINITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(arrow_outline(c.arrow, c.width, 0).has_value());
  }
}

TEST(ArrowGeometry, NegativeWidthDrawsTheHeadOfWidthZero) {
  const auto outline = arrow_outline(ArrowShape{0, 0, 100, 0, true}, -10, 0);
  ASSERT_TRUE(outline.has_value());
  // L = 2 × 6 = 12: the shaft stops 9 short of the tip, the barbs lie behind it.
  EXPECT_NEAR(outline->shaft_end.x, 91, 1e-4);
  // A negative L would throw the barbs beyond the tip at 100.
  EXPECT_LT(outline->head[1].x, 100);
}

}  // namespace
}  // namespace vantle::annotation
