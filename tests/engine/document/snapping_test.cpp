// Snap targets, box and point snapping with their guides and ties, snapping along a line, and
// angle steps.
#include "annotation/document/snapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixed_advance_measure.h"
#include "test_shapes.h"

namespace vantle::annotation {

// Found by argument lookup, so it lives beside the type's namespace, not in the anonymous one.
inline void PrintTo(const SnapGuide& guide, std::ostream* out) {
  *out << (guide.vertical ? "vertical " : "horizontal ") << guide.position << " from "
       << guide.start << " to " << guide.end;
}

namespace {

using testing::fixed_advance_measure;
using testing::make_shape;

SnapContext context_for(const std::vector<Shape>& shapes, float width = 0, float height = 0,
                        uint64_t excluded = 0) {
  return {shapes, excluded, fixed_advance_measure, nullptr, width, height, 8};
}

// Keeps the collection order and any duplicates, so the comparisons below also pin down the order
// in which targets are offered, which later decides ties.
std::vector<float> positions(const std::vector<SnapTarget>& targets) {
  std::vector<float> result;
  for (const SnapTarget& target : targets) result.push_back(target.position);
  return result;
}

TEST(SnapTargets, BoundsOfShapesThenTheCanvas) {
  // The arrow runs right to left, from x = 50 to x = 40, yet its lines come out in ascending
  // order: 40, 45, 50.
  const std::vector<Shape> shapes = {make_shape(RectShape{10, 20, 30, 40}, 0, 1),
                                     make_shape(ArrowShape{50, 50, 40, 70}, 0, 2)};
  const SnapTargets targets =
      collect_snap_targets(shapes, 0, fixed_advance_measure, nullptr, 100, 50);
  // Each source gives low edge, centre, high edge: 10, 25, 40 for the rectangle. The second 40 is
  // the arrow's left bound; equal positions are not merged, because their spans differ.
  EXPECT_EQ(positions(targets.vertical),
            (std::vector<float>{10, 25, 40, 40, 45, 50, 0, 50, 100}));
  EXPECT_EQ(positions(targets.horizontal),
            (std::vector<float>{20, 40, 60, 50, 60, 70, 0, 25, 50}));
  // Each line spans the extent of what offers it along the line.
  EXPECT_EQ(targets.vertical[0].start, 20);
  // The line at x = 10 is the rectangle's left edge, so it ends at the rectangle's bottom, 20 +
  // 40.
  EXPECT_EQ(targets.vertical[0].end, 60);
  EXPECT_EQ(targets.horizontal[0].start, 10);
  EXPECT_EQ(targets.horizontal[0].end, 40);
}

TEST(SnapTargets, LeavesOutTheDraggedShapeAndAnEmptyCanvas) {
  const std::vector<Shape> shapes = {make_shape(RectShape{10, 20, 30, 40}, 0, 1),
                                     make_shape(RectShape{0, 0, 5, 5}, 0, 2)};
  // Id 1 is excluded, which leaves the three lines of shape 2 on each axis. A canvas of width 0
  // counts as empty as a whole: its height of 50 adds no horizontal lines either.
  const SnapTargets targets = collect_snap_targets(shapes, 1, fixed_advance_measure, nullptr, 0, 50);
  EXPECT_EQ(positions(targets.vertical), (std::vector<float>{0, 2.5f, 5}));
  EXPECT_EQ(positions(targets.horizontal), (std::vector<float>{0, 2.5f, 5}));
}

TEST(SnapTargets, PenStrokeOffersItsEndsAndMiddle) {
  // The stroke starts at x = 0, ends at x = 4 and reaches out to x = 10. It offers the two end
  // points and the centre of its bounds, (0 + 10) / 2 = 5, but not the extreme at 10. The stroke
  // without points offers nothing.
  const std::vector<Shape> shapes = {
      make_shape(FreehandShape{{{0, 0}, {10, 20}, {4, 6}}}), make_shape(FreehandShape{})};
  const SnapTargets targets = collect_snap_targets(shapes, 0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(positions(targets.vertical), (std::vector<float>{0, 4, 5}));
  EXPECT_EQ(positions(targets.horizontal), (std::vector<float>{0, 6, 10}));
  // The line through the last point, (4, 6), still spans the full height of the stroke, down to
  // 20.
  EXPECT_EQ(targets.vertical[1].end, 20);
  EXPECT_EQ(targets.horizontal[1].end, 10);
}

TEST(SnapBox, MovesAnEdgeOntoANearbyEdge) {
  const std::vector<Shape> shapes = {make_shape(RectShape{100, 0, 50, 50})};
  // The box's left edge at 155 is 5 from the rectangle's right edge at 150. Its horizontal lines,
  // 80 to 90, are at least 30 from the nearest target at 50, so dy stays 0 and no horizontal guide
  // appears.
  const SnapResult result = snap_box(context_for(shapes), {155, 80, 20, 10});
  EXPECT_EQ(result.dx, -5);
  EXPECT_EQ(result.dy, 0);
  // The guide runs from the higher top to the lower bottom of the two.
  EXPECT_EQ(result.guides, (std::vector<SnapGuide>{{true, 150, 0, 90}}));
}

// An equally near match replaces an earlier one. The candidates of the box are compared in the
// order left, centre, right, and this order outranks the order of the targets: swapping the shapes
// in the list does not change the first result.
TEST(SnapBox, TiesGoToTheLaterCandidateThenTheLaterTarget) {
  const Shape left = make_shape(RectShape{27, 200, 20, 20}, 0, 1);   // lines 27, 37, 47
  const Shape right = make_shape(RectShape{63, 300, 20, 20}, 0, 2);  // lines 63, 73, 83
  struct Case {
    const char* name;
    std::vector<Shape> shapes;
    Rect box;
    float dx;
  } cases[] = {
      // Left edge 3 from 47, right edge 3 from 63: the right edge is the later candidate.
      {"later candidate", {right, left}, {50, 0, 10, 10}, 3},
      {"later candidate, other list order", {left, right}, {50, 0, 10, 10}, 3},
      // A zero-width box has one x for all three candidates: the later target decides.
      {"later target", {left, make_shape(RectShape{53, 300, 20, 20})}, {50, 0, 0, 0}, 3},
      {"later target, other list order", {make_shape(RectShape{53, 300, 20, 20}), left},
       {50, 0, 0, 0}, -3},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(snap_box(context_for(row.shapes), row.box).dx, row.dx);
  }
}

TEST(SnapPoint, OnTheCanvasCentreGivesTwoGuidesVerticalFirst) {
  // The point already lies on both lines, so the offset is 0 while guides are still given. A zero
  // offset therefore does not mean that nothing snapped.
  const SnapResult result = snap_point(context_for({}, 100, 50), {50, 25});
  EXPECT_EQ(result.dx, 0);
  EXPECT_EQ(result.dy, 0);
  EXPECT_EQ(result.guides,
            (std::vector<SnapGuide>{{true, 50, 0, 50}, {false, 25, 0, 100}}));
}

TEST(SnapPoint, NothingWithinTheThreshold) {
  const std::vector<Shape> shapes = {make_shape(RectShape{0, 0, 10, 10}, 0, 1)};
  // Three of the points sit at (0, 0), where a canvas edge or the shape's corner would match at
  // once if it were offered. The last is 8.5 from the rectangle's edges at 10, just past the limit
  // of 8.
  struct Case {
    const char* name;
    SnapContext context;
    Point point;
  } cases[] = {
      {"no shapes and no canvas", context_for({}), {0, 0}},
      {"a canvas of width 0", context_for({}, 0, 100), {0, 0}},
      {"only the dragged shape itself", context_for(shapes, 0, 0, 1), {0, 0}},
      {"lines beyond the threshold", context_for(shapes), {18.5f, 18.5f}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const SnapResult result = snap_point(row.context, row.point);
    EXPECT_EQ(result.dx, 0);
    EXPECT_EQ(result.dy, 0);
    // The decisive check, since an exact hit would give zero offsets as well.
    EXPECT_TRUE(result.guides.empty());
  }
}

TEST(SnapPointOnLine, StaysOnTheLine) {
  // From (-30, -15) towards (98, 49): x = 100 and y = 50 meet the line at the same point, and
  // the horizontal target, met later, wins.
  SnapResult result = snap_point_on_line(context_for({}, 100, 100), {-30, -15}, {98, 49});
  // The line falls 1 for every 2 across. At x = 100 it is 130 right of the anchor, so y = -15 + 65
  // = 50, which is (2, 1) away from the dragged point.
  EXPECT_EQ(result.dx, 2);
  EXPECT_EQ(result.dy, 1);
  EXPECT_EQ(result.guides, (std::vector<SnapGuide>{{false, 50, 0, 100}}));

  // A vertical line never meets vertical targets.
  result = snap_point_on_line(context_for({}, 100, 100), {10, 0}, {10, 97});
  EXPECT_EQ(result.dx, 0);
  // The canvas bottom at 100 is 3 below the dragged point at 97; x keeps its 10.
  EXPECT_EQ(result.dy, 3);
  EXPECT_EQ(result.guides, (std::vector<SnapGuide>{{false, 100, 0, 100}}));

  // The line is unbounded: a target behind the anchor counts.
  result = snap_point_on_line(context_for({}, 100, 100), {2, 2}, {4, 4});
  // The canvas edges x = 0 and y = 0 both cross this line at (0, 0), beyond the anchor at (2, 2)
  // as seen from the point at (4, 4).
  EXPECT_EQ(result.dx, -4);
  EXPECT_EQ(result.dy, -4);
}

TEST(SnapPointOnLine, DegenerateLineSnapsNothing) {
  // Anchor and point coincide, so there is no direction to follow. The point lies exactly on both
  // canvas centre lines, and still no guide is given.
  const SnapResult result = snap_point_on_line(context_for({}, 100, 100), {50, 50}, {50, 50});
  EXPECT_EQ(result.dx, 0);
  EXPECT_EQ(result.dy, 0);
  EXPECT_TRUE(result.guides.empty());
}

TEST(SnapAngle, HoldsTheDirectionToSteps) {
  // Angles are measured clockwise on screen, as y grows downwards, and reported from 0 upwards
  // instead of as negatives: (10, -9) is about -42 degrees, rounds to -45 and comes back as 315.
  struct Case {
    const char* name;
    Point b;
    int32_t degrees;
  } cases[] = {
      {"42 degrees to 45", {10, 9}, 45},
      {"40 degrees to 45", {10 * std::cos(0.6981317f), 10 * std::sin(0.6981317f)}, 45},
      {"straight up (y grows downwards)", {0, -10}, 270},
      {"up and right", {10, -9}, 315},
      {"left", {-10, 0.5f}, 180},
      {"just below the x axis", {10, 1}, 0},
      {"down and left", {-10, 10}, 135},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::optional<AngleSnap> snap = snap_angle({0, 0}, row.b, 15);
    // Stops here on an empty result, because the lines below dereference it.
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->degrees, row.degrees);
    // The drag keeps its length.
    EXPECT_NEAR(std::hypot(snap->point.x, snap->point.y), std::hypot(row.b.x, row.b.y), 1e-4);
  }
  const std::optional<AngleSnap> diagonal = snap_angle({0, 0}, {10, 9}, 15);
  // The drag is sqrt(181), about 13.45, long; turned to 45 degrees, each coordinate becomes 13.45
  // * 0.7071, about 9.51.
  EXPECT_NEAR(diagonal->point.x, 9.51f, 0.005);
  EXPECT_NEAR(diagonal->point.y, 9.51f, 0.005);
}

TEST(SnapAngle, NothingForADegenerateDragOrStep) {
  // A drag of 0.00005 is treated like one of length zero: too short to have a direction.
  EXPECT_FALSE(snap_angle({5, 5}, {5.00005f, 5}, 15).has_value());
  EXPECT_FALSE(snap_angle({5, 5}, {5, 5}, 15).has_value());
  // A step of 0 or NaN gives no multiples to round to, so the result is empty even for a proper
  // drag.
  EXPECT_FALSE(snap_angle({0, 0}, {10, 9}, 0).has_value());
  EXPECT_FALSE(snap_angle({0, 0}, {10, 9}, std::nanf("")).has_value());
}

}  // namespace
}  // namespace vantle::annotation
