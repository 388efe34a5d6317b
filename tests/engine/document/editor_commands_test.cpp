// The editor's commands: Escape and abort in their order of effects, delete, duplicate, nudge,
// paste, z-order with its queries, undo and redo, and what each leaves in the history.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

std::vector<uint64_t> ids_of(const Snapshot& snapshot) {
  std::vector<uint64_t> ids;
  for (const Shape& shape : snapshot.shapes) {
    ids.push_back(shape.id);
  }
  return ids;
}

class EditorCommands : public EditorFixture {};

TEST_F(EditorCommands, EscapeEndsTheTextEditThenDeselectsThenReportsNothing) {
  const uint64_t id = add_text(100, 100, "Hi");
  ASSERT_TRUE(editor.begin_text_edit_at(125, 105));
  type(u"!");
  EXPECT_TRUE(editor.escape());
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->text, "Hi!");
  EXPECT_EQ(editor.selected_id(), id);
  EXPECT_TRUE(editor.escape());
  EXPECT_EQ(editor.selected_id(), 0u);
  EXPECT_FALSE(editor.escape());
}

TEST_F(EditorCommands, EscapeDuringADragTakesItBack) {
  editor.set_tool(VantleToolRectangle);
  editor.pointer_down(100, 100, 0);
  editor.pointer_dragged(150, 150, 0);
  EXPECT_TRUE(editor.escape());
  EXPECT_FALSE(editor.gesture().has_value());
  EXPECT_TRUE(current().shapes.empty());
  EXPECT_EQ(history.snapshot_count(), 1u);
}

TEST_F(EditorCommands, AbortTakesBackTheRunningInteractionElseDeselects) {
  struct Case {
    const char* why;
    std::function<void(Session&)> setup;
    std::function<void(const Session&)> check;
  };
  const Case cases[] = {
      {"a drag is taken back",
       [](Session& s) {
         s.editor.set_tool(VantleToolRectangle);
         s.editor.pointer_down(100, 100, 0);
         s.editor.pointer_dragged(150, 150, 0);
       },
       [](const Session& s) {
         EXPECT_TRUE(s.history.current().shapes.empty());
         EXPECT_FALSE(s.editor.gesture().has_value());
       }},
      {"a text edit is cancelled with its typing",
       [](Session& s) {
         s.add(testing::text_at(100, 100, "Hi"));
         s.editor.begin_text_edit_at(105, 105);
         s.editor.text_edit()->insert_text(u"!", 1);
       },
       [](const Session& s) {
         EXPECT_EQ(s.editor.text_edit(), nullptr);
         EXPECT_EQ(s.history.current().shapes[0].kind.as<TextShape>()->text, "Hi");
       }},
      {"a drag inside a text edit cancels the edit",
       [](Session& s) {
         s.add(testing::text_at(100, 100, "Hi"));
         s.editor.begin_text_edit_at(105, 105);
         s.editor.pointer_down(99, 116, 0);  // the frame, away from its handles
         s.editor.pointer_dragged(149, 116, 0);
       },
       [](const Session& s) {
         EXPECT_EQ(s.editor.text_edit(), nullptr);
         EXPECT_FALSE(s.editor.gesture().has_value());
         EXPECT_EQ(s.history.current().shapes[0].kind.as<TextShape>()->x, 100);
       }},
      {"crop mode is left",
       [](Session& s) {
         s.editor.begin_crop();
         testing::drag(s.editor, {10, 10}, {100, 100});
       },
       [](const Session& s) {
         EXPECT_FALSE(s.editor.in_crop_mode());
         EXPECT_FALSE(s.history.current().has_crop);
       }},
      {"otherwise the selection goes",
       [](Session& s) {
         s.editor.set_selected_id(s.add(RectShape{0, 0, 10, 10, false}));
       },
       [](const Session& s) { EXPECT_EQ(s.editor.selected_id(), 0u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    c.setup(session);
    session.editor.abort_interaction();
    c.check(session);
  }
}

TEST_F(EditorCommands, DeleteRemovesTheSelectionAsOneStep) {
  const uint64_t id = add_rect(100, 100, 50, 50);
  click({125, 100});
  editor.hover(125, 100);
  const size_t steps = history.snapshot_count();
  editor.delete_selection();
  EXPECT_EQ(shape(id), nullptr);
  EXPECT_EQ(editor.selected_id(), 0u);
  EXPECT_EQ(editor.hovered_id(), 0u);
  EXPECT_EQ(history.snapshot_count(), steps + 1);
  EXPECT_TRUE(editor.undo());
  EXPECT_NE(shape(id), nullptr);
}

TEST_F(EditorCommands, SelectionCommandsWaitForTextEditCropAndDrags) {
  struct Case {
    const char* why;
    std::function<void(Session&, uint64_t)> setup;
  };
  const Case cases[] = {
      {"a text edit is open",
       [](Session& s, uint64_t) {
         s.add(testing::text_at(400, 400, "Hi"));
         s.editor.begin_text_edit_at(405, 405);
       }},
      {"crop mode is on", [](Session& s, uint64_t) { s.editor.begin_crop(); }},
      {"the shape is being moved",
       [](Session& s, uint64_t) {
         s.editor.pointer_down(112, 100, 0);  // its top edge, away from the handles
         s.editor.pointer_dragged(132, 100, 0);
         ASSERT_EQ(s.editor.gesture()->kind, GestureKind::kMove);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    const uint64_t id = session.add(RectShape{100, 100, 50, 50, false});
    session.add(RectShape{120, 120, 50, 50, false});
    session.editor.set_selected_id(id);
    c.setup(session, id);
    const uint64_t selected = session.editor.selected_id();
    const Snapshot before = session.history.current();
    session.editor.delete_selection();
    session.editor.duplicate_selection();
    session.editor.nudge_selection(5, 5);
    EXPECT_FALSE(session.editor.bring_to_front());
    EXPECT_FALSE(session.editor.send_to_back());
    EXPECT_EQ(session.history.current(), before);
    EXPECT_EQ(session.editor.selected_id(), selected);
  }
}

TEST_F(EditorCommands, DuplicateIsOffsetOnTopAndSelected) {
  const uint64_t source = add_rect(0, 0, 10, 10);
  history.mutable_current().find_shape(source)->shadow = false;
  const uint64_t other = add_rect(50, 50, 10, 10);
  editor.set_selected_id(source);
  const size_t steps = history.snapshot_count();
  editor.duplicate_selection();
  ASSERT_EQ(current().shapes.size(), 3u);
  const Shape& copy = current().shapes.back();
  EXPECT_EQ(ids_of(current()), (std::vector<uint64_t>{source, other, copy.id}));
  EXPECT_EQ(copy.kind, (ShapeKind{RectShape{10, 10, 10, 10, false}}));
  EXPECT_FALSE(copy.shadow);
  EXPECT_EQ(copy.color, kRed);
  EXPECT_EQ(editor.selected_id(), copy.id);
  EXPECT_EQ(history.snapshot_count(), steps + 1);
}

TEST_F(EditorCommands, DuplicatedRedactionDiffersOnlyInPositionAndSeed) {
  const uint64_t source = add(BlurShape{20, 30, 40, 50, RedactionStyle::kBox, 12, 99}, 3);
  editor.set_selected_id(source);
  editor.duplicate_selection();
  Shape copy = current().shapes.back();
  const BlurShape& blur = *copy.kind.as<BlurShape>();
  EXPECT_NE(blur.seed, 99u);
  EXPECT_NE(blur.seed, 0u);
  copy.kind = BlurShape{blur.x - 10, blur.y - 10, blur.w, blur.h, blur.style, blur.strength, 99};
  copy.id = source;
  EXPECT_EQ(copy, *shape(source));
}

TEST_F(EditorCommands, NudgeMovesAsOneStepEvenByNothing) {
  const uint64_t id = add_rect(10, 10, 10, 10);
  editor.set_selected_id(id);
  const size_t steps = history.snapshot_count();
  editor.nudge_selection(0, 0);
  EXPECT_EQ(history.snapshot_count(), steps + 1);
  editor.nudge_selection(5, -3);
  EXPECT_EQ(shape(id)->kind, (ShapeKind{RectShape{15, 7, 10, 10, false}}));
  editor.nudge_selection(NAN, 1);
  EXPECT_EQ(shape(id)->kind, (ShapeKind{RectShape{15, 7, 10, 10, false}}));
  EXPECT_EQ(history.snapshot_count(), steps + 2);
}

TEST_F(EditorCommands, PastedTextBecomesASelectedBox) {
  const std::string text = "Hello";
  const size_t steps = history.snapshot_count();
  ASSERT_TRUE(editor.paste_text(text.data(), text.size(), false, 100, 200));
  ASSERT_NE(only_shape(), nullptr);
  const TextShape& pasted = *only_shape()->kind.as<TextShape>();
  EXPECT_EQ(pasted.text, "Hello");
  EXPECT_EQ(pasted.box_w, 50);
  EXPECT_FALSE(pasted.sized);
  EXPECT_EQ(pasted.x, 100);
  EXPECT_EQ(pasted.y, 195);  // the first line, 10 high, centred on the point
  EXPECT_EQ(pasted.font_size, 52);
  EXPECT_EQ(only_shape()->color, (RgbaColor{255, 255, 255, 255}));
  EXPECT_EQ(editor.selected_id(), only_shape()->id);
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_EQ(history.snapshot_count(), steps + 1);
}

TEST_F(EditorCommands, PasteWidthAndPlacement) {
  struct Case {
    const char* why;
    std::string text;
    bool centre;
    Point at;
    float x, y, box_w;
  };
  const Case cases[] = {
      {"a line wider than 80% of the image wraps there",
       std::string(90, 'w'),
       false,
       {0, 100},
       0,
       95,
       800},
      {"centred at the right edge: the frame ends at the edge",
       "Hello",
       true,
       {1000, 400},
       938,
       395,
       50},
      {"centred at the top-left corner: pulled in", "Hello", true, {0, 0}, 12, 6, 50},
      {"centred inside: stays", "Hello", true, {500, 400}, 475, 395, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    ASSERT_TRUE(session.editor.paste_text(c.text.data(), c.text.size(), c.centre, c.at.x, c.at.y));
    const TextShape& pasted = *session.history.current().shapes[0].kind.as<TextShape>();
    EXPECT_EQ(pasted.x, c.x);
    EXPECT_EQ(pasted.y, c.y);
    EXPECT_EQ(pasted.box_w, c.box_w);
  }
}

TEST_F(EditorCommands, PasteTakesTheStyleOfTheSelectedTextBox) {
  TextShape source = testing::text_at(0, 0, "x");
  source.font_family = "Menlo";
  source.font_size = 20;
  source.align = TextAlignment::kCenter;
  const uint64_t id = add(source, 3, {1, 2, 3, 4});
  editor.set_selected_id(id);
  ASSERT_TRUE(editor.paste_text("Hi", 2, false, 300, 300));
  const Shape& pasted = current().shapes.back();
  EXPECT_EQ(pasted.color, (RgbaColor{1, 2, 3, 4}));
  EXPECT_EQ(pasted.stroke_width, 3);
  const TextShape& text = *pasted.kind.as<TextShape>();
  EXPECT_EQ(text.font_family, "Menlo");
  EXPECT_EQ(text.font_size, 20);
  EXPECT_EQ(text.align, TextAlignment::kCenter);
}

TEST_F(EditorCommands, PastedBytesAreStoredAsValidUtf8) {
  const std::string bytes =
      "a\xFF"
      "b\xED\xA0\x80";
  ASSERT_TRUE(editor.paste_text(bytes.data(), bytes.size(), false, 100, 100));
  EXPECT_EQ(only_shape()->kind.as<TextShape>()->text,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST_F(EditorCommands, PasteIsRefusedWhenThereIsNothingToPasteOrNoPlaceForIt) {
  struct Case {
    const char* why;
    std::string text;
    std::function<void(Session&)> setup;
  };
  const Case cases[] = {
      {"two spaces and a line feed", "  \n", [](Session&) {}},
      {"nothing", "", [](Session&) {}},
      {"an image of no size", "Hi", [](Session& s) { s.editor.set_image_size(0, 0); }},
      {"a text edit is open", "Hi",
       [](Session& s) {
         s.add(testing::text_at(100, 100, "x"));
         s.editor.begin_text_edit_at(105, 105);
       }},
      {"crop mode", "Hi", [](Session& s) { s.editor.begin_crop(); }},
      {"a drag runs", "Hi",
       [](Session& s) {
         s.editor.set_tool(VantleToolRectangle);
         s.editor.pointer_down(10, 10, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session;
    c.setup(session);
    const Snapshot before = session.history.current();
    EXPECT_FALSE(session.editor.paste_text(c.text.data(), c.text.size(), true, 100, 100));
    EXPECT_EQ(session.history.current(), before);
  }
  Editor blind(history, nullptr, nullptr);
  blind.set_image_size(1000, 800);
  EXPECT_FALSE(blind.paste_text("Hi", 2, true, 100, 100));
}

TEST_F(EditorCommands, PasteIntoACroppedImageOfUnknownSizeUsesTheCrop) {
  history.mutable_current().crop = {100, 100, 200, 200};
  history.mutable_current().has_crop = true;
  editor.set_image_size(0, 0);
  ASSERT_TRUE(editor.paste_text("Hello", 5, true, 300, 300));
  EXPECT_EQ(current().shapes.back().kind.as<TextShape>()->x, 300 - 50 - 12);
}

// A, B overlap; C lies apart; D lies apart above C; H, a highlight, covers A.
struct Layered : Session {
  Layered() {
    a = add(RectShape{0, 0, 100, 100, false});
    b = add(RectShape{50, 50, 100, 100, false});
    c = add(RectShape{500, 500, 50, 50, false});
    d = add(RectShape{800, 0, 10, 10, false});
    h = add(HighlightShape{0, 0, 100, 100});
  }
  uint64_t a, b, c, d, h;
};

using LayeredId = uint64_t Layered::*;

TEST(ZOrder, CommandsMoveWithinTheOverlappingShapesOfTheLayer) {
  using Command = bool (Editor::*)();
  struct Case {
    const char* why;
    LayeredId selected;
    Command command;
    bool moved;
    std::vector<LayeredId> order;
  };
  const std::vector<LayeredId> unchanged = {&Layered::a, &Layered::b, &Layered::c, &Layered::d,
                                            &Layered::h};
  const Case cases[] = {
      {"forward over the overlapping neighbour",
       &Layered::a,
       &Editor::bring_forward,
       true,
       {&Layered::b, &Layered::a, &Layered::c, &Layered::d, &Layered::h}},
      {"to the very end of the list",
       &Layered::a,
       &Editor::bring_to_front,
       true,
       {&Layered::b, &Layered::c, &Layered::d, &Layered::h, &Layered::a}},
      {"backward under the overlapping neighbour",
       &Layered::b,
       &Editor::send_backward,
       true,
       {&Layered::b, &Layered::a, &Layered::c, &Layered::d, &Layered::h}},
      {"to the very start",
       &Layered::b,
       &Editor::send_to_back,
       true,
       {&Layered::b, &Layered::a, &Layered::c, &Layered::d, &Layered::h}},
      {"already above all it overlaps", &Layered::b, &Editor::bring_forward, false, unchanged},
      {"already in front of all it overlaps", &Layered::b, &Editor::bring_to_front, false,
       unchanged},
      {"already below all it overlaps", &Layered::a, &Editor::send_backward, false, unchanged},
      {"already behind all it overlaps", &Layered::a, &Editor::send_to_back, false, unchanged},
      {"the only shape above lies elsewhere", &Layered::c, &Editor::bring_forward, false,
       unchanged},
      {"a highlight never passes rectangles", &Layered::h, &Editor::send_to_back, false, unchanged},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    Layered scene;
    scene.editor.set_selected_id(scene.*row.selected);
    const size_t steps = scene.history.snapshot_count();
    EXPECT_EQ((scene.editor.*row.command)(), row.moved);
    std::vector<uint64_t> expected;
    for (const LayeredId member : row.order) {
      expected.push_back(scene.*member);
    }
    EXPECT_EQ(ids_of(scene.history.current()), expected);
    EXPECT_EQ(scene.history.snapshot_count(), steps + (row.moved ? 1 : 0));
  }
}

TEST(ZOrder, QueriesSayWhetherACommandWouldMove) {
  struct Case {
    const char* why;
    LayeredId selected;
    bool forward;
    bool backward;
  };
  const Case cases[] = {
      {"bottom of an overlapping pair", &Layered::a, true, false},
      {"top of an overlapping pair", &Layered::b, false, true},
      {"overlapping nothing of its layer", &Layered::c, false, false},
      {"a highlight over rectangles", &Layered::h, false, false},
  };
  Layered scene;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    scene.editor.set_selected_id(scene.*row.selected);
    EXPECT_EQ(scene.editor.can_bring_forward(), row.forward);
    EXPECT_EQ(scene.editor.can_send_backward(), row.backward);
  }
  scene.editor.set_selected_id(0);
  EXPECT_FALSE(scene.editor.can_bring_forward());
  EXPECT_FALSE(scene.editor.can_send_backward());
}

TEST_F(EditorCommands, SelectAtPicksHandlesThenShapesAndKeepsTheSelectionOnEmptyCanvas) {
  const uint64_t first = add_rect(100, 100, 100, 100);
  const uint64_t second = add_rect(400, 400, 50, 50);
  editor.set_selected_id(first);
  EXPECT_EQ(editor.select_at(700, 700), 0u);
  EXPECT_EQ(editor.selected_id(), first);
  EXPECT_EQ(editor.select_at(205, 205), first);  // its bottom-right handle
  editor.hover(425, 400);
  EXPECT_EQ(editor.hovered_id(), second);
  EXPECT_EQ(editor.select_at(425, 400), second);
  EXPECT_EQ(editor.selected_id(), second);
  EXPECT_EQ(editor.hovered_id(), 0u);
}

TEST_F(EditorCommands, SelectAtDoesNothingWhileEditingText) {
  add_rect(300, 300, 50, 50);
  add_text(100, 100, "Hi");
  ASSERT_TRUE(editor.begin_text_edit_at(105, 105));
  const uint64_t editing = editor.selected_id();
  EXPECT_EQ(editor.select_at(325, 300), 0u);
  EXPECT_EQ(editor.selected_id(), editing);
}

TEST_F(EditorCommands, BeginTextEditAtOpensTheTopMostTextBoxWithTheCaretThere) {
  add_text(100, 100, "lower");
  const uint64_t upper = add_text(100, 100, "upper");
  const uint64_t rect = add_rect(600, 600, 50, 50);
  EXPECT_FALSE(editor.begin_text_edit_at(625, 600));
  EXPECT_EQ(editor.text_edit(), nullptr);
  ASSERT_TRUE(editor.begin_text_edit_at(131, 105));
  EXPECT_EQ(editor.text_edit()->shape_id(), upper);
  EXPECT_EQ(editor.text_edit()->caret(), 3u);
  EXPECT_EQ(editor.selected_id(), upper);
  EXPECT_NE(shape(rect), nullptr);
  Editor blind(history, nullptr, nullptr);
  EXPECT_FALSE(blind.begin_text_edit_at(131, 105));
}

// The text tool's first click between the glyphs of a box makes a new empty box over it; the
// double-click's second click must open the box beneath, not the stray one, and leave no trace.
TEST_F(EditorCommands, BeginTextEditAtPassesOverTheBlankBoxTheTextToolJustMade) {
  const uint64_t beneath = add_text(100, 100, "Hi    you");
  const size_t snapshots = history.snapshot_count();
  editor.set_tool(VantleToolText);
  click({140, 105});
  ASSERT_NE(editor.text_edit(), nullptr);
  ASSERT_NE(editor.text_edit()->shape_id(), beneath) << "the first click made a box of its own";
  ASSERT_EQ(current().shapes.size(), 2u);
  ASSERT_TRUE(editor.begin_text_edit_at(140, 105));
  EXPECT_EQ(editor.text_edit()->shape_id(), beneath);
  EXPECT_EQ(ids_of(current()), std::vector<uint64_t>{beneath});
  editor.end_text_edit();
  EXPECT_EQ(history.snapshot_count(), snapshots) << "the stray box left an undo step";

  // With no box beneath, the new box is what the user made: it stays open.
  click({600, 400});
  ASSERT_NE(editor.text_edit(), nullptr);
  const uint64_t fresh = editor.text_edit()->shape_id();
  EXPECT_FALSE(editor.begin_text_edit_at(605, 405));
  ASSERT_NE(editor.text_edit(), nullptr);
  EXPECT_EQ(editor.text_edit()->shape_id(), fresh);

  // A box that holds text is opened as ever.
  type(u"x");
  ASSERT_TRUE(editor.begin_text_edit_at(605, 405));
  EXPECT_EQ(editor.text_edit()->shape_id(), fresh);
}

TEST_F(EditorCommands, UndoWhileTypingInANewBoxTakesBackTheWholeBox) {
  const uint64_t earlier = add_rect(600, 600, 20, 20);
  editor.set_tool(VantleToolText);
  click({100, 50});
  type(u"Hi");
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_EQ(ids_of(current()), (std::vector<uint64_t>{earlier}));
  EXPECT_TRUE(editor.redo());
  EXPECT_EQ(current().shapes.size(), 2u);
}

// The blank box vanishing is the undo; the change before it stays.
TEST_F(EditorCommands, UndoWithABlankNewBoxOpenRemovesOnlyTheBox) {
  const uint64_t earlier = add_rect(600, 600, 20, 20);
  editor.set_tool(VantleToolText);
  click({100, 50});
  ASSERT_NE(editor.text_edit(), nullptr);
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(editor.text_edit(), nullptr);
  EXPECT_EQ(ids_of(current()), (std::vector<uint64_t>{earlier}));
  EXPECT_TRUE(editor.undo());
  EXPECT_TRUE(current().shapes.empty());
}

TEST_F(EditorCommands, UndoWithAnExistingBoxOpenCommitsItsEditFirst) {
  const uint64_t id = add_text(100, 100, "Hi");
  ASSERT_TRUE(editor.begin_text_edit_at(125, 105));
  type(u"!");
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->text, "Hi");
  EXPECT_TRUE(editor.redo());
  EXPECT_EQ(shape(id)->kind.as<TextShape>()->text, "Hi!");
  EXPECT_FALSE(editor.redo());
}

TEST_F(EditorCommands, UndoForgetsTheSelectionOfAShapeItRemoves) {
  const uint64_t id = add_rect(100, 100, 50, 50);
  editor.set_selected_id(id);
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(editor.selected_id(), 0u);
  EXPECT_FALSE(editor.undo());
}

}  // namespace
}  // namespace vantle::annotation
