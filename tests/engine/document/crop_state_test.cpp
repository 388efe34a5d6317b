// Crop mode: drawing, resizing and moving the rectangle inside its bounds, whole-pixel rounding,
// applying as one undo step, cancelling, and the cursors shown over the rectangle.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Sources/Bridge/VantleCursor.h"
#include "annotation/document/editor.h"
#include "tests/engine/document/editor_fixture.h"

namespace vantle::annotation {
namespace {

using testing::drag;

// An 800 × 600 image in crop mode.
class CropMode : public ::testing::Test {
 protected:
  CropMode() {
    editor.set_image_size(800, 600);
    editor.begin_crop();
  }
  std::optional<Rect> live() const {
    return editor.crop_state() ? editor.crop_state()->live : std::nullopt;
  }

  History history;
  Editor editor{history, testing::fixed_advance_measure, nullptr};
};

TEST_F(CropMode, DragsDrawResizeAndMoveInsideTheBounds) {
  struct Stroke {
    Point from, to;
  };
  struct Case {
    const char* why;
    std::vector<Stroke> strokes;
    std::optional<Rect> expected;
  };
  const Case cases[] = {
      {"drawn from outside the image: clamped", {{{-50, 100}, {300, 700}}}, Rect{0, 100, 300, 500}},
      {"a click with no rectangle leaves none", {{{100, 100}, {100, 100}}}, std::nullopt},
      {"a click outside keeps the rectangle",
       {{{100, 100}, {300, 300}}, {{500, 500}, {500, 500}}},
       Rect{100, 100, 200, 200}},
      {"a press outside draws a new one",
       {{{100, 100}, {300, 300}}, {{400, 400}, {500, 450}}},
       Rect{400, 400, 100, 50}},
      {"bottom-right handle dragged past the top-left: 1 × 1",
       {{{100, 100}, {300, 300}}, {{300, 300}, {-200, -200}}},
       Rect{100, 100, 1, 1}},
      {"top edge handle moves the top only",
       {{{100, 100}, {300, 300}}, {{200, 104}, {200, 50}}},
       Rect{100, 46, 200, 254}},
      {"moved past the far edges: stops inside",
       {{{0, 0}, {300, 300}}, {{150, 150}, {850, 850}}},
       Rect{500, 300, 300, 300}},
      {"moved past the near edges: stops inside",
       {{{100, 100}, {300, 300}}, {{150, 150}, {-500, 50}}},
       Rect{0, 0, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    editor.begin_crop();
    for (const Stroke& stroke : c.strokes) {
      drag(editor, stroke.from, stroke.to);
    }
    EXPECT_EQ(live(), c.expected);
    EXPECT_FALSE(editor.is_dragging());
  }
  EXPECT_EQ(history.snapshot_count(), 1u);
}

TEST_F(CropMode, LiveRectangleIsInWholePixels) {
  drag(editor, {10.25f, 20.75f}, {109.75f, 71});
  EXPECT_EQ(live(), (Rect{10.25f, 20.75f, 99.5f, 50.25f}));
  EXPECT_EQ(editor.live_crop_rect(), (Rect{10, 21, 100, 50}));
}

TEST_F(CropMode, IsDraggingOnlyDuringACropDrag) {
  editor.pointer_down(100, 100, 0);
  EXPECT_TRUE(editor.is_dragging());
  editor.pointer_dragged(200, 200, 0);
  editor.pointer_up(200, 200, 0);
  EXPECT_FALSE(editor.is_dragging());
}

TEST_F(CropMode, ApplyIsOneStepAndLaterCropsStayInside) {
  drag(editor, {100, 100}, {500, 400});
  EXPECT_TRUE(editor.apply_crop());
  EXPECT_FALSE(editor.in_crop_mode());
  EXPECT_EQ(history.snapshot_count(), 2u);
  EXPECT_TRUE(history.current().has_crop);
  EXPECT_EQ(history.current().crop, (Rect{100, 100, 400, 300}));

  editor.begin_crop();
  ASSERT_TRUE(editor.in_crop_mode());
  EXPECT_EQ(editor.crop_state()->bounds, (Rect{100, 100, 400, 300}));
  drag(editor, {300, 300}, {0, 0});
  EXPECT_EQ(live(), (Rect{100, 100, 200, 200}));

  EXPECT_TRUE(editor.undo());
  EXPECT_FALSE(editor.in_crop_mode());
  EXPECT_FALSE(history.current().has_crop);
}

TEST_F(CropMode, ApplyingTheWholeBoundsChangesNothing) {
  drag(editor, {-10, -10}, {900, 700});
  EXPECT_FALSE(editor.apply_crop());
  EXPECT_FALSE(editor.in_crop_mode());
  EXPECT_FALSE(history.current().has_crop);
  EXPECT_EQ(history.snapshot_count(), 1u);
}

TEST_F(CropMode, ApplyWithoutARectangleKeepsTheMode) {
  EXPECT_FALSE(editor.apply_crop());
  EXPECT_TRUE(editor.in_crop_mode());
  EXPECT_EQ(history.snapshot_count(), 1u);
}

TEST_F(CropMode, CancelAndEscapeLeaveTheCommittedCrop) {
  drag(editor, {100, 100}, {200, 200});
  editor.cancel_crop();
  EXPECT_FALSE(editor.in_crop_mode());
  editor.begin_crop();
  drag(editor, {100, 100}, {200, 200});
  EXPECT_TRUE(editor.escape());
  EXPECT_FALSE(editor.in_crop_mode());
  EXPECT_FALSE(history.current().has_crop);
  EXPECT_EQ(history.snapshot_count(), 1u);
  EXPECT_EQ(editor.live_crop_rect(), (Rect{}));
}

TEST(CropModeEntry, TakesBackARunningDragAndEndsTheTextEdit) {
  testing::Session session;
  Editor& editor = session.editor;
  const uint64_t text = session.add(testing::text_at(100, 100, "Hi"));
  const uint64_t rect = session.add(RectShape{300, 300, 50, 50, false});
  editor.pointer_down(312, 300, 0);
  editor.pointer_dragged(352, 300, 0);
  editor.begin_crop();
  ASSERT_TRUE(editor.in_crop_mode());
  EXPECT_FALSE(editor.gesture().has_value());
  EXPECT_EQ(box_of(session.shape(rect)->kind), (Rect{300, 300, 50, 50}));

  ASSERT_TRUE(editor.begin_text_edit_at(125, 105));
  editor.text_edit()->insert_text(u"!", 1);
  drag(editor, {10, 10}, {500, 500});
  EXPECT_EQ(editor.text_edit(), nullptr);
  const size_t steps = session.history.snapshot_count();
  EXPECT_TRUE(editor.apply_crop());
  EXPECT_EQ(session.history.snapshot_count(), steps + 1);
  EXPECT_EQ(session.shape(text)->kind.as<TextShape>()->text, "Hi!");
  EXPECT_TRUE(editor.undo());
  EXPECT_FALSE(session.history.current().has_crop);
  EXPECT_EQ(session.shape(text)->kind.as<TextShape>()->text, "Hi!");
}

TEST(CropModeBounds, AnEmptyImageWithoutACropLeavesTheModeOff) {
  History history;
  Editor editor(history, testing::fixed_advance_measure, nullptr);
  editor.begin_crop();
  EXPECT_FALSE(editor.in_crop_mode());
}

TEST_F(CropMode, PressOnTheEditedTextPlacesTheCaretOthersDrawTheCrop) {
  const uint64_t id =
      history.mutable_current().add_shape(testing::text_at(100, 100, "Hello"), testing::kRed, 2);
  ASSERT_TRUE(editor.begin_text_edit_at(121, 105));
  EXPECT_EQ(editor.crop_state()->text_shape_id, id);
  editor.text_edit()->set_caret_at_point(false, 100, 105);

  editor.pointer_down(121, 105, 0);
  EXPECT_EQ(editor.text_edit()->caret(), 2u);
  EXPECT_FALSE(editor.crop_state()->dragging);
  editor.pointer_up(121, 105, 0);

  editor.pointer_down(600, 500, 0);
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_TRUE(editor.crop_state()->dragging);
  editor.pointer_dragged(700, 550, 0);
  editor.pointer_up(700, 550, 0);
  EXPECT_EQ(live(), (Rect{600, 500, 100, 50}));
  EXPECT_EQ(history.current().shapes.size(), 1u);
}

TEST_F(CropMode, HoverShowsTheCursorOfTheSpotUnderThePointer) {
  EXPECT_EQ(editor.hover(400, 300), VantleCursorCrosshair);
  drag(editor, {100, 100}, {300, 300});
  struct Case {
    const char* why;
    Point at;
    int32_t cursor;
  };
  const Case cases[] = {
      {"top-left corner", {100, 100}, VantleCursorResizeTopLeft},
      {"top-right corner", {305, 95}, VantleCursorResizeTopRight},
      {"bottom-right corner", {300, 300}, VantleCursorResizeTopLeft},
      {"bottom-left corner", {100, 300}, VantleCursorResizeTopRight},
      {"top middle", {200, 100}, VantleCursorResizeUpDown},
      {"right middle", {300, 200}, VantleCursorResizeLeftRight},
      {"bottom middle", {200, 300}, VantleCursorResizeUpDown},
      {"left middle", {100, 200}, VantleCursorResizeLeftRight},
      {"inside: drag to move", {150, 250}, VantleCursorOpenHand},
      {"on an edge between handles", {150, 100}, VantleCursorOpenHand},
      {"outside: draw a new one", {500, 500}, VantleCursorCrosshair},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(editor.hover(c.at.x, c.at.y), c.cursor);
  }
}

}  // namespace
}  // namespace vantle::annotation
