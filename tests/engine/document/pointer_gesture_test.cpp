// Pointer gestures scripted as a user makes them: each tool drawing from a drag and from a click,
// the modifiers, text boxes, pressing, moving and resizing with snapping, and undo steps.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleTool.h"
#include "annotation/document/editor.h"
#include "tests/engine/document/editor_fixture.h"

namespace vantle::annotation {
namespace {

using testing::EditorFixture;
using testing::kRed;
using testing::Session;

// Plays presses, drags and releases into an Editor and reads the result from its History,
// selection, guides and gesture state. A drag opens a history bracket and the release commits it,
// so a whole gesture is one undo step however many moves it had. A new text box behaves
// differently: its edit stays open after the release, until it is ended, cancelled or closed by a
// click elsewhere. Many table tests build a new history and editor for each row, because a shape
// left from the row before could be hit or snapped to.
constexpr RgbaColor kTeal{0x00, 0xD5, 0xBE, 0xFF};
constexpr RgbaColor kHighlightYellow{0xFF, 0xCC, 0x00, 0x8C};
constexpr RgbaColor kBlack{0, 0, 0, 255};

// The points are taken by value and moved in. Anything else in the stroke keeps its default, so
// the result can be compared whole with a drawn stroke.
FreehandShape pen_of(std::vector<Point> points) {
  FreehandShape pen;
  pen.points = std::move(points);
  return pen;
}

// A shape without a box gives a rectangle of -1 values, which matches no expected box here. The
// comparison then fails, and no empty optional is read.
Rect box_of_shape(const Shape& shape) { return box_of(shape.kind).value_or(Rect{-1, -1, -1, -1}); }

// Adds nothing to the fixture but a suite name. GoogleTest constructs a new fixture object for
// each test, so shapes and steps do not carry over.
class PointerGesture : public EditorFixture {};

// Away from every alignment line of the 1000 × 800 image (0, 500, 1000 and 0, 400, 800).
TEST_F(PointerGesture, DragDrawsEachToolsShapeAsOneStep) {
  struct Case {
    const char* why;
    uint8_t tool;
    ShapeKind kind;
    RgbaColor color;
  };
  const Case cases[] = {
      {"arrow", VantleToolArrow, ArrowShape{100, 100, 200, 150, true}, kTeal},
      {"line: an arrow without a head", VantleToolLine, ArrowShape{100, 100, 200, 150, false},
       kTeal},
      {"rectangle", VantleToolRectangle, RectShape{100, 100, 100, 50, false}, kTeal},
      {"ellipse", VantleToolEllipse, EllipseShape{100, 100, 100, 50, false}, kTeal},
      {"highlight in the highlight colour", VantleToolHighlight, HighlightShape{100, 100, 100, 50},
       kHighlightYellow},
      {"redaction in the redaction colour", VantleToolRedact,
       BlurShape{100, 100, 100, 50, RedactionStyle::kSecure, 16, 0}, kBlack},
      {"pen: every point the pointer passed", VantleToolPen,
       pen_of({{100, 100}, {150, 125}, {200, 150}}), kTeal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The editor works directly on this history and not on a copy, so the history is declared
    // first and is destroyed last.
    History fresh;
    Editor editor(fresh, testing::fixed_advance_measure, nullptr);
    editor.set_image_size(1000, 800);
    editor.set_tool(c.tool);
    EXPECT_TRUE(editor.pointer_down(100, 100, 0));
    EXPECT_TRUE(editor.is_dragging());
    editor.pointer_dragged(150, 125, 0);
    editor.pointer_dragged(200, 150, 0);
    editor.pointer_up(200, 150, 0);
    ASSERT_EQ(fresh.current().shapes.size(), 1u);
    // A copy, so that clearing the seed below does not touch the stored document.
    Shape drawn = fresh.current().shapes[0];
    // A redaction gets a nonzero seed when it is drawn. Its value is not fixed here, so it is
    // checked and then set to 0 to let the whole kind be compared; for other kinds the cast gives
    // null.
    if (BlurShape* blur = drawn.kind.as<BlurShape>()) {
      EXPECT_NE(blur->seed, 0u);
      blur->seed = 0;
    }
    EXPECT_EQ(drawn.kind, c.kind);
    EXPECT_EQ(drawn.color, c.color);
    EXPECT_EQ(drawn.stroke_width, 8);
    EXPECT_TRUE(drawn.shadow);
    EXPECT_EQ(editor.selected_id(), drawn.id);
    EXPECT_FALSE(editor.is_dragging());
    // The empty start plus one step, although the gesture had two moves and a release. The release
    // at the last dragged position also adds no fourth point to the pen stroke.
    EXPECT_EQ(fresh.snapshot_count(), 2u);
    EXPECT_FALSE(fresh.edit_open());
  }
}

TEST_F(PointerGesture, ClickWithoutDragCreatesOnlyAPenDot) {
  struct Case {
    const char* why;
    uint8_t tool;
    size_t shapes;
  };
  const Case cases[] = {
      {"arrow", VantleToolArrow, 0},
      {"line", VantleToolLine, 0},
      {"rectangle", VantleToolRectangle, 0},
      {"ellipse", VantleToolEllipse, 0},
      {"highlight", VantleToolHighlight, 0},
      {"redaction", VantleToolRedact, 0},
      {"pen keeps a one-point stroke", VantleToolPen, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    History fresh;
    Editor editor(fresh, testing::fixed_advance_measure, nullptr);
    editor.set_tool(c.tool);
    editor.pointer_down(100, 100, 0);
    // The move is about 1.41 pixels long. The box and arrow tools wait for the threshold and so
    // draw nothing, while the pen records points from the press on.
    editor.pointer_dragged(101, 101, 0);  // less than the drag threshold
    editor.pointer_up(101, 101, 0);
    ASSERT_EQ(fresh.current().shapes.size(), c.shapes);
    // A click that draws nothing must leave no empty step behind for undo to stop at.
    EXPECT_EQ(fresh.snapshot_count(), 1 + c.shapes);
    EXPECT_EQ(editor.selected_id(), c.shapes ? fresh.current().shapes[0].id : 0);
    if (c.shapes) {
      // The dot holds the press and the small move as two points.
      EXPECT_EQ(fresh.current().shapes[0].kind, ShapeKind{pen_of({{100, 100}, {101, 101}})});
    }
  }
}

TEST_F(PointerGesture, ModifiersShapeTheDrawnBox) {
  struct Case {
    const char* why;
    uint32_t modifiers;
    Point to;
    Rect expected;
  };
  const Case cases[] = {
      {"plain", 0, {40, 20}, {10, 10, 30, 10}},
      {"shift: a square", kModifierShift, {40, 20}, {10, 10, 30, 30}},
      {"option: centred on the press", kModifierOption, {40, 20}, {-20, 0, 60, 20}},
      {"shift and option", kModifierShift | kModifierOption, {40, 20}, {-20, -20, 60, 60}},
      {"shift towards the top-left keeps the signs", kModifierShift, {-20, 0}, {-20, -20, 30, 30}},
      {"snapped onto the image's centre line", 0, {497, 150}, {10, 10, 490, 140}},
      {"command: no snapping", kModifierCommand, {497, 150}, {10, 10, 487, 140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    session.editor.set_tool(VantleToolRectangle);
    // The offset from the press is (30, 10). Shift raises the shorter side to the longer, giving
    // 30 by 30; option then mirrors the box about the press, giving 60 by 20 without shift and 60
    // by 60 with it. In the snapping row, x moves from 497 to 500, so the width is 490 instead of
    // 487.
    testing::drag(session.editor, {10, 10}, c.to, c.modifiers);
    ASSERT_EQ(session.history.current().shapes.size(), 1u);
    EXPECT_EQ(box_of_shape(session.history.current().shapes[0]), c.expected);
  }
}

TEST_F(PointerGesture, GuidesShowWhileDraggingAndGoAtRelease) {
  editor.set_tool(VantleToolRectangle);
  editor.pointer_down(10, 10, 0);
  // x is 3 from the image's centre line at 500, while y at 150 is near no line, so there is
  // exactly one guide and it is vertical.
  editor.pointer_dragged(497, 150, 0);
  ASSERT_EQ(editor.guides().size(), 1u);
  EXPECT_TRUE(editor.guides()[0].vertical);
  EXPECT_EQ(editor.guides()[0].position, 500);
  // Guides follow the modifiers of the latest event: pressing command in the middle of a drag
  // removes them although the pointer has not moved.
  editor.pointer_dragged(497, 150, kModifierCommand);
  EXPECT_TRUE(editor.guides().empty());
  // Brings the guide back first, so that the check after the release shows that the release clears
  // it.
  editor.pointer_dragged(497, 150, 0);
  editor.pointer_up(497, 150, 0);
  EXPECT_TRUE(editor.guides().empty());
}

TEST_F(PointerGesture, ShiftHoldsAnArrowToFifteenDegreeStepsWithItsLabel) {
  // 40 is no multiple of 15, and 40 / 15 = 2.67 rounds to 3 steps, which is 45 degrees.
  const float radians = 40 * 3.14159265f / 180;
  struct Case {
    const char* why;
    Point to;
    int32_t degrees;
  };
  const Case cases[] = {
      {"40 degrees down-right lands on 45",
       {100 + 100 * std::cos(radians), 100 + 100 * std::sin(radians)},
       45},
      {"the same angle upward reads 315 (y grows downwards)",
       {100 + 100 * std::cos(radians), 100 - 100 * std::sin(radians)},
       315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    Editor& editor = session.editor;
    editor.set_tool(VantleToolArrow);
    editor.pointer_down(100, 100, kModifierShift);
    editor.pointer_dragged(c.to.x, c.to.y, kModifierShift);
    ASSERT_TRUE(editor.angle_label().has_value());
    // The label counts clockwise from the right, because y grows downwards: 45 degrees upwards is
    // -45, shown as 360 - 45 = 315.
    EXPECT_EQ(editor.angle_label()->degrees, c.degrees);
    editor.pointer_up(c.to.x, c.to.y, kModifierShift);
    EXPECT_FALSE(editor.angle_label().has_value());
    ASSERT_EQ(session.history.current().shapes.size(), 1u);
    const ArrowShape& arrow = *session.history.current().shapes[0].kind.as<ArrowShape>();
    const float angle = std::atan2(arrow.y2 - arrow.y1, arrow.x2 - arrow.x1) * 180 / 3.14159265f;
    // atan2 gives -180 to 180, so a full turn is added and the remainder taken to compare with the
    // label's range.
    EXPECT_NEAR(std::fmod(angle + 360, 360), c.degrees, 0.01);
    // The end is turned about the start and keeps its distance of 100. Projecting it onto the 45
    // degree line would shorten it to about 99.6 and fail here.
    EXPECT_NEAR(std::hypot(arrow.x2 - 100, arrow.y2 - 100), 100, 0.01);
  }
}

TEST_F(PointerGesture, TextClickMakesADefaultWidthBoxThatVanishesWhenLeftEmpty) {
  editor.set_tool(VantleToolText);
  click({100, 50});
  // This pointer leads into the current snapshot, so everything read through it comes before
  // end_text_edit, which removes the box.
  const Shape* box = only_shape();
  ASSERT_NE(box, nullptr);
  const TextShape& text = *box->kind.as<TextShape>();
  // The press marks the corner of the frame, not of the text: 12 to the right and 6 down give
  // (112, 56).
  EXPECT_EQ(text.x, 112);
  EXPECT_EQ(text.y, 56);
  EXPECT_EQ(text.box_w, 624);  // max(20, max(min(312, 1000), min(624, 800)))
  EXPECT_FALSE(text.sized);
  EXPECT_EQ(text.font_size, 52);
  EXPECT_EQ(box->color, (RgbaColor{255, 255, 255, 255}));
  ASSERT_NE(editor.text_edit(), nullptr);
  EXPECT_TRUE(editor.text_edit_created());
  EXPECT_EQ(editor.selected_id(), box->id);

  // Ending the edit with no text removes the box and its step together, so the undo below has
  // nothing to take back.
  editor.end_text_edit();
  EXPECT_TRUE(current().shapes.empty());
  EXPECT_EQ(editor.selected_id(), 0u);
  EXPECT_FALSE(history.undo());
}

TEST_F(PointerGesture, TextTypedIntoANewBoxIsOneStep) {
  editor.set_tool(VantleToolText);
  click({100, 50});
  type(u"Hi");
  editor.end_text_edit();
  ASSERT_NE(only_shape(), nullptr);
  EXPECT_EQ(only_shape()->kind.as<TextShape>()->text, "Hi");
  // Creating the box and typing share the bracket that the click opened, so a single undo removes
  // both.
  EXPECT_EQ(history.snapshot_count(), 2u);
  EXPECT_TRUE(editor.undo());
  EXPECT_TRUE(current().shapes.empty());
}

TEST_F(PointerGesture, DraggedTextBoxIsSizedOnlyWhenWideEnough) {
  struct Case {
    const char* why;
    Point to;
    TextShape expected;
  };
  // The frame from (100, 100) to (700, 300) is 600 by 200. Taking off 12 left and right, 6 above
  // and 12 below leaves a box of 576 by 182.
  TextShape wide;
  wide.x = 112;
  wide.y = 106;
  wide.font_size = 52;
  wide.box_w = 576;
  wide.box_h = 182;
  wide.sized = true;
  TextShape narrow = wide;
  // The 100 wide frame leaves 76 for the text, below 3 * 52 = 156. The height still comes from the
  // drag: 100 - 18 = 82.
  narrow.box_w = 624;  // narrower than three times the font size: the default width instead
  narrow.box_h = 82;
  narrow.sized = false;
  const Case cases[] = {
      {"600 wide", {700, 300}, wide},
      {"100 wide", {200, 200}, narrow},
  };
  editor.set_tool(VantleToolText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    drag({100, 100}, c.to);
    ASSERT_NE(only_shape(), nullptr);
    EXPECT_EQ(*only_shape()->kind.as<TextShape>(), c.expected);
    // Cancelling removes the box that this edit created, so the next row starts with an empty
    // document on the same editor.
    editor.cancel_text_edit();
    EXPECT_TRUE(current().shapes.empty());
  }
}

TEST_F(PointerGesture, TextToolWithoutMeasureCreatesNothing) {
  // Text cannot be laid out without a measure function. The press is still accepted, but neither a
  // box nor a text edit comes of it.
  Editor blind(history, nullptr, nullptr);
  blind.set_tool(VantleToolText);
  EXPECT_TRUE(blind.pointer_down(100, 50, 0));
  blind.pointer_up(100, 50, 0);
  EXPECT_TRUE(current().shapes.empty());
  EXPECT_EQ(blind.text_edit(), nullptr);
}

TEST_F(PointerGesture, TextClickBesideTheOpenBoxOnlyClosesIt) {
  editor.set_tool(VantleToolText);
  click({100, 50});
  type(u"Hi");
  // The text tool is still active, yet this click makes no second box: it is used up by closing
  // the open edit, and the selection goes with it.
  click({600, 600});
  ASSERT_NE(only_shape(), nullptr);
  EXPECT_EQ(only_shape()->kind.as<TextShape>()->text, "Hi");
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_EQ(editor.selected_id(), 0u);
}

TEST_F(PointerGesture, PressInTheEditedTextPlacesTheCaretAndDragSelects) {
  editor.set_tool(VantleToolText);
  click({100, 50});
  type(u"Hello");
  // The box starts at (112, 56); every character is 10 wide.
  editor.pointer_down(133, 60, 0);
  // 133 is 21 right of the text's start, nearest to the boundary after two characters.
  EXPECT_EQ(editor.text_edit()->caret(), 2u);
  editor.pointer_dragged(153, 60, 0);
  editor.pointer_up(153, 60, 0);
  // The drag ends 41 right of the start, at boundary 4. The span is a start and a length, so 2 to
  // 4 reads {2, 2}.
  EXPECT_EQ(editor.text_edit()->selected_range(), (TextSpan{2, 2}));
  // Moving the caret and selecting add no steps; the second snapshot is the bracket opened by the
  // click.
  EXPECT_EQ(history.snapshot_count(), 2u);
}

TEST_F(PointerGesture, DrawingToolPressOnAShapeMovesIt) {
  const uint64_t id = add_rect(100, 100, 50, 50);
  const size_t steps = history.snapshot_count();
  editor.set_tool(VantleToolRectangle);
  // The press lands on the rectangle's top edge, so the shape is moved even though a drawing tool
  // is active. It goes by the full offset of (20, 30), and the stop on the way adds no step of its
  // own.
  drag({125, 100}, {145, 130}, 0, {{135, 110}});
  ASSERT_EQ(current().shapes.size(), 1u);
  EXPECT_EQ(box_of_shape(*shape(id)), (Rect{120, 130, 50, 50}));
  EXPECT_EQ(editor.selected_id(), id);
  EXPECT_EQ(history.snapshot_count(), steps + 1);
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(box_of_shape(*shape(id)), (Rect{100, 100, 50, 50}));
}

TEST_F(PointerGesture, PressMovesOnlyPastTheDragThreshold) {
  const uint64_t id = add_rect(100, 100, 50, 50);
  editor.set_zoom(0.5f);  // threshold 6 image pixels
  editor.pointer_down(125, 100, 0);
  // 5 image pixels, still below the threshold of 6, so nothing moves yet.
  editor.pointer_dragged(130, 100, 0);
  EXPECT_EQ(box_of_shape(*shape(id)), (Rect{100, 100, 50, 50}));
  EXPECT_FALSE(editor.is_dragging());
  editor.pointer_dragged(140, 100, 0);
  EXPECT_TRUE(editor.is_dragging());
  // Once past the threshold, the shape moves by the whole 15 from the press, not by what exceeds
  // the threshold.
  EXPECT_EQ(box_of_shape(*shape(id)), (Rect{115, 100, 50, 50}));
  editor.pointer_up(140, 100, 0);
}

TEST_F(PointerGesture, ClickOnAShapeSelectsItAndEmptyCanvasDeselects) {
  const uint64_t id = add_rect(100, 100, 50, 50);
  const size_t steps = history.snapshot_count();
  click({125, 100});
  EXPECT_EQ(editor.selected_id(), id);
  // With the tool the editor starts with, a press on empty canvas returns false, while a drawing
  // tool's press there returns true.
  EXPECT_FALSE(editor.pointer_down(600, 600, 0));
  editor.pointer_up(600, 600, 0);
  EXPECT_EQ(editor.selected_id(), 0u);
  // Selecting and deselecting are not document changes and leave no undo steps.
  EXPECT_EQ(history.snapshot_count(), steps);
}

TEST_F(PointerGesture, MoveSnapsToOtherShapesUnlessCommandIsHeld) {
  struct Case {
    const char* why;
    uint32_t modifiers;
    float left;
    size_t guides;
  };
  const Case cases[] = {
      {"3 from the other box's right edge: onto it", 0, 350, 1},
      {"command: where the pointer put it", kModifierCommand, 353, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    History fresh;
    Editor editor(fresh, testing::fixed_advance_measure, nullptr);
    editor.set_image_size(1000, 800);
    const uint64_t moved =
        fresh.mutable_current().add_shape(RectShape{100, 100, 50, 50, false}, kRed, 2);
    fresh.mutable_current().add_shape(RectShape{300, 300, 50, 50, false}, kRed, 2);
    // This is also where handle 2 would sit, but the shape has not been selected, so the press
    // moves it and does not resize it.
    editor.pointer_down(125, 100, c.modifiers);
    // The pointer goes 253 to the right, which puts the left edge at 353, 3 from the other box's
    // right edge at 350.
    editor.pointer_dragged(378, 100, c.modifiers);
    EXPECT_EQ(box_of_shape(*fresh.current().find_shape(moved)).x, c.left);
    ASSERT_EQ(editor.guides().size(), c.guides);
    if (c.guides) {
      // The guide spans both boxes, from the top of the moved one at 100 to the bottom of the
      // other at 350.
      EXPECT_EQ(editor.guides()[0], (SnapGuide{true, 350, 100, 350}));
    }
    editor.pointer_up(378, 100, c.modifiers);
  }
}

// A stroke snaps by its ends and its centre: per axis the nearest line found by any of them.
TEST_F(PointerGesture, PenStrokeSnapsByTheNearestOfItsReferencePoints) {
  struct Case {
    const char* why;
    std::optional<Rect> other;  // a rectangle far below, offering its vertical lines
    Point to;
    Point first, last;
  };
  const Case cases[] = {
      {"only the last point finds a line (the image's centre)",
       std::nullopt,
       {457, 100},
       {460, 100},
       {500, 120}},
      {"the last point is nearer its line than the first",
       Rect{444, 700, 44, 50},
       {447, 100},
       {448, 100},
       {488, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    const uint64_t id = session.add(pen_of({{100, 100}, {140, 120}}));
    if (c.other) {
      session.add(RectShape{c.other->x, c.other->y, c.other->w, c.other->h, false});
    }
    // In the first row the last point arrives at 497, 3 short of 500, and the stroke shifts by 3.
    // In the second the first point is 3 from the line at 444, but the last is 1 from the line at
    // 488, so the shift is 1 to the right.
    testing::drag(session.editor, {100, 100}, c.to);
    const auto& points = session.shape(id)->kind.as<FreehandShape>()->points;
    // The same shift applies to both points, so snapping moves the stroke without stretching it.
    EXPECT_EQ(points[0], c.first);
    EXPECT_EQ(points[1], c.last);
  }
}

TEST_F(PointerGesture, ResizeFollowsTheHandleAndSnapsOntoGuides) {
  struct Case {
    const char* why;
    uint32_t modifiers;
    Point to;
    Rect expected;
    size_t guides;
  };
  const Case cases[] = {
      {"plain", 0, {200, 210}, {100, 100, 100, 110}, 0},
      {"option: about the centre", kModifierOption, {210, 210}, {90, 90, 120, 120}, 0},
      {"onto the other box's left edge", 0, {300, 253}, {100, 100, 205, 153}, 1},
      {"shift keeps the square off the line: unsnapped, no guide",
       kModifierShift,
       {300, 253},
       {100, 100, 200, 200},
       0},
      {"command: no snapping", kModifierCommand, {300, 253}, {100, 100, 200, 153}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    History fresh;
    Editor editor(fresh, testing::fixed_advance_measure, nullptr);
    editor.set_image_size(1000, 800);
    const uint64_t id =
        fresh.mutable_current().add_shape(RectShape{100, 100, 100, 100, false}, kRed, 2);
    fresh.mutable_current().add_shape(RectShape{305, 600, 50, 50, false}, kRed, 2);
    // The resize starts from a handle of the selected shape, so the selection has to be set before
    // the press.
    editor.set_selected_id(id);
    const size_t steps = fresh.snapshot_count();
    editor.pointer_down(200, 200, c.modifiers);  // handle 5
    editor.pointer_dragged(c.to.x, c.to.y, c.modifiers);
    // With option the opposite corner mirrors the drag: 10 further out at 210 also moves the start
    // from 100 to 90. With shift the larger side, 200, sets both sides, and the right edge stays
    // at 300 and does not jump to the line at 305.
    EXPECT_EQ(box_of_shape(*fresh.current().find_shape(id)), c.expected);
    // A guide is reported for an edge that really ended on the line, so the shift row has none
    // although 305 was within reach.
    EXPECT_EQ(editor.guides().size(), c.guides);
    editor.pointer_up(c.to.x, c.to.y, c.modifiers);
    EXPECT_EQ(fresh.snapshot_count(), steps + 1);
  }
}

TEST_F(PointerGesture, ArrowEndHandleMovesThatEnd) {
  const uint64_t id = add(ArrowShape{100, 100, 200, 150, true});
  editor.set_selected_id(id);
  // The press is on the end point's handle, and the start at (100, 100) stays fixed.
  drag({200, 150}, {250, 170});
  EXPECT_EQ(shape(id)->kind, (ShapeKind{ArrowShape{100, 100, 250, 170, true}}));
}

TEST_F(PointerGesture, TextBoxShrunkBelowItsTextGrowsBackAtRelease) {
  TextShape text = testing::text_at(100, 100, "Hi");
  text.box_h = 30;
  const uint64_t id = add(text);
  editor.set_selected_id(id);
  // The frame's bottom middle handle sits 12 below the 30-high box.
  editor.pointer_down(110, 142, 0);
  editor.pointer_dragged(110, 112, 0);
  // Moving up by 30 would make the height 0, and the drag stops at 1. The text's own height is not
  // enforced while the drag runs.
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->box_h, 1);
  editor.pointer_up(110, 112, 0);
  // The release brings the box back to the one line that "Hi" needs, 10 high.
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->box_h, testing::kLineHeight);
}

TEST_F(PointerGesture, PressWhileAGestureRunsChangesNothing) {
  editor.set_tool(VantleToolRectangle);
  editor.pointer_down(100, 100, 0);
  editor.pointer_dragged(150, 150, 0);
  // The second press reports that it was taken but does not restart the gesture, so the box is
  // still drawn from (100, 100).
  EXPECT_TRUE(editor.pointer_down(300, 300, 0));
  ASSERT_TRUE(editor.gesture().has_value());
  EXPECT_EQ(editor.gesture()->press_point, (Point{100, 100}));
  editor.pointer_up(150, 150, 0);
  ASSERT_NE(only_shape(), nullptr);
  EXPECT_EQ(box_of_shape(*only_shape()), (Rect{100, 100, 50, 50}));
}

TEST_F(PointerGesture, UndoDuringADragTakesBackOnlyTheDrag) {
  const uint64_t older = add_rect(600, 600, 20, 20);
  editor.set_tool(VantleToolRectangle);
  editor.pointer_down(100, 100, 0);
  editor.pointer_dragged(150, 150, 0);
  // The unfinished rectangle goes and the older shape stays, so this undo is used up by the drag.
  EXPECT_TRUE(editor.undo());
  EXPECT_FALSE(editor.is_dragging());
  ASSERT_NE(only_shape(), nullptr);
  EXPECT_EQ(only_shape()->id, older);
  // The gesture ended with the undo, so this late release must not finish or redraw the rectangle.
  editor.pointer_up(150, 150, 0);
  EXPECT_EQ(current().shapes.size(), 1u);
  EXPECT_TRUE(editor.undo());
  EXPECT_TRUE(current().shapes.empty());
}

TEST_F(PointerGesture, UndoDuringAMovePutsTheShapeBack) {
  const uint64_t id = add_rect(100, 100, 50, 50);
  editor.pointer_down(125, 100, 0);
  editor.pointer_dragged(165, 100, 0);
  EXPECT_EQ(box_of_shape(*shape(id)).x, 140);
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(box_of_shape(*shape(id)), (Rect{100, 100, 50, 50}));
  // The empty start and the added rectangle. The drag's snapshot is thrown away and not kept as a
  // redo step, which would make three.
  EXPECT_EQ(history.snapshot_count(), 2u);
}

TEST_F(PointerGesture, NonFinitePointerStandsForTheLastPosition) {
  editor.set_tool(VantleToolRectangle);
  editor.pointer_down(100, 100, 0);
  editor.pointer_dragged(150, 150, 0);
  editor.pointer_dragged(NAN, INFINITY, 0);
  // One bad coordinate discards the whole point: if y = 0 were used on its own, the box would
  // reach up to 0 instead of ending at (150, 150).
  editor.pointer_up(NAN, 0, 0);
  ASSERT_NE(only_shape(), nullptr);
  EXPECT_EQ(box_of_shape(*only_shape()), (Rect{100, 100, 50, 50}));
}

// Dragging the edited box by its frame or a handle joins the text edit's one undo step.
TEST_F(PointerGesture, DragsOfTheEditedBoxJoinItsTextEdit) {
  const uint64_t id = add_text(100, 100, "Hi");
  const size_t steps = history.snapshot_count();
  // The point is right of the 20 wide text but inside its frame, which reaches to 132.
  ASSERT_TRUE(editor.begin_text_edit_at(125, 105));
  type(u"!");
  drag({99, 116}, {149, 116});  // the frame, away from its handles
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->x, 150);
  // The right middle handle of the frame: 12 right of the 30-wide box, 8 below its top.
  drag({192, 108}, {242, 108});
  const TextShape& text = *shape(id)->kind.as<TextShape>();
  // Pulling a side handle turns the box from one that fits its text into one with a set width: 30
  // + 50 = 80.
  EXPECT_TRUE(text.sized);
  EXPECT_EQ(text.box_w, 80);
  ASSERT_NE(editor.text_edit(), nullptr);
  // These releases must not commit as a normal drag does, or the text edit would fall apart into
  // several steps.
  EXPECT_TRUE(history.edit_open());
  editor.end_text_edit();
  EXPECT_EQ(history.snapshot_count(), steps + 1);
  EXPECT_TRUE(editor.undo());
  // One undo restores the text, the position and the automatic width together.
  EXPECT_EQ(*shape(id)->kind.as<TextShape>(), testing::text_at(100, 100, "Hi"));
}

TEST_F(PointerGesture, CancelGestureLeavesCropElseCancelsTextElseDropsTheDrag) {
  editor.set_tool(VantleToolRectangle);
  editor.pointer_down(100, 100, 0);
  editor.pointer_dragged(150, 150, 0);
  // Dropping the drag removes the unfinished shape but keeps the tool, so the user can draw again
  // at once.
  editor.cancel_gesture();
  EXPECT_FALSE(editor.gesture().has_value());
  EXPECT_TRUE(current().shapes.empty());
  EXPECT_EQ(editor.tool(), VantleToolRectangle);

  const uint64_t id = add_text(100, 100, "Hi");
  ASSERT_TRUE(editor.begin_text_edit_at(125, 105));
  type(u"!");
  // With no drag running, the text edit is cancelled. The box existed before the edit, so it stays
  // and gets its old text back.
  editor.cancel_gesture();
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->text, "Hi");

  editor.begin_crop();
  // In crop mode the same call leaves that mode.
  editor.cancel_gesture();
  EXPECT_FALSE(editor.in_crop_mode());
}

TEST(DefaultTextBoxWidth, FollowsFontImageCropAndView) {
  struct Case {
    const char* why;
    float image_width;
    std::optional<Rect> crop;
    std::optional<Rect> visible;
    float text_x;
    float font_size;
    float expected;
  };
  // For font size 10, 12 em is 120, so the minimum of 512 applies. For the 300 wide image, 80% is
  // 240, but 6 em capped at the image width gives 300. The crop gives 0.8 * 400 = 320. With a view
  // ending at 500 and text at 100, 500 - 12 - 100 = 388 remains; a view ending at 10 leaves a
  // negative width, which is raised to 20.
  const Case cases[] = {
      {"12 em, within 80% of the image", 1000, std::nullopt, std::nullopt, 0, 52, 624},
      {"at least 512", 1000, std::nullopt, std::nullopt, 0, 10, 512},
      {"80% of a narrow image, but not below 6 em", 300, std::nullopt, std::nullopt, 0, 52, 300},
      {"the crop's width counts, not the image's", 1000, Rect{0, 0, 400, 400}, std::nullopt, 0, 52,
       320},
      {"no image known: 12 em", 0, std::nullopt, std::nullopt, 0, 52, 624},
      {"up to the visible right edge less 12", 1000, std::nullopt, Rect{0, 0, 500, 500}, 100, 10,
       388},
      {"never below 20", 0, std::nullopt, Rect{0, 0, 10, 10}, 100, 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    History history;
    if (c.crop) {
      // Outside a bracket each of these calls appends a snapshot copied from the last one, so the
      // second still holds the crop rectangle set by the first.
      history.mutable_current().crop = *c.crop;
      history.mutable_current().has_crop = true;
    }
    Editor editor(history, testing::fixed_advance_measure, nullptr);
    editor.set_image_size(c.image_width, 800);
    // Without a visible rectangle the editor is told of none, and the view then sets no limit to
    // the width.
    if (c.visible) {
      editor.set_visible_rect(*c.visible);
    }
    EXPECT_EQ(editor.default_text_box_width(c.text_x, c.font_size), c.expected);
  }
}

}  // namespace
}  // namespace vantle::annotation
