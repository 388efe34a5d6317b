// Point geometry: segment distance, pen smoothing and the union of rectangles.
#include "annotation/document/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/document/test_shapes.h"

namespace vantle::annotation {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(DistanceToSegment, MeasuresToTheNearestPointOfTheSegment) {
  struct Case {
    const char* name;
    Point p, a, b;
    float expected;
  } cases[] = {
      // Projection falls inside: the perpendicular distance.
      {"above the middle", {5, 3}, {0, 0}, {10, 0}, 3},
      // On the segment itself.
      {"on the segment", {4, 0}, {0, 0}, {10, 0}, 0},
      // Projection before the start clamps to a.
      {"behind the start", {-3, 4}, {0, 0}, {10, 0}, 5},
      // Projection past the end clamps to b.
      {"past the end", {13, 4}, {0, 0}, {10, 0}, 5},
      // A diagonal segment.
      {"diagonal", {0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0f)},
      // A zero-length segment measures to its start.
      {"zero length", {3, 4}, {0, 0}, {0, 0}, 5},
      // Shorter than the 1e-12 squared-length cut-off: still measured to the start.
      {"nearly zero length", {3, 4}, {0, 0}, {1e-7f, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(distance_to_segment(c.p, c.a, c.b), c.expected, 1e-5f);
  }
}

TEST(SmoothPoints, SmoothsInteriorPointsTwiceFromThePreviousPass) {
  struct Case {
    const char* name;
    std::vector<Point> input;
    std::vector<Point> expected;
  } cases[] = {
      {"empty stroke", {}, {}},
      {"single point", {{3, 4}}, {{3, 4}}},
      // Two points have no interior: unchanged.
      {"two points", {{0, 0}, {10, 5}}, {{0, 0}, {10, 5}}},
      // 5 after the first pass, 2.5 after the second.
      {"spike", {{0, 0}, {10, 0}, {0, 0}}, {{0, 0}, {2.5f, 0}, {0, 0}}},
      // Pass one gives 0, 4, 2, 0 only when each point reads the values before the pass
      // (in place it would give 0, 4, 1, 0); pass two gives 0, 2.5, 2, 0.
      {"reads the previous pass", {{0, 0}, {8, 0}, {0, 0}, {0, 0}},
       {{0, 0}, {2.5f, 0}, {2, 0}, {0, 0}}},
      // Evenly spaced points on a line stay where they are; the ends never move.
      {"straight line", {{0, 0}, {1, 2}, {2, 4}, {3, 6}}, {{0, 0}, {1, 2}, {2, 4}, {3, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(smooth_points(c.input), c.expected);
  }
}

TEST(SmoothPoints, LeavesTheStoredPointsAlone) {
  const std::vector<Point> stored = {{0, 0}, {10, 0}, {0, 0}};
  const std::vector<Point> smoothed = smooth_points(stored);
  EXPECT_EQ(stored[1], (Point{10, 0}));
  EXPECT_EQ(smoothed[1], (Point{2.5f, 0}));
}

TEST(Extent, UnitesWhatItIsGiven) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    Rect expected;
    bool empty;
  } cases[] = {
      {"nothing", {}, {0, 0, 0, 0}, true},
      {"one rectangle", {{1, 2, 3, 4}}, {1, 2, 3, 4}, false},
      {"two apart", {{0, 0, 10, 10}, {20, -5, 5, 5}}, {0, -5, 25, 15}, false},
      // A negative size spans the area to the left of and above its origin.
      {"negative size", {{10, 10, -4, -6}}, {6, 4, 4, 6}, false},
      // A rectangle at a NaN or infinite place cannot be covered; it adds nothing.
      {"NaN ignored", {{std::numeric_limits<float>::quiet_NaN(), 0, 5, 5}, {1, 1, 2, 2}}, {1, 1, 2, 2}, false},
      {"infinity ignored", {{0, 0, kInfinity, 5}}, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Extent extent;
    for (const Rect& rect : c.rects) {
      extent.add(rect);
    }
    EXPECT_EQ(extent.empty(), c.empty);
    EXPECT_EQ(extent.rect(), c.expected);
  }
}

TEST(Rect, GrowsOnEverySide) {
  EXPECT_EQ((Rect{10, 20, 30, 40}.grown(5)), (Rect{5, 15, 40, 50}));
  EXPECT_EQ((Rect{10, 20, 30, 40}.right()), 40);
  EXPECT_EQ((Rect{10, 20, 30, 40}.bottom()), 60);
}

}  // namespace
}  // namespace vantle::annotation
