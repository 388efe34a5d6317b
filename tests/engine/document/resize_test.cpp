// Resizing each kind from the copy taken when the drag began, with the square and
// about-the-centre modifiers.
#include "annotation/document/resize.h"

#include <gtest/gtest.h>

#include <limits>

#include "annotation/document/handles.h"
#include "fixed_advance_measure.h"
#include "test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::fixed_advance_measure;
using testing::make_shape;
using testing::text_at;

// The first flag asks for a square and the second for resizing about the centre, so the rows below
// can name a combination instead of spelling out two booleans.
constexpr ResizeModifiers kPlain{false, false};
constexpr ResizeModifiers kShift{true, false};
constexpr ResizeModifiers kOption{false, true};
constexpr ResizeModifiers kBoth{true, true};

// The rows show the numbering: 1 is the top-left corner, 2 the top edge, 4 the right edge, 5 the
// bottom-right corner and 8 the left edge. With shift and option on {0, 0, 10, 20} and dx 10, the
// right side goes to 20 and its mirror to -10, so the width is 30. That exceeds the height of 20
// and becomes the side, laid around the centre (5, 10) as {-10, -5, 30, 30}.
TEST(ResizeBox, HandleDragsWithAndWithoutModifiers) {
  struct Case {
    const char* name;
    Rect start;
    uint8_t handle;
    ResizeModifiers modifiers;
    // The total offset since the drag began, not a step since the previous call.
    float dx, dy;
    Rect expected;
  } cases[] = {
      {"bottom-right past the top-left stops 1 from it", {0, 0, 10, 10}, 5, kPlain, -30, -30,
       {0, 0, 1, 1}},
      {"option turns the box over about its centre", {0, 0, 10, 10}, 5, kOption, -30, -30,
       {-20, -20, 50, 50}},
      {"shift keeps a square anchored at the top-left", {0, 0, 10, 20}, 5, kShift, 10, 0,
       {0, 0, 20, 20}},
      {"shift across the fixed corner keeps its side", {0, 0, 10, 10}, 5, kShift, -30, -30,
       {0, 0, 20, 20}},
      {"top-left moves two sides", {0, 0, 10, 10}, 1, kPlain, 5, 5, {5, 5, 5, 5}},
      {"top-left past the bottom-right stops 1 from it", {0, 0, 10, 10}, 1, kPlain, 20, 20,
       {9, 9, 1, 1}},
      {"right edge ignores the vertical offset", {0, 0, 10, 10}, 4, kPlain, 10, 99,
       {0, 0, 20, 10}},
      {"shift on the right edge centres the height", {0, 0, 10, 10}, 4, kShift, 10, 0,
       {0, -5, 20, 20}},
      {"shift on the top edge centres the width", {0, 0, 10, 20}, 2, kShift, 0, -10,
       {-10, -10, 30, 30}},
      {"shift and option centre both ways", {0, 0, 10, 20}, 5, kBoth, 10, 0,
       {-10, -5, 30, 30}},
      {"option on the left edge mirrors the right", {0, 0, 10, 10}, 8, kOption, 3, 0,
       {3, 0, 4, 10}},
      {"option past the centre is at least 1 wide", {0, 0, 10, 10}, 8, kOption, 5, 0,
       {5, 0, 1, 10}},
      {"an arrow handle changes nothing", {0, 0, 10, 10}, 9, kPlain, 5, 5, {0, 0, 10, 10}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(resize_box(row.start, row.handle, row.modifiers, row.dx, row.dy), row.expected);
  }
}

TEST(ResizeShape, BoxKindsKeepTheirOtherFields) {
  Shape start = make_shape(BlurShape{0, 0, 10, 10, RedactionStyle::kBox, 12, 99});
  Shape live = start;
  // Handle 5 moves only the right and bottom sides, so 10 + 5 gives 15 both ways while the origin
  // stays at 0.
  resize_shape(live, start, 5, fixed_advance_measure, nullptr, kPlain, 5, 5);
  const BlurShape& redaction = *live.kind.as<BlurShape>();
  EXPECT_EQ((Rect{redaction.x, redaction.y, redaction.w, redaction.h}), (Rect{0, 0, 15, 15}));
  EXPECT_EQ(redaction.style, RedactionStyle::kBox);
  EXPECT_EQ(redaction.strength, 12);
  EXPECT_EQ(redaction.seed, 99u);

  start = make_shape(EllipseShape{0, 0, 10, 10, true});
  live = start;
  // The top-left handle moves x from 0 to -5 and the width grows to 15, which leaves the right
  // side at 10.
  resize_shape(live, start, 1, fixed_advance_measure, nullptr, kPlain, -5, 0);
  EXPECT_EQ(*live.kind.as<EllipseShape>(), (EllipseShape{-5, 0, 15, 10, true}));
}

TEST(ResizeShape, ResultDependsOnlyOnTheTotalOffset) {
  const Shape start = make_shape(RectShape{0, 0, 10, 10});
  Shape wandering = start;
  // This leaves a box 60 wide and, with the bottom dragged above the top, 1 high. The next call
  // must start again from the 10 x 10 copy and give 13 x 14; adding to the live shape would give
  // 63 x 5.
  resize_shape(wandering, start, 5, fixed_advance_measure, nullptr, kPlain, 50, -40);
  resize_shape(wandering, start, 5, fixed_advance_measure, nullptr, kPlain, 3, 4);
  Shape direct = start;
  resize_shape(direct, start, 5, fixed_advance_measure, nullptr, kPlain, 3, 4);
  EXPECT_EQ(wandering, direct);
}

TEST(ResizeShape, TextBoxes) {
  // "ab" at (100, 100): a text box of 20 x 10.
  const Shape start = make_shape(text_at(100, 100, "ab"));
  struct Case {
    const char* name;
    uint8_t handle;
    ResizeModifiers modifiers;
    float dx, dy;
    float x, y, box_w, box_h;
    // Dragging a side edge or a corner sets this, while the top and bottom edges leave it false
    // and box_w at 0.
    bool sized;
  } cases[] = {
      {"left edge past the right stops 20 short", 8, kPlain, 50, 0, 100, 100, 20, 0, true},
      {"left edge outwards", 8, kPlain, -30, 0, 70, 100, 50, 0, true},
      {"right edge sets the wrap width", 4, kPlain, 30, 0, 100, 100, 50, 0, true},
      {"right edge inwards stops at the minimum", 4, kPlain, -30, 0, 100, 100, 20, 0, true},
      {"bottom edge sets the minimum height only", 6, kPlain, 0, 20, 100, 100, 0, 30, false},
      {"top edge past the bottom stops 1 short", 2, kPlain, 0, 50, 100, 109, 0, 1, false},
      {"corner sets both", 5, kPlain, 10, 10, 100, 100, 30, 20, true},
      {"shift and option are ignored", 4, kBoth, 30, 0, 100, 100, 50, 0, true},
      {"an arrow handle changes nothing", 9, kPlain, 30, 30, 100, 100, 0, 0, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Shape live = start;
    // The start shape stores no box, so its 20 x 10 has to come from the measure function:
    // dragging the bottom edge by 20 gives 10 + 20 = 30.
    resize_shape(live, start, row.handle, fixed_advance_measure, nullptr, row.modifiers, row.dx,
                 row.dy);
    const TextShape& text = *live.kind.as<TextShape>();
    EXPECT_EQ(text.x, row.x);
    EXPECT_EQ(text.y, row.y);
    EXPECT_EQ(text.box_w, row.box_w);
    EXPECT_EQ(text.box_h, row.box_h);
    EXPECT_EQ(text.sized, row.sized);
    EXPECT_EQ(text.text, "ab");
  }
}

TEST(ResizeShape, ArrowEndsMoveOnTheirOwn) {
  const Shape start = make_shape(ArrowShape{0, 0, 10, 10, true});
  Shape live = start;
  // Handle 9 is the arrow's first end. No measure function is needed for an arrow, and shift does
  // not alter the offset.
  resize_shape(live, start, 9, nullptr, nullptr, kShift, 5, -5);
  EXPECT_EQ(*live.kind.as<ArrowShape>(), (ArrowShape{5, -5, 10, 10, true}));
  live = start;
  // Handle 10 is the second end: 10 - 20 = -10. Unlike a box side, it may cross the other end
  // without being stopped.
  resize_shape(live, start, 10, nullptr, nullptr, kPlain, -20, 0);
  EXPECT_EQ(*live.kind.as<ArrowShape>(), (ArrowShape{0, 0, -10, 10, true}));
  live = start;
  // A box handle means nothing to an arrow, so the shape must come back untouched.
  resize_shape(live, start, 3, nullptr, nullptr, kPlain, 5, 5);
  EXPECT_EQ(live, start);
}

TEST(ResizeShape, PenStrokeMovesWholeWhicheverEndIsDragged) {
  const Shape start = make_shape(FreehandShape{{{0, 0}, {5, 5}, {10, 0}}});
  for (const uint8_t handle : {kHandlePenFirst, kHandlePenLast}) {
    SCOPED_TRACE(handle);
    Shape live = start;
    // Each of the three points takes the same offset, so the stroke keeps its form.
    resize_shape(live, start, handle, nullptr, nullptr, kPlain, 1, 2);
    EXPECT_EQ(*live.kind.as<FreehandShape>(), (FreehandShape{{{1, 2}, {6, 7}, {11, 2}}}));
  }
}

TEST(ResizeShape, AResultOutOfFloatRangeIsNotStored) {
  // Adding this value to itself overflows a float to infinity. In the pen row only the second
  // point overflows, yet the first must not move either.
  const float huge = std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    Shape start;
    uint8_t handle;
  } cases[] = {
      {"box", make_shape(RectShape{huge, 0, 10, 10}), 5},
      {"arrow", make_shape(ArrowShape{0, 0, huge, 0}), 10},
      {"pen", make_shape(FreehandShape{{{0, 0}, {huge, 0}}}), 13},
      {"text", make_shape(text_at(huge, 0, "ab")), 4},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Shape live = row.start;
    live.kind.translate(0, 1);  // the last stored geometry, which must stay
    const Shape before = live;
    resize_shape(live, row.start, row.handle, fixed_advance_measure, nullptr, kPlain, huge, 0);
    // The live shape sits 1 lower than the start copy, so this also catches a resize that falls
    // back to the start geometry instead of leaving the live one alone.
    EXPECT_EQ(live, before);
  }
}

}  // namespace
}  // namespace vantle::annotation
