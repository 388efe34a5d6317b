// The argument checks: a null document or a missing required pointer stops the process with the
// condition's text; the unchecked functions return quietly.
#include <gtest/gtest.h>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "Sources/Bridge/VantleRenderBridge.h"
#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

// Checks how the C interface reacts to missing arguments. In the death tests the statement runs in
// a child process, and its error output is matched against the condition's text as a regular
// expression, hence the escaped parentheses and operators. The parent process lives on, so one
// document can serve many such checks. The last test calls functions in the test process itself,
// where an abort would end the whole run.
TEST(VantleExpectDeathTest, NullDocumentAbortsWithTheConditionTextFileAndLine) {
  EXPECT_DEATH(vantle_doc_undo(nullptr), R"(VANTLE_EXPECT\(doc\) failed at .*VantleDocumentBridge\.cpp:[0-9]+)");
  EXPECT_DEATH(vantle_doc_set_tool(nullptr, VantleToolArrow), R"(VANTLE_EXPECT\(doc\) failed at )");
  EXPECT_DEATH(vantle_doc_pointer_down(nullptr, 1, 1, 0), R"(VANTLE_EXPECT\(doc\) failed at )");
  EXPECT_DEATH(vantle_text_commit(nullptr), R"(VANTLE_EXPECT\(doc\) failed at )");
  EXPECT_DEATH(vantle_doc_get_scene_json(nullptr), R"(VANTLE_EXPECT\(doc\) failed at )");
}

TEST(VantleExpectDeathTest, MissingRequiredPointersAbortWithTheirConditions) {
  // A real document makes the first part of the conditions true, so the argument left out is what
  // fails. The expected texts repeat the conditions literally and must change together with them.
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  const uint8_t pixel[4] = {0, 0, 0, 255};
  size_t length = 0;
  EXPECT_DEATH(vantle_doc_get_style_state(d, nullptr), R"(VANTLE_EXPECT\(doc && out\) failed)");
  EXPECT_DEATH(vantle_text_get_utf16(d, 0, 1, nullptr), R"(VANTLE_EXPECT\(doc && out\) failed)");
  char buf[4];
  // The buffer is valid here and the capacity of 0 alone breaks the condition.
  EXPECT_DEATH(vantle_doc_get_font_family(d, buf, 0), R"(VANTLE_EXPECT\(doc && buf && cap > 0\) failed)");
  int32_t style = 0;
  EXPECT_DEATH(vantle_doc_get_default_redaction(d, &style, nullptr),
               R"(VANTLE_EXPECT\(doc && style && rgba\) failed)");
  EXPECT_DEATH(vantle_doc_paste_text(d, nullptr, 0, 0, 0, false), R"(VANTLE_EXPECT\(doc && utf8\) failed)");
  // A null text is refused even though the numbers passed with it are all zero.
  EXPECT_DEATH(vantle_text_insert(d, nullptr, 0, 0, 0), R"(VANTLE_EXPECT\(doc && utf16\) failed)");
  EXPECT_DEATH(vantle_text_set_marked(d, nullptr, 0, 0, 0, 0, 0), R"(VANTLE_EXPECT\(doc && utf16\) failed)");
  EXPECT_DEATH(vantle_doc_load_scene_json(d, nullptr), R"(VANTLE_EXPECT\(doc && json\) failed)");
  EXPECT_DEATH(vantle_export_to_file(d, pixel, 1, 1, 4, nullptr, 1, 90, false, nullptr, nullptr),
               R"(VANTLE_EXPECT\(doc && base_bgra && path && width_px > 0 && height_px > 0\) failed)");
  // The path is given this time and the width of 0 fails; the condition is the same as for the
  // export to a file.
  EXPECT_DEATH(vantle_export_thumbnail(d, pixel, 0, 1, 4, "/tmp/x.png", 1, nullptr, nullptr),
               R"(VANTLE_EXPECT\(doc && base_bgra && path && width_px > 0 && height_px > 0\) failed)");
  EXPECT_DEATH(vantle_export_png_data(d, nullptr, 1, 1, 4, &length),
               R"(VANTLE_EXPECT\(doc && base_bgra && out_len && width_px > 0 && height_px > 0\) failed)");
  EXPECT_DEATH(vantle_doc_attach_renderer(d, nullptr), R"(VANTLE_EXPECT\(renderer\) failed)");
  // Both arguments are null, but only the state is required: with a state and no renderer the same
  // call returns quietly in the last test.
  EXPECT_DEATH(vantle_render_draw_frame(nullptr, nullptr), R"(VANTLE_EXPECT\(state\) failed)");
}

TEST(VantleExpectDeathTest, ArrowHeadPreviewChecksStyleStrokeAndSize) {
  size_t length = 0;
  // Two adjacent raw strings that the compiler joins into one pattern.
  const char* condition =
      R"(VANTLE_EXPECT\(out_len && width_px > 0 && height_px > 0 && stroke_px > 0 && si >= 0 && )"
      R"(si < kArrowHeadStyleCount\) failed)";
  // Each call breaks one part of the condition and keeps the others valid: style too high, style
  // negative, stroke 0, width 0, then no place for the length. As style 3 is refused,
  // kArrowHeadStyleCount is at most 3.
  EXPECT_DEATH(vantle_export_arrow_head_preview(3, 60, 20, 2, 0xFF0000FF, &length), condition);
  EXPECT_DEATH(vantle_export_arrow_head_preview(-1, 60, 20, 2, 0xFF0000FF, &length), condition);
  EXPECT_DEATH(vantle_export_arrow_head_preview(0, 60, 20, 0, 0xFF0000FF, &length), condition);
  EXPECT_DEATH(vantle_export_arrow_head_preview(0, 0, 20, 2, 0xFF0000FF, &length), condition);
  EXPECT_DEATH(vantle_export_arrow_head_preview(0, 60, 20, 2, 0xFF0000FF, nullptr), condition);
}

TEST(VantleExpect, UncheckedFunctionsReturnQuietly) {
  vantle_doc_destroy(nullptr);
  vantle_free(nullptr);
  vantle_render_destroy(nullptr);
  EXPECT_FALSE(vantle_render_set_image(nullptr, nullptr, 1, 1, 4));
  vantle_render_set_capture_timings(nullptr, nullptr);
  vantle_render_set_debug_overlay(nullptr, true);
  EXPECT_FALSE(vantle_render_get_debug_overlay(nullptr));
  VantleFrameState state{};
  vantle_render_draw_frame(nullptr, &state);
  EXPECT_FALSE(vantle_image_copy_rect(nullptr, 1, 1, 4, 0, 0, 1, 1, nullptr, 4));
  EXPECT_FALSE(vantle_image_write_file(nullptr, 1, 1, 4, nullptr));
  // The out pointers are null too, so the failure path must not write through them.
  EXPECT_EQ(vantle_image_decode_file(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(vantle_image_decode_file_reduced(nullptr, 512, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(vantle_image_decode_bytes(nullptr, 8, nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(vantle_image_write_png(nullptr, 1, 1, nullptr, 4));
}

}  // namespace
}  // namespace vantle::bridge_test
