// The editor's view parameters, style edits as undo steps, recolour runs, redaction seeds and
// the opening and closing of text edits.
#include "annotation/document/editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "Sources/Bridge/VantleTool.h"
#include "annotation/random/splitmix64.h"
#include "fixed_advance_measure.h"
#include "test_shapes.h"

namespace vantle::annotation {

// Found by argument lookup, so it lives beside the type's namespace, not in the anonymous one.
inline void PrintTo(const RgbaColor& color, std::ostream* out) {
  *out << "rgba(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", "
       << int(color.a) << ")";
}

namespace {

using testing::fixed_advance_measure;
using testing::text_at;

constexpr RgbaColor kRed{255, 0, 0, 255};
// Four different channel values, so a swapped channel or a replaced alpha shows up in a
// comparison.
constexpr RgbaColor kPick{0x11, 0x22, 0x33, 0x44};

// Holds one history and one editor working on it. Tests change shapes either through the editor or
// straight through the history, which lets them play a change the editor did not make itself.
class EditorTest : public ::testing::Test {
 protected:
  // Adds a shape as one undo step of its own.
  uint64_t add(ShapeKind kind, RgbaColor color = kRed, float stroke_width = 4) {
    return history_.mutable_current().add_shape(std::move(kind), color, stroke_width);
  }
  // Dereferences the lookup without a check, so the id must exist. Tests that expect a shape to be
  // gone call find_shape and compare with null.
  const Shape& shape(uint64_t id) const { return *history_.current().find_shape(id); }
  // A text box made with the text tool: its creation edit stays open for the text edit.
  uint64_t create_text_box() {
    // Opened before the shape is added, so that the new box and the text typed into it fall into
    // the same edit and later form one step or none.
    history_.begin_edit();
    const uint64_t id = history_.mutable_current().add_shape(text_at(10, 10, ""), kRed, 1);
    editor_.start_created_text_edit(id);
    return id;
  }

  // Must stay declared before editor_: members are initialised in declaration order, and the
  // editor is constructed with this history.
  History history_;
  Editor editor_{history_, fixed_advance_measure, nullptr};
};

// Finite values out of range are moved to the nearest limit, while NaN and infinity leave the
// previous value standing. Each non-finite call therefore follows a valid one whose value must
// survive.
TEST_F(EditorTest, ViewParametersAreClampedAndNonFiniteValuesIgnored) {
  editor_.set_zoom(0);
  EXPECT_EQ(editor_.zoom(), 0.01f);
  editor_.set_zoom(2);
  editor_.set_zoom(std::nanf(""));
  editor_.set_zoom(INFINITY);
  EXPECT_EQ(editor_.zoom(), 2);
  // A scale below 1 is raised to 1; the NaN after the valid 2 then changes nothing.
  editor_.set_backing_scale(0.5f);
  EXPECT_EQ(editor_.display_scale(), 1);
  editor_.set_backing_scale(2);
  editor_.set_backing_scale(std::nanf(""));
  EXPECT_EQ(editor_.display_scale(), 2);
  editor_.set_redaction_strength(0);
  EXPECT_EQ(editor_.redaction_strength(), 1);
  editor_.set_redaction_strength(-INFINITY);
  EXPECT_EQ(editor_.redaction_strength(), 1);
  // One bad dimension rejects the pair: the width stays 0 although 800 is finite.
  editor_.set_image_size(800, std::nanf(""));
  EXPECT_EQ(editor_.image_width(), 0);

  // Screen distances in image pixels at zoom 2 on a display of scale 2.
  EXPECT_EQ(editor_.handle_tolerance(), 10);
  EXPECT_EQ(editor_.hit_tolerance(), 5);
  EXPECT_EQ(editor_.drag_threshold(), 1.5f);
  EXPECT_EQ(editor_.snap_tolerance(), 4);

  // A rectangle without height counts as no visible rectangle at all, so the getter is empty
  // rather than holding a zero area.
  editor_.set_visible_rect({0, 0, 100, 0});
  EXPECT_FALSE(editor_.visible_rect().has_value());
  editor_.set_visible_rect({0, 0, 100, 50});
  EXPECT_TRUE(editor_.visible_rect().has_value());
}

// The position is replaced as a whole: (NaN, 9) gives (3, 4), not (3, 9). A finite pair becomes
// the new fallback.
TEST_F(EditorTest, NonFinitePointerPositionsStandForTheLastFiniteOne) {
  EXPECT_EQ(editor_.finite_pointer(3, 4), (Point{3, 4}));
  EXPECT_EQ(editor_.finite_pointer(std::nanf(""), 9), (Point{3, 4}));
  EXPECT_EQ(editor_.finite_pointer(9, -INFINITY), (Point{3, 4}));
  EXPECT_EQ(editor_.finite_pointer(5, 6), (Point{5, 6}));
}

// Each row names the one slot of the tool style that the tool writes to, and expects defaults in
// the others. The highlighter turns the picked alpha 0x44 into 0x8C; the redaction tool changes
// none of the three slots.
TEST_F(EditorTest, SetColorGoesToTheToolsSlot) {
  const uint64_t arrow = add(ArrowShape{0, 0, 10, 10});
  struct Case {
    const char* name;
    uint8_t tool;
    RgbaColor stroke, text, highlight;
  } cases[] = {
      {"text tool: text colour only", VantleToolText, ToolStyle{}.stroke_color, kPick,
       ToolStyle{}.highlight_color},
      {"highlighter: colour with the highlight's alpha", VantleToolHighlight,
       ToolStyle{}.stroke_color, ToolStyle{}.text_color, {0x11, 0x22, 0x33, 0x8C}},
      {"redaction tool: no slot", VantleToolRedact, ToolStyle{}.stroke_color,
       ToolStyle{}.text_color, ToolStyle{}.highlight_color},
      {"arrow tool: stroke colour", VantleToolArrow, kPick, ToolStyle{}.text_color,
       ToolStyle{}.highlight_color},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Back to the default slots, or a colour stored by the row before would still be there.
    editor_.set_tool_style({});
    editor_.set_tool(row.tool);
    // Selected after the tool is set, so the row does not depend on what a tool change does to the
    // selection.
    editor_.set_selected_id(arrow);
    // Without this the arrow would still have kPick from the previous row, and the last check
    // would pass even if set_color skipped it.
    history_.mutable_current().find_shape(arrow)->color = kRed;
    editor_.set_color(kPick);
    EXPECT_EQ(editor_.tool_style().stroke_color, row.stroke);
    EXPECT_EQ(editor_.tool_style().text_color, row.text);
    EXPECT_EQ(editor_.tool_style().highlight_color, row.highlight);
    // Whatever the tool, the selected arrow takes the colour.
    EXPECT_EQ(shape(arrow).color, kPick);
  }
}

TEST_F(EditorTest, RecolouredHighlightStaysTranslucent) {
  const uint64_t highlight = add(HighlightShape{0, 0, 10, 10}, {1, 2, 3, 0x8C});
  editor_.set_selected_id(highlight);
  // Red, green and blue come from kRed, but its alpha of 255 is replaced by 0x8C.
  editor_.set_shape_color(kRed);
  EXPECT_EQ(shape(highlight).color, (RgbaColor{255, 0, 0, 0x8C}));
}

// Calls the setters through member pointers, each on a selected shape that it either fits or must
// leave alone.
TEST_F(EditorTest, ColourSettersApplyOnlyToTheirKinds) {
  const uint64_t text = add(text_at(0, 0, "a"));
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  const uint64_t redaction = add(BlurShape{0, 0, 10, 10});
  struct Case {
    const char* name;
    void (Editor::*set)(RgbaColor);
    uint64_t target;
    bool applies;
  } cases[] = {
      {"text colour on text", &Editor::set_text_color, text, true},
      {"text colour on a rectangle", &Editor::set_text_color, rect, false},
      {"shape colour on a rectangle", &Editor::set_shape_color, rect, true},
      {"shape colour on text", &Editor::set_shape_color, text, false},
      {"all colours on text", &Editor::set_all_colors, text, true},
      {"all colours on a redaction", &Editor::set_all_colors, redaction, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // The text and the rectangle each serve two rows, so the colour is reset; the text would
    // otherwise enter its second row with kPick from the first.
    history_.mutable_current().find_shape(row.target)->color = kRed;
    editor_.set_selected_id(row.target);
    (editor_.*row.set)(kPick);
    EXPECT_EQ(shape(row.target).color, row.applies ? kPick : kRed);
  }
}

// With no edit open, each setter that changes the selected shape adds a snapshot of its own. The
// undos then take them back in reverse order: shadow, fill, and last the width, from 12 to the 4
// that add gave it.
TEST_F(EditorTest, StyleChangesAreOneUndoStepEach) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  editor_.set_selected_id(rect);
  const size_t steps = history_.snapshot_count();

  editor_.set_stroke_width(12);
  editor_.set_filled(true);
  editor_.set_shadow(false);
  EXPECT_EQ(history_.snapshot_count(), steps + 3);
  EXPECT_EQ(shape(rect).stroke_width, 12);
  EXPECT_TRUE(shape(rect).kind.as<RectShape>()->filled);
  EXPECT_FALSE(shape(rect).shadow);
  EXPECT_EQ(editor_.tool_style().stroke_width, 12);

  // The value the shape already has adds no step.
  editor_.set_stroke_width(12);
  EXPECT_EQ(history_.snapshot_count(), steps + 3);

  ASSERT_TRUE(history_.undo());
  EXPECT_TRUE(shape(rect).shadow);
  ASSERT_TRUE(history_.undo());
  EXPECT_FALSE(shape(rect).kind.as<RectShape>()->filled);
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(rect).stroke_width, 4);
}

// The setters must notice an edit that is already open and write into it, neither committing it
// nor opening a second one. Two changes then leave a single step at the commit.
TEST_F(EditorTest, AStyleChangeDuringAnOpenEditJoinsIt) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  editor_.set_selected_id(rect);
  const size_t steps = history_.snapshot_count();
  history_.begin_edit();  // as a drag holds one
  editor_.set_stroke_width(12);
  editor_.set_color(kPick);
  EXPECT_TRUE(history_.edit_open());
  history_.commit();
  EXPECT_EQ(history_.snapshot_count(), steps + 1);
}

TEST_F(EditorTest, ARunOfColourPicksIsOneStep) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  editor_.set_selected_id(rect);
  const size_t steps = history_.snapshot_count();
  editor_.begin_recolor_run();
  // Each shade differs from the one before and from kRed, so each call is a real change. The run
  // folds them together: one undo goes from shade 5 straight to red.
  for (uint8_t shade = 1; shade <= 5; ++shade) {
    editor_.set_color({shade, shade, shade, 255});
  }
  editor_.end_recolor_run();
  EXPECT_EQ(history_.snapshot_count(), steps + 1);
  EXPECT_EQ(shape(rect).color, (RgbaColor{5, 5, 5, 255}));
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(rect).color, kRed);
}

TEST_F(EditorTest, ARunBackToTheFirstColourLeavesNoStep) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  editor_.set_selected_id(rect);
  // The position is compared, not the snapshot count, because a step that was taken back can still
  // be held for redo.
  const size_t index = history_.index();
  editor_.begin_recolor_run();
  editor_.set_color(kPick);
  // This is the colour from before the run, so the run's step is undone instead of being followed
  // by a second one.
  editor_.set_color(kRed);
  EXPECT_EQ(history_.index(), index);
  EXPECT_EQ(shape(rect).color, kRed);
  // The step taken back stays on the redo list.
  EXPECT_TRUE(history_.redo());
  EXPECT_EQ(shape(rect).color, kPick);
}

// The run may replace its own last step but nobody else's. The steps here are pick, move and
// second pick. The first undo returns to kPick, the second takes back the move so that x is 0
// again, and the third restores red.
TEST_F(EditorTest, ARunInterruptedByAnotherChangeKeepsTheEarlierPick) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  editor_.set_selected_id(rect);
  editor_.begin_recolor_run();
  editor_.set_color(kPick);
  // Goes through the history and not the editor, while the run is still open, so the next pick
  // must find that the latest step is no longer the run's own.
  history_.mutable_current().find_shape(rect)->kind.translate(5, 0);  // a move
  editor_.set_color({1, 1, 1, 255});
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(rect).color, kPick);
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(rect).color, kPick);
  EXPECT_EQ(shape(rect).kind.as<RectShape>()->x, 0);
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(rect).color, kRed);
}

TEST_F(EditorTest, RedactionStyleAndColour) {
  const uint64_t redaction = add(BlurShape{0, 0, 10, 10});
  editor_.set_selected_id(redaction);
  // The colour is stored opaque: alpha 4 becomes 255, as does the 0 passed further down.
  editor_.set_redaction_color({1, 2, 3, 4});
  EXPECT_EQ(editor_.tool_style().redaction_color, (RgbaColor{1, 2, 3, 255}));
  // A secure redaction has no box colour to change.
  EXPECT_EQ(shape(redaction).color, kRed);
  // Turning the redaction into a box also gives it the colour kept in the tool style, which is why
  // the earlier pick appears on the shape only now.
  editor_.set_redaction_style(RedactionStyle::kBox);
  EXPECT_EQ(shape(redaction).kind.as<BlurShape>()->style, RedactionStyle::kBox);
  EXPECT_EQ(shape(redaction).color, (RgbaColor{1, 2, 3, 255}));
  editor_.set_redaction_color({9, 9, 9, 0});
  EXPECT_EQ(shape(redaction).color, (RgbaColor{9, 9, 9, 255}));
  EXPECT_EQ(editor_.redaction_color(), (RgbaColor{9, 9, 9, 255}));
  EXPECT_EQ(editor_.redaction_style(), RedactionStyle::kBox);
}

// The box scales with the font. From 52 to 26 the factor is 0.5, so the height goes from 104 to
// 52, while the width would go from 30 to 15 and is held at 20.
TEST_F(EditorTest, FontSizeScalesAFixedBox) {
  TextShape text = text_at(0, 0, "a");
  text.font_size = 52;
  text.box_w = 30;
  text.box_h = 104;
  const uint64_t id = add(text);
  editor_.set_selected_id(id);
  editor_.set_font_size(26);
  // Looked up after the size change and not used past the next one: a style change adds a
  // snapshot, so the later checks find the shape again.
  const TextShape& stored = *shape(id).kind.as<TextShape>();
  EXPECT_EQ(stored.font_size, 26);
  EXPECT_EQ(stored.box_w, 20);  // 15, held at the minimum width
  EXPECT_EQ(stored.box_h, 52);
  editor_.set_font_family("Menlo");
  EXPECT_EQ(shape(id).kind.as<TextShape>()->font_family, "Menlo");
  EXPECT_EQ(editor_.current_font_family(), "Menlo");
  EXPECT_EQ(editor_.current_font_size(), 26);
}

// The factor would be 1e30 / 1e-30 = 1e60, far above the largest float of about 3.4e38. The shape
// then keeps both its size and its box, and no step is added.
TEST_F(EditorTest, FontSizeThatWouldOverflowTheBoxIsNotStored) {
  TextShape text = text_at(0, 0, "a");
  text.font_size = 1e-30f;
  text.box_w = 100;
  const uint64_t id = add(text);
  editor_.set_selected_id(id);
  const size_t steps = history_.snapshot_count();
  editor_.set_font_size(1e30f);
  EXPECT_EQ(shape(id).kind.as<TextShape>()->box_w, 100);
  EXPECT_EQ(shape(id).kind.as<TextShape>()->font_size, 1e-30f);
  EXPECT_EQ(history_.snapshot_count(), steps);
  editor_.set_font_size(std::nanf(""));
  // The tool style did take 1e30, although the shape refused it; the NaN after it was ignored.
  EXPECT_EQ(editor_.tool_style().font_size, 1e30f);
}

TEST_F(EditorTest, StyleEditsInsideATextEdit) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  const uint64_t text = add(text_at(0, 0, "a"));
  editor_.set_selected_id(rect);
  // The rectangle was selected before, but from here on style changes are aimed at the text being
  // edited.
  editor_.start_text_edit(text);
  const uint64_t count = editor_.text_edit()->change_count();

  // Stroke width leaves the open text edit alone: only the style changes.
  editor_.set_stroke_width(20);
  EXPECT_EQ(editor_.tool_style().stroke_width, 20);
  EXPECT_EQ(shape(text).stroke_width, 4);
  EXPECT_EQ(shape(rect).stroke_width, 4);

  editor_.set_text_align(TextAlignment::kCenter);
  editor_.set_font_size(20);
  EXPECT_EQ(shape(text).kind.as<TextShape>()->align, TextAlignment::kCenter);
  // Alignment and font size each raise the count by one, so a holder of the text edit can tell
  // that its layout has changed.
  EXPECT_EQ(editor_.text_edit()->change_count(), count + 2);
  editor_.set_color(kPick);
  EXPECT_EQ(shape(text).color, kPick);

  // Read while the edit is open and already holds changes. Its snapshot is included in the count,
  // so closing the edit must not add another.
  const size_t steps = history_.snapshot_count();
  editor_.end_text_edit();
  // Everything made while editing is the one step the edit leaves.
  EXPECT_EQ(history_.snapshot_count(), steps);
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(text).color, kRed);
  EXPECT_EQ(shape(text).kind.as<TextShape>()->align, TextAlignment::kLeft);
}

// The getters ask the target shape first and fall back to the tool and its style. Some mix the
// two: with the arrow selected, the width is its own 3 and not the style's 8, while the fill is
// still offered because of the rectangle tool.
TEST_F(EditorTest, GettersFollowTheTargetElseTheToolAndStyle) {
  editor_.set_tool(VantleToolRectangle);
  EXPECT_TRUE(editor_.fill_applicable());
  EXPECT_FALSE(editor_.fill_active());
  EXPECT_FALSE(editor_.shows_arrow_head());
  EXPECT_FALSE(editor_.shadow_applicable());
  EXPECT_EQ(editor_.style_kind(), 2);
  EXPECT_EQ(editor_.current_stroke_width(), 8);

  const uint64_t arrow = add(ArrowShape{0, 0, 1, 1, true}, kPick, 3);
  editor_.set_selected_id(arrow);
  EXPECT_TRUE(editor_.shows_arrow_head());
  EXPECT_FALSE(editor_.fill_active());
  EXPECT_TRUE(editor_.fill_applicable());  // the rectangle tool still offers it
  EXPECT_EQ(editor_.current_stroke_width(), 3);
  EXPECT_EQ(editor_.current_color(), kPick);
  EXPECT_TRUE(editor_.shadow_applicable());
  EXPECT_TRUE(editor_.shadow());

  const uint64_t redaction = add(BlurShape{0, 0, 10, 10});
  editor_.set_selected_id(redaction);
  editor_.set_tool(VantleToolText);
  // Selected again after the tool change, so that a redaction is the target while the text tool is
  // active. The style kind then follows the shape, but the colour is the tool's text colour.
  editor_.set_selected_id(redaction);
  EXPECT_EQ(editor_.style_kind(), 4);
  EXPECT_EQ(editor_.current_color(), ToolStyle{}.text_color);
  EXPECT_FALSE(editor_.shadow_applicable());

  // An id of 0 selects nothing, which leaves the tool alone to decide the rows below. The last row
  // passes a bare 200 and expects the same kind as the arrow.
  editor_.set_selected_id(0);
  struct Case {
    uint8_t tool;
    uint8_t style_kind;
  } cases[] = {{VantleToolNone, 0},      {VantleToolArrow, 2},     {VantleToolLine, 2},
               {VantleToolText, 1},      {VantleToolHighlight, 3}, {VantleToolRedact, 4},
               {VantleToolPen, 2},       {200, 2}};
  for (const Case& row : cases) {
    SCOPED_TRACE(int(row.tool));
    editor_.set_tool(row.tool);
    EXPECT_EQ(editor_.style_kind(), row.style_kind);
  }
}

TEST_F(EditorTest, RedactionSeedsAreNeverZero) {
  std::set<uint64_t> seeds;
  for (int i = 0; i < 100; ++i) {
    const uint64_t seed = editor_.next_redaction_seed();
    EXPECT_NE(seed, 0u);
    seeds.insert(seed);
  }
  EXPECT_EQ(seeds.size(), 100u);

  // The one state whose next output is 0 gives 1 instead.
  editor_.set_seed_state(0 - kSplitMix64Increment);
  EXPECT_EQ(editor_.next_redaction_seed(), 1u);

  // Each editor is seeded from the system on its own.
  Editor other(history_, fixed_advance_measure, nullptr);
  Editor third(history_, fixed_advance_measure, nullptr);
  EXPECT_NE(other.next_redaction_seed(), third.next_redaction_seed());
}

// Two draws are compared, so the editor must carry the advanced state on from one seed to the
// next.
TEST_F(EditorTest, SeedsFollowSplitMix64FromTheirState) {
  editor_.set_seed_state(42);
  SplitMix64 reference(42);
  EXPECT_EQ(editor_.next_redaction_seed(), reference.next());
  EXPECT_EQ(editor_.next_redaction_seed(), reference.next());
}

// Spaces and a newline count as blank, so ending the edit drops the box and the step that its
// creation would have left.
TEST_F(EditorTest, ABlankNewBoxVanishesWithoutAStep) {
  const size_t steps = history_.snapshot_count();
  const uint64_t revision = history_.revision();
  const uint64_t id = create_text_box();
  editor_.text_edit()->insert_text(u"   \n", 4);
  editor_.end_text_edit();
  EXPECT_EQ(history_.snapshot_count(), steps);
  EXPECT_EQ(history_.current().find_shape(id), nullptr);
  EXPECT_EQ(editor_.selected_id(), 0u);
  EXPECT_EQ(editor_.text_edit(), nullptr);
  // The revision still rises: it tracks that the document changed in between, even though the
  // number of steps is the same as before.
  EXPECT_GT(history_.revision(), revision);
}

TEST_F(EditorTest, ANewBoxWithTextIsOneStep) {
  const size_t steps = history_.snapshot_count();
  const uint64_t id = create_text_box();
  editor_.text_edit()->insert_text(u"Hi", 2);
  // Closing commits the edit opened in create_text_box, so one undo removes the text and the box
  // together.
  editor_.end_text_edit();
  EXPECT_EQ(history_.snapshot_count(), steps + 1);
  EXPECT_EQ(shape(id).kind.as<TextShape>()->text, "Hi");
  EXPECT_EQ(editor_.selected_id(), id);
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(history_.current().find_shape(id), nullptr);
}

TEST_F(EditorTest, BlankingAnExistingBoxRemovesItAsOneStep) {
  const uint64_t id = add(text_at(0, 0, "old"));
  const size_t steps = history_.snapshot_count();
  editor_.start_text_edit(id);
  // Selects the old text so that the insertion replaces it; otherwise "old" would remain and the
  // box would not be blank.
  editor_.text_edit()->select_all();
  editor_.text_edit()->insert_text(u"\t \r", 3);
  editor_.end_text_edit();
  EXPECT_EQ(history_.current().find_shape(id), nullptr);
  // Unlike a new box that stays blank, this one was in the document before the edit, so its
  // removal must be a step that undo can reverse.
  EXPECT_EQ(history_.snapshot_count(), steps + 1);
  EXPECT_EQ(editor_.selected_id(), 0u);
  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(shape(id).kind.as<TextShape>()->text, "old");
}

TEST_F(EditorTest, ANoBreakSpaceIsNotBlank) {
  const uint64_t id = create_text_box();
  // One UTF-16 unit goes in, and the shape stores it as the two UTF-8 bytes C2 A0.
  editor_.text_edit()->insert_text(u"\u00A0", 1);
  editor_.end_text_edit();
  EXPECT_EQ(shape(id).kind.as<TextShape>()->text, "\xC2\xA0");
}

TEST_F(EditorTest, StartingAnEditBringsTheShapeToTheFront) {
  const uint64_t text = add(text_at(0, 0, "a"));
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  add(HighlightShape{0, 0, 10, 10});
  const size_t steps = history_.snapshot_count();
  editor_.start_text_edit(text);
  // The last entry of shapes is the frontmost. The order goes from text, rectangle, highlight to
  // rectangle, highlight, text, so the other two keep their places relative to each other.
  EXPECT_EQ(history_.current().shapes.back().id, text);
  EXPECT_EQ(editor_.selected_id(), text);
  editor_.end_text_edit();
  // With the text unchanged, the move alone is the edit's step.
  EXPECT_EQ(history_.snapshot_count(), steps + 1);
  EXPECT_EQ(history_.current().shapes.front().id, rect);
  EXPECT_EQ(history_.current().shapes.back().id, text);
}

TEST_F(EditorTest, CancellingATextEditTakesEverythingBack) {
  const uint64_t id = add(text_at(0, 0, "old"));
  // A copy by value, so the edit below cannot change it. The comparison covers the whole snapshot
  // and thus also the stacking order that starting the edit may alter.
  const Snapshot before = history_.current();
  editor_.start_text_edit(id);
  editor_.text_edit()->insert_text(u" new", 4);
  editor_.cancel_text_edit();
  EXPECT_EQ(history_.current(), before);
  EXPECT_EQ(editor_.text_edit(), nullptr);
  EXPECT_EQ(editor_.selected_id(), id);

  // A cancelled creation leaves no shape to return to, so the selection is cleared, whereas the
  // existing box above stays selected.
  const uint64_t created = create_text_box();
  editor_.text_edit()->insert_text(u"typed", 5);
  editor_.cancel_text_edit();
  EXPECT_EQ(history_.current().find_shape(created), nullptr);
  EXPECT_EQ(editor_.selected_id(), 0u);
}

TEST_F(EditorTest, ChangingToolEndsTheTextEditKeepingItsText) {
  const uint64_t id = create_text_box();
  editor_.text_edit()->insert_text(u"kept", 4);
  // The tool change has to close the edit as end_text_edit would, committing what was typed, or
  // the history would be left with an open edit.
  editor_.set_tool(VantleToolArrow);
  EXPECT_EQ(editor_.tool(), VantleToolArrow);
  EXPECT_EQ(editor_.text_edit(), nullptr);
  EXPECT_FALSE(history_.edit_open());
  EXPECT_EQ(shape(id).kind.as<TextShape>()->text, "kept");
}

TEST_F(EditorTest, TargetIsTheTextEditThenTheSelection) {
  const uint64_t rect = add(RectShape{0, 0, 10, 10});
  const uint64_t text = add(text_at(0, 0, "a"));
  EXPECT_EQ(editor_.target_shape(), nullptr);
  editor_.set_selected_id(rect);
  EXPECT_EQ(editor_.target_shape_id(), rect);
  editor_.start_text_edit(text);
  EXPECT_EQ(editor_.target_shape_id(), text);
  editor_.end_text_edit();
  // Removed behind the editor's back, so its selection still holds the id. The lookup gives null
  // for it, and forget_stale_ids then resets the id to 0.
  history_.mutable_current().remove_shape(text);
  EXPECT_EQ(editor_.target_shape(), nullptr);
  editor_.forget_stale_ids();
  EXPECT_EQ(editor_.selected_id(), 0u);
}

}  // namespace
}  // namespace vantle::annotation
