// Handle positions per kind and the square test that picks the handle under the pointer.
#include "annotation/document/handles.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixed_advance_measure.h"
#include "test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::fixed_advance_measure;
using testing::make_shape;
using testing::text_at;

// Checks where a shape's handles lie, which ids they carry and which one a pointer position picks.
// expect_handles compares the complete list from shape_handles in order, and the later tests ask
// handle_at, where id 0 means no handle. Text is measured with a fixed advance, so its frame can
// be worked out by hand.
struct Expected {
  uint8_t id;
  float x, y;
};

// The count is asserted before the loop because the loop indexes expected with it. A failed
// assertion leaves this helper, not the calling test.
void expect_handles(const Shape& shape, const std::vector<Expected>& expected) {
  HandleList handles;
  const size_t count = shape_handles(shape, fixed_advance_measure, nullptr, handles);
  ASSERT_EQ(count, expected.size());
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(handles[i].id, expected[i].id);
    EXPECT_NEAR(handles[i].x, expected[i].x, 1e-4);
    EXPECT_NEAR(handles[i].y, expected[i].y, 1e-4);
  }
}

TEST(Handles, BoxKindsHaveCornersAndEdgeMiddlesInIdOrder) {
  const std::vector<Expected> box = {{1, 10, 20}, {2, 25, 20}, {3, 40, 20}, {4, 40, 40},
                                     {5, 40, 60}, {6, 25, 60}, {7, 10, 60}, {8, 10, 40}};
  expect_handles(make_shape(RectShape{10, 20, 30, 40}), box);
  expect_handles(make_shape(HighlightShape{10, 20, 30, 40}), box);
  expect_handles(make_shape(BlurShape{10, 20, 30, 40}), box);
}

TEST(Handles, EllipseHandlesSitOnItsOutline) {
  // The cosine of 45 degrees: corner handles lie on the curve, not on the box. Handle 1 is at 50 -
  // 35.36 = 14.64 and 25 - 17.68 = 7.32.
  const float k = 0.70710677f;
  expect_handles(make_shape(EllipseShape{0, 0, 100, 50}),
                 {{1, 50 - k * 50, 25 - k * 25},
                  {2, 50, 0},
                  {3, 50 + k * 50, 25 - k * 25},
                  {4, 100, 25},
                  {5, 50 + k * 50, 25 + k * 25},
                  {6, 50, 50},
                  {7, 50 - k * 50, 25 + k * 25},
                  {8, 0, 25}});
}

TEST(Handles, TextHandlesSitOnItsFrame) {
  // "ab" is 20 wide and 10 high; the frame adds 12 left and right, 6 above and 12 below.
  expect_handles(make_shape(text_at(0, 0, "ab")),
                 {{1, -12, -6}, {2, 10, -6}, {3, 32, -6}, {4, 32, 8},
                  {5, 32, 22}, {6, 10, 22}, {7, -12, 22}, {8, -12, 8}});
}

TEST(Handles, ArrowsAndPenStrokesHaveEndHandles) {
  expect_handles(make_shape(ArrowShape{1, 2, 3, 4}), {{9, 1, 2}, {10, 3, 4}});
  // A stroke without points has no handles, and a single point gets the start handle alone, not
  // two on one spot.
  expect_handles(make_shape(FreehandShape{}), {});
  expect_handles(make_shape(FreehandShape{{{5, 6}}}), {{13, 5, 6}});
  expect_handles(make_shape(FreehandShape{{{5, 6}, {7, 8}, {9, 10}}}), {{13, 5, 6}, {14, 9, 10}});
}

TEST(Handles, HandleAtUsesASquareAroundEachHandle) {
  const Shape rect = make_shape(RectShape{10, 20, 30, 40});
  struct Case {
    const char* name;
    Point point;
    uint8_t id;
  } cases[] = {
      {"on the top-left corner", {10, 20}, 1},
      {"diagonally 3 off: inside the square", {13, 23}, 1},
      {"middle of the top edge", {25, 18}, 2},
      {"just outside the square", {10, 23.5f}, 0},
      {"bottom-left corner", {8, 61}, 7},
      {"inside the box, no handle", {25, 40}, 0},
  };
  // The reach of 3 counts per axis: (13, 23) is 4.24 from the corner in a straight line and still
  // picks it, while (10, 23.5) is 3.5 off in y.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(handle_at(rect, fixed_advance_measure, nullptr, row.point, 3), row.id);
  }
}

TEST(Handles, OverlappingHandlesPickTheFirstInIdOrder) {
  // A 2 x 2 box puts every handle within 3 of its centre.
  const Shape tiny = make_shape(RectShape{0, 0, 2, 2});
  // Handle 2 at (1, 0) is nearer than handle 1 at (0, 0), so id order decides and not distance.
  EXPECT_EQ(handle_at(tiny, fixed_advance_measure, nullptr, {1, 1}, 3), 1);
}

}  // namespace
}  // namespace vantle::annotation
