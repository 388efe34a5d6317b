// Hover: the cursor shown for handles, text frames and the edited text, and which shape counts
// as hovered.
#include <gtest/gtest.h>

#include <functional>

#include "Sources/Bridge/VantleCursor.h"
#include "annotation/document/editor.h"
#include "tests/engine/document/editor_fixture.h"

namespace vantle::annotation {
namespace {

using testing::EditorFixture;
using testing::Session;

// Runs each row in a Session of its own, so no shape or hover carries over. The setup comes first,
// then one hover at the row's point must return the row's cursor.
TEST(Hover, CursorForWhatLiesUnderThePointer) {
  struct Case {
    const char* why;
    std::function<void(Session&)> setup;
    Point at;
    int32_t cursor;
  };
  // Returns a setup that adds the shape and selects it. The closure holds its own copy of the
  // shape, so it can run after select has returned.
  const auto select = [](ShapeKind kind) {
    return [kind](Session& s) { s.editor.set_selected_id(s.add(kind)); };
  };
  // Spans 100 to 200 on both axes, so (205, 195) below is 5 off the corner (200, 200) in x and in
  // y and still counts as its handle.
  const auto rect = select(RectShape{100, 100, 100, 100, false});
  const Case cases[] = {
      {"top-right handle of the selection", rect, {200, 100}, VantleCursorResizeTopRight},
      {"bottom-right handle", rect, {205, 195}, VantleCursorResizeTopLeft},
      {"bottom edge middle", rect, {150, 200}, VantleCursorResizeUpDown},
      {"left edge middle", rect, {100, 150}, VantleCursorResizeLeftRight},
      {"on the selection away from its handles", rect, {130, 100}, VantleCursorArrow},
      {"an arrow end",
       select(ArrowShape{100, 100, 200, 150, true}),
       {200, 150},
       VantleCursorCrosshair},
      {"a pen stroke's end moves the whole stroke",
       select([] {
         FreehandShape pen;
         pen.points.push_back({100, 100});
         pen.points.push_back({150, 120});
         return pen;
       }()),
       {150, 120},
       VantleCursorArrow},
      {"the frame around a selected text box drags it",
       select(testing::text_at(100, 100, "Hi")),
       {99, 116},
       VantleCursorOpenHand},
      {"inside the text being edited",
       [](Session& s) {
         s.add(testing::text_at(100, 100, "Hi"));
         s.editor.begin_text_edit_at(105, 105);
       },
       {105, 105},
       VantleCursorIBeam},
      {"a handle of a shape that is only hovered",
       [](Session& s) {
         s.add(RectShape{100, 100, 100, 100, false});
         // Nothing is selected here: this hover on the top edge makes the rectangle the hovered
         // shape, and the row then asks for its top middle handle.
         s.editor.hover(130, 100);
       },
       {150, 100},
       VantleCursorResizeUpDown},
      {"nothing", [](Session&) {}, {600, 600}, VantleCursorArrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    c.setup(session);
    EXPECT_EQ(session.editor.hover(c.at.x, c.at.y), c.cursor);
  }
}

class HoveredShape : public EditorFixture {};

TEST_F(HoveredShape, FollowsThePointerAndIsClearedByTheSelectionsOwnSpots) {
  const uint64_t text = add_text(100, 100, "Hi");
  const uint64_t rect = add_rect(300, 300, 100, 100);
  // On the top edge, 30 from the corner and 20 from the middle handle: the shape is hovered, but
  // the cursor stays an arrow.
  EXPECT_EQ(editor.hover(330, 300), VantleCursorArrow);
  EXPECT_EQ(editor.hovered_id(), rect);
  EXPECT_EQ(editor.hover(600, 600), VantleCursorArrow);
  EXPECT_EQ(editor.hovered_id(), 0u);

  editor.set_selected_id(text);
  // Makes the rectangle hovered again; otherwise the id would already be 0 and the check below
  // would prove nothing.
  editor.hover(330, 300);
  EXPECT_EQ(editor.hover(99, 116), VantleCursorOpenHand);
  EXPECT_EQ(editor.hovered_id(), 0u);

  editor.hover(330, 300);
  editor.clear_hover();
  EXPECT_EQ(editor.hovered_id(), 0u);
}

TEST_F(HoveredShape, StaysWhileAGestureRuns) {
  const uint64_t rect = add_rect(300, 300, 100, 100);
  editor.hover(330, 300);
  editor.pointer_down(330, 300, 0);
  editor.pointer_dragged(350, 300, 0);
  // The gesture is still open, so hovering over empty space must not clear the id.
  EXPECT_EQ(editor.hover(600, 600), VantleCursorArrow);
  EXPECT_EQ(editor.hovered_id(), rect);
  editor.pointer_up(350, 300, 0);
}

}  // namespace
}  // namespace vantle::annotation
