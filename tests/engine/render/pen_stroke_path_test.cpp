// The pen stroke's spline: through the smoothed points, straight for two points, nothing to join
// for one.
#include "annotation/render/pen_stroke_path.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

TEST(PenStrokePath, OnePointHasNoSegments) {
  const PenStrokePath path = pen_stroke_path({{3, 4}});
  EXPECT_EQ(path.start, (Point{3, 4}));
  EXPECT_TRUE(path.segments.empty());
}

TEST(PenStrokePath, TwoPointsMakeAStraightSegment) {
  const PenStrokePath path = pen_stroke_path({{0, 0}, {60, 30}});
  ASSERT_EQ(path.segments.size(), 1u);
  const CubicSegment& s = path.segments[0];
  // The missing neighbours are the ends themselves, so both controls lie on the segment.
  EXPECT_FLOAT_EQ(s.control1.x, 10);
  EXPECT_FLOAT_EQ(s.control1.y, 5);
  EXPECT_FLOAT_EQ(s.control2.x, 50);
  EXPECT_FLOAT_EQ(s.control2.y, 25);
  EXPECT_EQ(s.end, (Point{60, 30}));
}

TEST(PenStrokePath, PassesThroughTheSmoothedPoints) {
  const std::vector<Point> points = {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 0}};
  const std::vector<Point> smoothed = smooth_points(points);
  const PenStrokePath path = pen_stroke_path(points);
  ASSERT_EQ(path.segments.size(), smoothed.size() - 1);
  EXPECT_EQ(path.start, smoothed[0]);
  for (size_t i = 0; i < path.segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(path.segments[i].end, smoothed[i + 1]);
  }
  // Catmull-Rom tangent at an interior point: (next − previous) / 6 on either side.
  const Point p0 = smoothed[0], p1 = smoothed[1], p2 = smoothed[2];
  EXPECT_FLOAT_EQ(path.segments[0].control2.x, p1.x - (p2.x - p0.x) / 6);
  EXPECT_FLOAT_EQ(path.segments[1].control1.x, p1.x + (p2.x - p0.x) / 6);
}

TEST(PenStrokePath, EmptyListGivesNothingToDraw) {
  EXPECT_TRUE(pen_stroke_path({}).segments.empty());
}

}  // namespace
}  // namespace vantle::annotation
