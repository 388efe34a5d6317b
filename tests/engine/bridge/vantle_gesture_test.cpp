// Pointer gestures, selection commands, hover and crop mode through the interface.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

// Drives a document through its C interface the way a window would and reads the outcome back as
// scene JSON, getters and revisions. Each test builds its own document, so no state passes between
// them. The tool or crop mode has to be set before the gesture, because the same press, drag and
// release draws a shape under one and a crop rectangle under the other. A drag is sent as a press,
// a midpoint, the end point and a release there. The huge-text test first finds a point inside the
// glyphs at an ordinary size and then scales that point up.
void drag(VantleDoc doc, float x0, float y0, float x1, float y1, uint32_t modifiers = 0) {
  vantle_doc_pointer_down(doc, x0, y0, modifiers);
  vantle_doc_pointer_dragged(doc, (x0 + x1) / 2, (y0 + y1) / 2, modifiers);
  vantle_doc_pointer_dragged(doc, x1, y1, modifiers);
  vantle_doc_pointer_up(doc, x1, y1, modifiers);
}

TEST(VantleGesture, DrawSelectMoveAndUndo) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  vantle_doc_set_tool(d, VantleToolRectangle);
  drag(d, 50, 50, 150, 120);
  nlohmann::json shape = scene_of(d)["shapes"][0];
  EXPECT_EQ(shape["kind"], "rect");
  EXPECT_EQ(shape["x"], 50.0);
  EXPECT_EQ(shape["w"], 100.0);
  EXPECT_EQ(shape["h"], 70.0);
  const uint64_t after_draw = vantle_doc_get_edit_revision(d);

  // Escape has to leave nothing selected, so that the selection checked further down can only come
  // from the click at (50, 80), a point on the rectangle's left edge.
  vantle_doc_set_tool(d, VantleToolNone);
  vantle_doc_handle_escape(d);
  EXPECT_FALSE(vantle_doc_has_selection(d));
  EXPECT_FALSE(vantle_doc_pointer_down(d, 300, 250, 0));  // empty canvas
  vantle_doc_pointer_up(d, 300, 250, 0);
  EXPECT_EQ(vantle_doc_select_at_point(d, 50, 80), shape["id"].get<uint64_t>());
  EXPECT_TRUE(vantle_doc_has_selection(d));

  // Press on the top edge between its handles and move by (30, 20); command turns snapping off.
  EXPECT_TRUE(vantle_doc_pointer_down(d, 75, 50, 4));
  // The move is the offset from press to release: 105 − 75 = 30 and 70 − 50 = 20, which takes the
  // corner from (50, 50) to (80, 70).
  vantle_doc_pointer_dragged(d, 85, 60, 4);
  EXPECT_TRUE(vantle_doc_is_dragging(d));
  vantle_doc_pointer_dragged(d, 105, 70, 4);
  vantle_doc_pointer_up(d, 105, 70, 4);
  EXPECT_FALSE(vantle_doc_is_dragging(d));
  shape = scene_of(d)["shapes"][0];
  EXPECT_EQ(shape["x"], 80.0);
  EXPECT_EQ(shape["y"], 70.0);
  EXPECT_GT(vantle_doc_get_edit_revision(d), after_draw);

  // The move is one step, the drawing another.
  EXPECT_TRUE(vantle_doc_undo(d));
  // The first undo puts x back to 50 and the second removes the shape. One redo then restores the
  // drawing alone.
  EXPECT_EQ(scene_of(d)["shapes"][0]["x"], 50.0);
  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_TRUE(scene_of(d)["shapes"].empty());
  EXPECT_TRUE(vantle_doc_redo(d));
  EXPECT_EQ(scene_of(d)["shapes"].size(), 1u);
}

TEST(VantleGesture, CommandsOnTheSelection) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  vantle_doc_set_tool(d, VantleToolRectangle);
  drag(d, 50, 50, 150, 120);
  vantle_doc_set_tool(d, VantleToolNone);
  vantle_doc_select_at_point(d, 50, 80);
  vantle_doc_duplicate_selection(d);
  nlohmann::json scene = scene_of(d);
  ASSERT_EQ(scene["shapes"].size(), 2u);
  // The copy is appended after the original and shifted: 50 + 10 = 60.
  EXPECT_EQ(scene["shapes"][1]["x"], 60.0);
  // x = 60 is the left edge of the copy, while the original's is at 50, so the returned id must be
  // the copy's.
  EXPECT_EQ(vantle_doc_select_at_point(d, 60, 90), scene["shapes"][1]["id"].get<uint64_t>());
  // Array order is stacking order. The copy is last, so nothing lies above it; sent to the back,
  // it moves to index 0, where the nudge gives 60 − 5 = 55.
  EXPECT_FALSE(vantle_doc_can_bring_forward(d));
  EXPECT_TRUE(vantle_doc_can_send_backward(d));
  vantle_doc_send_to_back(d);
  EXPECT_EQ(scene_of(d)["shapes"][0]["x"], 60.0);
  vantle_doc_nudge_selection(d, -5, 2);
  EXPECT_EQ(scene_of(d)["shapes"][0]["x"], 55.0);
  vantle_doc_delete_selection(d);
  EXPECT_EQ(scene_of(d)["shapes"].size(), 1u);
  EXPECT_FALSE(vantle_doc_has_selection(d));
}

TEST(VantleGesture, HoverCursors) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  EXPECT_EQ(vantle_doc_hover(d, 200, 200), VantleCursorArrow);
  EXPECT_EQ(vantle_doc_get_render_revision(d), 0u);
  vantle_doc_set_tool(d, VantleToolArrow);
  drag(d, 50, 50, 150, 50);
  vantle_doc_set_tool(d, VantleToolNone);
  // (150, 50) is the end point of the arrow just drawn.
  EXPECT_EQ(vantle_doc_hover(d, 150, 50), VantleCursorCrosshair);
}

std::string sunny_scene(float font_size) {
  // The id is fixed at 1, which the huge-text test expects back from its click; only the font size
  // varies.
  return R"({"format_version": 1, "shapes": [{"kind": "text", "id": 1, "color": "#FFFFFFFF", "stroke_width": 0,
      "x": 340, "y": 50, "text": "Sunny", "font_family": "", "font_size": )" +
         std::to_string(font_size) + "}]}";
}

// A point deep in the ink of the white 100 px "Sunny" at (340, 50): exported over black without outlines,
// the first pixel whose 5 × 5 square is all white.
std::optional<std::pair<float, float>> deep_ink_of_small_sunny() {
  Doc doc = make_doc(800, 300);
  EXPECT_TRUE(vantle_doc_load_scene_json(doc.get(), sunny_scene(100).c_str()));
  vantle_doc_set_text_outline_mode(doc.get(), 2);
  std::vector<uint8_t> black(size_t(800) * 300 * 4, 0);
  // Every fourth byte from index 3 is an alpha, so this makes the zeroed BGRA backdrop opaque
  // black.
  for (size_t i = 3; i < black.size(); i += 4) black[i] = 0xFF;
  const std::string path = temp_folder("deep_ink") + "/sunny.png";
  Completion done;
  vantle_export_to_file(doc.get(), black.data(), 800, 300, 800 * 4, path.c_str(), 1, 100, true, Completion::callback,
                        &done);
  int32_t width = 0, height = 0, stride = 0;
  uint8_t* pixels = vantle_image_decode_file(path.c_str(), &width, &height, &stride);
  // The result is read straight after the export call, so the callback must have run by then. A
  // failed step gives no point, and the caller's assertion stops the test.
  if (!done.ok || pixels == nullptr || width != 800 || height != 300) {
    vantle_free(pixels);
    return std::nullopt;
  }
  // Byte 2 is red in BGRA. With white text on black, one channel is enough to tell ink from
  // ground.
  const auto white = [&](int32_t x, int32_t y) { return pixels[size_t(y) * size_t(stride) + size_t(x) * 4 + 2] >= 250; };
  std::optional<std::pair<float, float>> found;
  // Starting at 2 and ending 2 short of the edge keeps the 5 × 5 window inside the picture.
  for (int32_t y = 2; y + 2 < height && !found; ++y) {
    for (int32_t x = 2; x + 2 < width && !found; ++x) {
      bool all = true;
      for (int32_t dy = -2; dy <= 2 && all; ++dy)
        for (int32_t dx = -2; dx <= 2 && all; ++dx) all = white(x + dx, y + dy);
      // Half a pixel is added to name the pixel's centre.
      if (all) found = std::make_pair(x + 0.5f, y + 0.5f);
    }
  }
  vantle_free(pixels);
  return found;
}

// Text thousands of pixels tall, from a resized box or a stored scene: the first hover and click over it
// answer from its ink at once, as at ordinary sizes.
TEST(VantleGesture, HugeTextIsHitOnItsInkAndMissedBesideIt) {
  const std::optional<std::pair<float, float>> small = deep_ink_of_small_sunny();
  ASSERT_TRUE(small);
  for (const float size : {3010.0f, 8000.0f}) {
    SCOPED_TRACE(size);
    Doc doc = make_doc(1440, 900);
    VantleDoc d = doc.get();
    ASSERT_TRUE(vantle_doc_load_scene_json(d, sunny_scene(size).c_str()));
    // Unhinted outlines scale with the size around the text's origin.
    const float k = size / 100;
    // At size 3010, k is 30.1, so ink 20 px right of the origin lands at 340 + 20 × 30.1 = 942.
    // The white square around the point grows by the same factor, which leaves room for rounding.
    const float ink_x = 340 + (small->first - 340) * k, ink_y = 50 + (small->second - 50) * k;
    // A quarter of the size left of the origin: at 3010 that is x = −412.5, y = 1856.
    const float margin_x = 340 - 0.25f * size, margin_y = 50 + 0.6f * size;
    const uint64_t start = vantle_doc_get_render_revision(d);
    vantle_doc_hover(d, ink_x, ink_y);
    EXPECT_GT(vantle_doc_get_render_revision(d), start) << "the text is hovered";
    const uint64_t hovered = vantle_doc_get_render_revision(d);
    vantle_doc_hover(d, margin_x, margin_y);
    EXPECT_GT(vantle_doc_get_render_revision(d), hovered) << "beside its ink, nothing is";
    EXPECT_EQ(vantle_doc_select_at_point(d, margin_x, margin_y), 0u);
    EXPECT_EQ(vantle_doc_select_at_point(d, ink_x, ink_y), 1u);
  }
}

TEST(VantleGesture, PastedTextBecomesASelectedTextBox) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  EXPECT_FALSE(vantle_doc_paste_text(d, "   ", 3, 100, 100, true));
  EXPECT_TRUE(vantle_doc_paste_text(d, "Hello", 5, 200, 150, true));
  char buf[4];
  // The return value is the full length, 5, whatever the buffer holds. One byte has room for the
  // terminator only, four bytes for three characters and the terminator.
  EXPECT_EQ(vantle_doc_get_selected_text(d, nullptr, 0), 5u);
  EXPECT_EQ(vantle_doc_get_selected_text(d, buf, 1), 5u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(vantle_doc_get_selected_text(d, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "Hel");
}

TEST(VantleGesture, CropModeDrawsAppliesAndUndoes) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  // The −1 values show that a getter returning false leaves the rectangle untouched.
  VantleRect rect{-1, -1, -1, -1};
  EXPECT_FALSE(vantle_doc_get_crop(d, &rect));
  EXPECT_EQ(rect.x, -1);
  vantle_doc_begin_crop(d);
  EXPECT_TRUE(vantle_doc_is_cropping(d));
  EXPECT_FALSE(vantle_doc_get_crop_selection(d, &rect));
  EXPECT_EQ(rect.x, -1);
  drag(d, 20.4f, 30.6f, 220, 180);
  ASSERT_TRUE(vantle_doc_get_crop_selection(d, &rect));
  // The crop snaps to whole pixels: 20.4 becomes 20 and 30.6 becomes 31, so the width is 220 − 20
  // = 200.
  EXPECT_EQ(rect.x, 20);
  EXPECT_EQ(rect.y, 31);
  EXPECT_TRUE(vantle_doc_apply_crop(d));
  EXPECT_FALSE(vantle_doc_is_cropping(d));
  ASSERT_TRUE(vantle_doc_get_crop(d, &rect));
  EXPECT_EQ(rect.w, 200);
  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_FALSE(vantle_doc_get_crop(d, nullptr));

  vantle_doc_begin_crop(d);
  vantle_doc_cancel_crop(d);
  EXPECT_FALSE(vantle_doc_is_cropping(d));
}

TEST(VantleGesture, CancelInteractionRevertsARunningDrag) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  vantle_doc_set_tool(d, VantleToolEllipse);
  vantle_doc_pointer_down(d, 10, 10, 0);
  vantle_doc_pointer_dragged(d, 100, 100, 0);
  // No release is sent: the cancel itself ends the drag, drops the half-drawn ellipse and keeps
  // the tool.
  vantle_doc_cancel_interaction(d);
  EXPECT_TRUE(scene_of(d)["shapes"].empty());
  EXPECT_EQ(vantle_doc_get_tool(d), VantleToolEllipse);
}

}  // namespace
}  // namespace vantle::bridge_test
