// Which interface calls move the render revision: every function once on a document with a selected
// rectangle, then the calls that move it only when something changed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

// Pins down which interface calls advance the render revision, and by how much. A table pairs each
// call with the expected answer, and one test runs every row on a fresh document that holds a
// selected rectangle, comparing the counter before and after. The remaining tests cover what a
// single call can't show: hovering, which depends on the shape hovered before, and out-of-range
// options, which are judged by the exported PNG. The table is written by hand, so a new interface
// function is checked only once it has a row.
struct Row {
  // Printed through SCOPED_TRACE when a row fails; it is the only thing that tells the rows apart
  // in the output.
  const char* name;
  // Receives the raw handle, which the test's Doc goes on owning. Whatever the interface call
  // returns is dropped, so only its effect on the counter is tested.
  std::function<void(VantleDoc)> call;
  // True stands for an advance of exactly one, false for none.
  bool moves;
};

// A rectangle from (50, 50) to (150, 120), selected, with the select tool back on.
Doc doc_with_selected_rectangle() {
  Doc doc = make_doc();
  // The tool must be set before the press, since it decides what the drag draws.
  vantle_doc_set_tool(doc.get(), VantleToolRectangle);
  vantle_doc_pointer_down(doc.get(), 50, 50, 0);
  vantle_doc_pointer_dragged(doc.get(), 150, 120, 0);
  vantle_doc_pointer_up(doc.get(), 150, 120, 0);
  vantle_doc_set_tool(doc.get(), VantleToolNone);
  // (50, 80) lies on the left edge of the rectangle. Selecting by a click makes the starting state
  // explicit, whatever drawing and the change of tool left selected.
  vantle_doc_select_at_point(doc.get(), 50, 80);
  return doc;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<Row>& rows() {
  // Static, so that the lambdas below can take its address without capturing it and the pointer
  // outlives this function.
  static const uint16_t unit = 'a';
  // A true here means that the call counts, not that the scene changed: redo with nothing undone,
  // apply_crop outside crop mode, text_insert with no text being edited and rejected JSON all move
  // the counter by one. Out-of-range values differ by function: arrow-head style 7 moves it, text
  // alignment 3 doesn't. The getters are expected to leave it alone. The calls that depend on the
  // value or the hover state come last, several of them in pairs, such as display scale 1, the
  // current one, against 2.
  static const std::vector<Row> table = {
      {"add_sample_shape", [](VantleDoc d) { vantle_doc_add_sample_shape(d); }, true},
      {"toggle_text_analysis_overlay", [](VantleDoc d) { vantle_doc_toggle_text_analysis_overlay(d); }, true},
      {"set_arrow_head_style out of range", [](VantleDoc d) { vantle_doc_set_arrow_head_style(d, 7); }, true},
      {"set_text_outline_mode out of range", [](VantleDoc d) { vantle_doc_set_text_outline_mode(d, 3); }, true},
      {"set_shape_shadow_mode out of range", [](VantleDoc d) { vantle_doc_set_shape_shadow_mode(d, 9); }, true},
      {"undo", [](VantleDoc d) { vantle_doc_undo(d); }, true},
      {"redo", [](VantleDoc d) { vantle_doc_redo(d); }, true},
      {"set_tool", [](VantleDoc d) { vantle_doc_set_tool(d, VantleToolNone); }, true},
      {"set_default_shape_style",
       [](VantleDoc d) { vantle_doc_set_default_shape_style(d, 1, 2, 3, 255, 4, nullptr, 30); }, true},
      {"set_tool_color", [](VantleDoc d) { vantle_doc_set_tool_color(d, 1, 2, 3, 255); }, true},
      {"set_text_color", [](VantleDoc d) { vantle_doc_set_text_color(d, 1, 2, 3, 255); }, true},
      {"set_shape_color", [](VantleDoc d) { vantle_doc_set_shape_color(d, 1, 2, 3, 255); }, true},
      {"set_all_colors", [](VantleDoc d) { vantle_doc_set_all_colors(d, 1, 2, 3, 255); }, true},
      {"set_default_style",
       [](VantleDoc d) { vantle_doc_set_default_style(d, 0x112233FF, 0xFFFFFFFF, 0xFFCC008C, 5, 40); }, true},
      {"set_stroke_width", [](VantleDoc d) { vantle_doc_set_stroke_width(d, 3); }, true},
      {"set_filled", [](VantleDoc d) { vantle_doc_set_filled(d, true); }, true},
      {"set_redaction_style", [](VantleDoc d) { vantle_doc_set_redaction_style(d, 1); }, true},
      {"set_redaction_color", [](VantleDoc d) { vantle_doc_set_redaction_color(d, 0x000000FF); }, true},
      {"set_shadow", [](VantleDoc d) { vantle_doc_set_shadow(d, false); }, true},
      {"set_font_size", [](VantleDoc d) { vantle_doc_set_font_size(d, 20); }, true},
      {"set_font_family", [](VantleDoc d) { vantle_doc_set_font_family(d, nullptr); }, true},
      {"pointer_down", [](VantleDoc d) { vantle_doc_pointer_down(d, 300, 250, 0); }, true},
      {"pointer_dragged", [](VantleDoc d) { vantle_doc_pointer_dragged(d, 300, 250, 0); }, true},
      {"pointer_up", [](VantleDoc d) { vantle_doc_pointer_up(d, 300, 250, 0); }, true},
      {"cancel_gesture", [](VantleDoc d) { vantle_doc_cancel_gesture(d); }, true},
      {"cancel_interaction", [](VantleDoc d) { vantle_doc_cancel_interaction(d); }, true},
      {"handle_escape", [](VantleDoc d) { vantle_doc_handle_escape(d); }, true},
      {"delete_selection", [](VantleDoc d) { vantle_doc_delete_selection(d); }, true},
      {"duplicate_selection", [](VantleDoc d) { vantle_doc_duplicate_selection(d); }, true},
      {"nudge_selection", [](VantleDoc d) { vantle_doc_nudge_selection(d, 1, 0); }, true},
      {"paste_text", [](VantleDoc d) { vantle_doc_paste_text(d, "hi", 2, 100, 100, true); }, true},
      {"select_at_point", [](VantleDoc d) { vantle_doc_select_at_point(d, 390, 290); }, true},
      {"bring_to_front", [](VantleDoc d) { vantle_doc_bring_to_front(d); }, true},
      {"bring_forward", [](VantleDoc d) { vantle_doc_bring_forward(d); }, true},
      {"send_backward", [](VantleDoc d) { vantle_doc_send_backward(d); }, true},
      {"send_to_back", [](VantleDoc d) { vantle_doc_send_to_back(d); }, true},
      {"begin_crop", [](VantleDoc d) { vantle_doc_begin_crop(d); }, true},
      {"apply_crop", [](VantleDoc d) { vantle_doc_apply_crop(d); }, true},
      {"cancel_crop", [](VantleDoc d) { vantle_doc_cancel_crop(d); }, true},
      {"load_scene_json rejected", [](VantleDoc d) { vantle_doc_load_scene_json(d, "not json"); }, true},
      {"text_begin_at_point", [](VantleDoc d) { vantle_text_begin_at_point(d, 10, 10); }, true},
      {"text_insert", [](VantleDoc d) { vantle_text_insert(d, &unit, 1, UINT64_MAX, 0); }, true},
      {"text_set_marked", [](VantleDoc d) { vantle_text_set_marked(d, &unit, 1, 1, 0, UINT64_MAX, 0); }, true},
      {"text_unmark", [](VantleDoc d) { vantle_text_unmark(d); }, true},
      {"text_move_caret", [](VantleDoc d) { vantle_text_move_caret(d, 0, false); }, true},
      {"text_delete_backward", [](VantleDoc d) { vantle_text_delete_backward(d); }, true},
      {"text_delete_forward", [](VantleDoc d) { vantle_text_delete_forward(d); }, true},
      {"text_delete_word_backward", [](VantleDoc d) { vantle_text_delete_word_backward(d); }, true},
      {"text_delete_word_forward", [](VantleDoc d) { vantle_text_delete_word_forward(d); }, true},
      {"text_select_all", [](VantleDoc d) { vantle_text_select_all(d); }, true},
      {"text_select_word_at_point", [](VantleDoc d) { vantle_text_select_word_at_point(d, 1, 1); }, true},
      {"text_select_line_at_point", [](VantleDoc d) { vantle_text_select_line_at_point(d, 1, 1); }, true},
      {"text_commit", [](VantleDoc d) { vantle_text_commit(d); }, true},
      {"text_cancel", [](VantleDoc d) { vantle_text_cancel(d); }, true},

      {"get_edit_revision", [](VantleDoc d) { vantle_doc_get_edit_revision(d); }, false},
      {"set_visible_rect", [](VantleDoc d) { vantle_doc_set_visible_rect(d, 0, 0, 100, 100); }, false},
      {"set_redaction_strength", [](VantleDoc d) { vantle_doc_set_redaction_strength(d, 30); }, false},
      {"begin_recolor_run", [](VantleDoc d) { vantle_doc_begin_recolor_run(d); }, false},
      {"end_recolor_run", [](VantleDoc d) { vantle_doc_end_recolor_run(d); }, false},
      {"get_tool", [](VantleDoc d) { vantle_doc_get_tool(d); }, false},
      {"get_color", [](VantleDoc d) { uint8_t r; vantle_doc_get_color(d, &r, nullptr, nullptr, nullptr); }, false},
      {"get_style_state", [](VantleDoc d) { VantleStyleState s; vantle_doc_get_style_state(d, &s); }, false},
      {"get_font_family", [](VantleDoc d) { char b[8]; vantle_doc_get_font_family(d, b, sizeof b); }, false},
      {"get_default_style",
       [](VantleDoc d) { vantle_doc_get_default_style(d, nullptr, nullptr, nullptr, nullptr, nullptr); }, false},
      {"get_default_filled", [](VantleDoc d) { vantle_doc_get_default_filled(d); }, false},
      {"get_redaction_style", [](VantleDoc d) { vantle_doc_get_redaction_style(d); }, false},
      {"get_redaction_color", [](VantleDoc d) { vantle_doc_get_redaction_color(d); }, false},
      {"get_default_redaction",
       [](VantleDoc d) { int32_t s; uint32_t c; vantle_doc_get_default_redaction(d, &s, &c); }, false},
      {"get_text_align", [](VantleDoc d) { vantle_doc_get_text_align(d); }, false},
      {"get_default_text_align", [](VantleDoc d) { vantle_doc_get_default_text_align(d); }, false},
      {"can_shadow", [](VantleDoc d) { vantle_doc_can_shadow(d); }, false},
      {"get_shadow", [](VantleDoc d) { vantle_doc_get_shadow(d); }, false},
      {"is_dragging", [](VantleDoc d) { vantle_doc_is_dragging(d); }, false},
      {"has_selection", [](VantleDoc d) { vantle_doc_has_selection(d); }, false},
      {"get_selected_text", [](VantleDoc d) { vantle_doc_get_selected_text(d, nullptr, 0); }, false},
      {"can_bring_forward", [](VantleDoc d) { vantle_doc_can_bring_forward(d); }, false},
      {"can_send_backward", [](VantleDoc d) { vantle_doc_can_send_backward(d); }, false},
      {"is_cropping", [](VantleDoc d) { vantle_doc_is_cropping(d); }, false},
      {"get_crop_selection", [](VantleDoc d) { VantleRect r; vantle_doc_get_crop_selection(d, &r); }, false},
      {"get_crop", [](VantleDoc d) { VantleRect r; vantle_doc_get_crop(d, &r); }, false},
      {"text_is_editing", [](VantleDoc d) { vantle_text_is_editing(d); }, false},
      {"text_contains_point", [](VantleDoc d) { vantle_text_contains_point(d, 1, 1); }, false},
      {"text_get_selected_range",
       [](VantleDoc d) { uint64_t l, n; vantle_text_get_selected_range(d, &l, &n); }, false},
      {"text_get_marked_range", [](VantleDoc d) { uint64_t l, n; vantle_text_get_marked_range(d, &l, &n); }, false},
      {"text_get_length", [](VantleDoc d) { vantle_text_get_length(d); }, false},
      {"text_get_utf16", [](VantleDoc d) { uint16_t u[4]; vantle_text_get_utf16(d, 0, 4, u); }, false},
      {"text_get_caret_rect", [](VantleDoc d) { VantleRect r; vantle_text_get_caret_rect(d, &r); }, false},
      {"text_get_range_rect", [](VantleDoc d) { VantleRect r; vantle_text_get_range_rect(d, 0, 1, &r); }, false},
      {"text_index_at_point", [](VantleDoc d) { vantle_text_index_at_point(d, 1, 1); }, false},
      {"text_time_to_next_blink", [](VantleDoc d) { vantle_text_time_to_next_blink(d, 1); }, false},
      {"get_export_bounds", [](VantleDoc d) { VantleRect r; vantle_doc_get_export_bounds(d, &r); }, false},
      {"get_scene_json", [](VantleDoc d) { vantle_free(vantle_doc_get_scene_json(d)); }, false},
      {"export_png_data",
       [](VantleDoc d) {
         // The export gets a backdrop of its own, smaller than the document. The returned PNG is
         // freed unread, as the row only shows that exporting leaves the counter alone.
         Capture capture(40, 30);
         size_t length = 0;
         vantle_free(vantle_export_png_data(d, capture.pixels.data(), 40, 30, capture.stride, &length));
       },
       false},
      {"set_margin_fill with the current colour", [](VantleDoc d) { vantle_doc_set_margin_fill(d, 0xFFFFFFFF); },
       false},
      {"set_margin_fill with another colour", [](VantleDoc d) { vantle_doc_set_margin_fill(d, 0x80FF0000); }, true},
      {"set_text_align out of range", [](VantleDoc d) { vantle_doc_set_text_align(d, 3); }, false},
      {"set_text_align", [](VantleDoc d) { vantle_doc_set_text_align(d, 1); }, true},
      {"hover over empty canvas", [](VantleDoc d) { vantle_doc_hover(d, 390, 290); }, false},
      {"clear_hover with nothing hovered", [](VantleDoc d) { vantle_doc_clear_hover(d); }, false},
      {"set_display_scale to the same", [](VantleDoc d) { vantle_doc_set_display_scale(d, 1); }, false},
      {"set_display_scale to another", [](VantleDoc d) { vantle_doc_set_display_scale(d, 2); }, true},
  };
  return table;
}

TEST(VantleRenderRevision, EachFunctionMovesItByOneOrNotAtAll) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    // A new document for each row, because many calls change the selection, the history or the
    // tool, and a row must not depend on those before it.
    Doc doc = doc_with_selected_rectangle();
    // Read after the setup, whose own calls have already moved the counter.
    const uint64_t before = vantle_doc_get_render_revision(doc.get());
    row.call(doc.get());
    // The exact value is compared, not just a rise. A call that does several things inside, such
    // as duplicating or pasting, must still count once.
    EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), before + (row.moves ? 1 : 0));
  }
}

TEST(VantleRenderRevision, HoverMovesItOnlyWhenTheHoveredShapeChanges) {
  Doc doc = doc_with_selected_rectangle();
  // Escape comes before the first reading, so its own step isn't counted and the hover starts
  // without a selection.
  vantle_doc_handle_escape(doc.get());
  const uint64_t before = vantle_doc_get_render_revision(doc.get());
  // (75, 50) is on the top edge, so the hovered shape changes from none to the rectangle: one
  // step.
  vantle_doc_hover(doc.get(), 75, 50);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), before + 1);
  // One pixel further along the same edge the hovered shape is still the rectangle, so the counter
  // stays at before + 1.
  vantle_doc_hover(doc.get(), 76, 50);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), before + 1);
  // (390, 290) is clear of the rectangle, which ends at (150, 120). Leaving a shape is a change
  // too, hence before + 2.
  vantle_doc_hover(doc.get(), 390, 290);
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), before + 2);
}

TEST(VantleRenderRevision, ClearHoverMovesItWhenAShapeWasHovered) {
  Doc doc = doc_with_selected_rectangle();
  vantle_doc_handle_escape(doc.get());
  // (100, 50) is the middle of the top edge. The hover must come before the reading, because it
  // moves the counter itself.
  vantle_doc_hover(doc.get(), 100, 50);
  const uint64_t before = vantle_doc_get_render_revision(doc.get());
  vantle_doc_clear_hover(doc.get());
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), before + 1);
  // By now nothing is hovered, so a second clear has nothing to change and the counter keeps its
  // value.
  vantle_doc_clear_hover(doc.get());
  EXPECT_EQ(vantle_doc_get_render_revision(doc.get()), before + 1);
}

TEST(VantleRenderRevision, RenderOptionsOutOfRangeKeepTheirValue) {
  Doc doc = make_doc();
  // An arrow is needed here, since the style under test shows only in the drawing of its head. It
  // runs from x = 20 to 380 at y = 150, inside the 400 × 300 capture.
  vantle_doc_set_tool(doc.get(), VantleToolArrow);
  vantle_doc_pointer_down(doc.get(), 20, 150, 0);
  vantle_doc_pointer_dragged(doc.get(), 380, 150, 0);
  vantle_doc_pointer_up(doc.get(), 380, 150, 0);
  // Set once before the first export, so that it is the same in every picture compared below.
  vantle_doc_set_margin_fill(doc.get(), 0);
  Capture capture(400, 300);
  // Exports the document as it stands and returns the encoded bytes. They are copied into a vector
  // so that the interface's buffer can be freed at once. Comparing encoded bytes relies on equal
  // input giving an equal PNG, which the last check below also shows.
  const auto png = [&] {
    size_t length = 0;
    uint8_t* bytes = vantle_export_png_data(doc.get(), capture.pixels.data(), 400, 300, capture.stride, &length);
    std::vector<uint8_t> copy(bytes, bytes + length);
    vantle_free(bytes);
    return copy;
  };
  // The baseline, taken before any style has been set, so it shows the document's initial one.
  const std::vector<uint8_t> style_one = png();
  // Style 7 leaves the picture as it was, although the table above expects the same call to
  // advance the counter: the value is ignored, the call still counts.
  vantle_doc_set_arrow_head_style(doc.get(), 7);
  EXPECT_EQ(png(), style_one);
  // A valid style must change the bytes. Without this step the equality above would prove little,
  // as it would also hold if the style never reached the export.
  vantle_doc_set_arrow_head_style(doc.get(), 2);
  EXPECT_NE(png(), style_one);
  // Going back to 1 gives the baseline again, which shows that 1 was the initial style and that
  // the detour through 7 and 2 left nothing behind.
  vantle_doc_set_arrow_head_style(doc.get(), 1);
  EXPECT_EQ(png(), style_one);
}

}  // namespace
}  // namespace vantle::bridge_test
