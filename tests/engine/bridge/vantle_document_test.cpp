// Documents through the interface: what a new one holds, its two revisions, display scale, undo and redo,
// and the debug aids.
#include <gtest/gtest.h>

#include <string>

#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

// Drives documents through the C interface and reads back their state, mostly as revision counters
// and as the scene's JSON. Each test makes its own document, so counters start at zero and exact
// values can be expected. The render revision also moves for changes outside the history, such as
// the display scale or the overlay, while the edit revision follows the undo history. A test
// therefore has to count its own calls when it expects an exact render revision.
TEST(VantleDocument, NewDocumentHasTheDefaultStyleAndBothRevisionsAtZero) {
  Doc doc = make_doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 0u);
  EXPECT_EQ(vantle_doc_get_edit_revision(doc.get()), 0u);
  EXPECT_EQ(vantle_doc_get_tool(doc.get()), VantleToolNone);

  uint32_t shape = 0, text = 0, highlight = 0;
  float stroke = 0, font_size = 0;
  vantle_doc_get_default_style(doc.get(), &shape, &text, &highlight, &stroke, &font_size);
  EXPECT_EQ(shape, 0x00D5BEFFu);
  EXPECT_EQ(text, 0xFFFFFFFFu);
  EXPECT_EQ(highlight, 0xFFCC008Cu);
  EXPECT_EQ(stroke, 8.0f);
  EXPECT_EQ(font_size, 52.0f);

  char family[64];
  // The result is the length without the terminator: 9 letters, a space and 4 letters make 14.
  EXPECT_EQ(vantle_doc_get_font_family(doc.get(), family, sizeof family), 14u);
  EXPECT_STREQ(family, "Helvetica Neue");
  EXPECT_FALSE(vantle_doc_get_default_filled(doc.get()));
  EXPECT_EQ(vantle_doc_get_default_text_align(doc.get()), 0u);
  // Starts at -1 because the expected default is 0: only a real write by the getter can pass the
  // check.
  int32_t redaction_style = -1;
  uint32_t redaction_color = 0;
  vantle_doc_get_default_redaction(doc.get(), &redaction_style, &redaction_color);
  EXPECT_EQ(redaction_style, 0);
  EXPECT_EQ(redaction_color, 0x000000FFu);
  EXPECT_FALSE(vantle_doc_has_selection(doc.get()));

  // The margin fill starts opaque white: setting that colour again is no change.
  vantle_doc_set_margin_fill(doc.get(), 0xFFFFFFFFu);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 0u);
}

TEST(VantleDocument, DisplayScaleMovesTheRenderRevisionOnlyOnChange) {
  Doc doc = make_doc();
  vantle_doc_set_display_scale(doc.get(), 2);
  vantle_doc_set_display_scale(doc.get(), 2);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 1u);
  // Zero and negative scales are taken as 1: from 2 that is one change, then none.
  vantle_doc_set_display_scale(doc.get(), 0);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 2u);
  vantle_doc_set_display_scale(doc.get(), -3);
  vantle_doc_set_display_scale(doc.get(), 1);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 2u);
}

TEST(VantleDocument, DestroyIgnoresNull) { vantle_doc_destroy(nullptr); }

// The eighth shape shows the wrap: after seven kinds the cycle begins again with a rect.
TEST(VantleDocument, SampleShapesCycleThroughTheSevenKindsAsUndoSteps) {
  Doc doc = make_doc(600, 480);
  for (int i = 0; i < 8; ++i) vantle_doc_add_sample_shape(doc.get());
  const nlohmann::json scene = scene_of(doc.get());
  ASSERT_EQ(scene["shapes"].size(), 8u);
  const char* kinds[] = {"rect", "ellipse", "arrow", "text", "highlight", "blur", "freehand", "rect"};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scene["shapes"][i]["kind"], kinds[i]);
    EXPECT_EQ(scene["shapes"][i]["stroke_width"], 4.0);
  }
  EXPECT_EQ(scene["shapes"][0]["color"], "#FF3B30FF");
  EXPECT_EQ(scene["shapes"][1]["color"], "#007AFFFF");
  EXPECT_EQ(scene["shapes"][4]["color"], "#AF52DE5A");
  // Boxes of max(600 / 6, 64) by max(480 / 6, 48), the second one 0.45 box widths to the right.
  EXPECT_EQ(scene["shapes"][0]["x"], 40.0);
  EXPECT_EQ(scene["shapes"][0]["w"], 100.0);
  EXPECT_EQ(scene["shapes"][0]["h"], 80.0);
  // The second box starts at 40 + 0.45 * 100 = 85.
  EXPECT_EQ(scene["shapes"][1]["x"], 85.0);
  EXPECT_EQ(scene["shapes"][6]["points"].size(), 25u);
  EXPECT_EQ(scene["shapes"][3]["text"], "debug");
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 8u);

  // One undo takes back one shape, 8 to 7, and redo restores it. The second redo returns false
  // because nothing undone is left.
  EXPECT_TRUE(vantle_doc_undo(doc.get()));
  EXPECT_EQ(scene_of(doc.get())["shapes"].size(), 7u);
  EXPECT_TRUE(vantle_doc_redo(doc.get()));
  EXPECT_EQ(scene_of(doc.get())["shapes"].size(), 8u);
  EXPECT_FALSE(vantle_doc_redo(doc.get()));
}

// The return value tells whether something was undone, not whether the render revision moved: here
// it is false while that revision goes from 0 to 1.
TEST(VantleDocument, UndoWithNothingToUndoStillMovesTheRenderRevision) {
  Doc doc = make_doc();
  EXPECT_FALSE(vantle_doc_undo(doc.get()));
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 1u);
  EXPECT_EQ(vantle_doc_get_edit_revision(doc.get()), 0u);
}

// The toggle returns the new state, so the first call gives true and the second false, and both
// count as render changes.
TEST(VantleDocument, TextAnalysisOverlayToggles) {
  Doc doc = make_doc();
  EXPECT_TRUE(vantle_doc_toggle_text_analysis_overlay(doc.get()));
  EXPECT_FALSE(vantle_doc_toggle_text_analysis_overlay(doc.get()));
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), 2u);
}

TEST(VantleDocument, EditRevisionMovesWithEveryChangeThroughTheHistory) {
  Doc doc = make_doc();
  vantle_doc_add_sample_shape(doc.get());
  const uint64_t after_add = vantle_doc_get_edit_revision(doc.get());
  EXPECT_GT(after_add, 0u);
  vantle_doc_undo(doc.get());
  // Undo moves the counter forward instead of restoring the earlier number, so a document that is
  // back in an old state still has a new edit revision.
  EXPECT_GT(vantle_doc_get_edit_revision(doc.get()), after_add);
}

}  // namespace
}  // namespace vantle::bridge_test
