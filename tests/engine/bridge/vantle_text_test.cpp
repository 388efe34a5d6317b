// In-canvas text editing through the text functions, marked text of an input method included.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

constexpr uint64_t kDefaultRange = UINT64_MAX;

std::u16string edited_text(VantleDoc doc) {
  const uint64_t length = vantle_text_get_length(doc);
  std::u16string text(length, u'\0');
  uint16_t* out = reinterpret_cast<uint16_t*>(text.data());
  EXPECT_EQ(vantle_text_get_utf16(doc, 0, length, out), length);
  return text;
}

void insert(VantleDoc doc, const std::u16string& text) {
  const std::vector<uint16_t> units = utf16(text);
  vantle_text_insert(doc, units.data(), units.size(), kDefaultRange, 0);
}

// Clicks with the text tool, which opens an edit on a new box.
void open_new_box(VantleDoc doc) {
  vantle_doc_set_tool(doc, VantleToolText);
  vantle_doc_pointer_down(doc, 60, 60, 0);
  vantle_doc_pointer_up(doc, 60, 60, 0);
}

TEST(VantleText, TypingWithMarkedTextIsOneUndoStep) {
  Doc doc = make_doc(800, 600);
  VantleDoc d = doc.get();
  open_new_box(d);
  ASSERT_TRUE(vantle_text_is_editing(d));
  insert(d, u"Hi ");

  const std::vector<uint16_t> composing = utf16(u"ka");
  vantle_text_set_marked(d, composing.data(), composing.size(), 2, 0, kDefaultRange, 0);
  uint64_t location = 9, length = 9;
  EXPECT_TRUE(vantle_text_get_marked_range(d, &location, &length));
  EXPECT_EQ(location, 3u);
  EXPECT_EQ(length, 2u);
  vantle_text_get_selected_range(d, &location, &length);
  EXPECT_EQ(location, 5u);
  EXPECT_EQ(length, 0u);

  // The committed text replaces the composition.
  insert(d, u"\u304B");
  EXPECT_FALSE(vantle_text_get_marked_range(d, &location, &length));
  EXPECT_EQ(edited_text(d), u"Hi \u304B");

  vantle_text_set_marked(d, composing.data(), composing.size(), 2, 0, kDefaultRange, 0);
  vantle_text_unmark(d);
  EXPECT_EQ(edited_text(d), u"Hi \u304Bka");

  vantle_text_delete_backward(d);
  vantle_text_move_caret(d, 6, false);
  vantle_text_move_caret(d, 9, true);
  vantle_text_get_selected_range(d, &location, &length);
  EXPECT_EQ(location, 0u);
  EXPECT_GT(length, 0u);

  VantleRect caret{};
  vantle_text_get_caret_rect(d, &caret);
  EXPECT_GT(caret.h, 0);
  vantle_text_commit(d);
  EXPECT_FALSE(vantle_text_is_editing(d));
  const nlohmann::json scene = scene_of(d);
  ASSERT_EQ(scene["shapes"].size(), 1u);
  EXPECT_EQ(scene["shapes"][0]["text"], "Hi \xE3\x81\x8Bk");

  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_TRUE(scene_of(d)["shapes"].empty());
}

TEST(VantleText, Utf16CopyIsBoundedByTheText) {
  Doc doc = make_doc(800, 600);
  VantleDoc d = doc.get();
  open_new_box(d);
  insert(d, u"abcdef");
  uint16_t out[16] = {};
  EXPECT_EQ(vantle_text_get_utf16(d, 6, 4, out), 0u);
  EXPECT_EQ(vantle_text_get_utf16(d, 4, 10, out), 2u);
  EXPECT_EQ(out[0], u'e');
  EXPECT_EQ(out[1], u'f');
  std::fill(std::begin(out), std::end(out), 0xFFFF);
  EXPECT_EQ(vantle_text_get_utf16(d, 1, 2, out), 2u);
  EXPECT_EQ(out[0], u'b');
  EXPECT_EQ(out[1], u'c');
  EXPECT_EQ(out[2], 0xFFFF);  // nothing written past the count
}

TEST(VantleText, WithoutAnEditCallsDoNothingAndQueriesGiveZeros) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  insert(d, u"x");
  EXPECT_EQ(vantle_doc_get_render_revision(d), 1u);
  EXPECT_TRUE(scene_of(d)["shapes"].empty());
  uint64_t location = 7, length = 7;
  vantle_text_get_selected_range(d, &location, &length);
  EXPECT_EQ(location, 0u);
  EXPECT_EQ(length, 0u);
  VantleRect rect{1, 1, 1, 1};
  vantle_text_get_range_rect(d, 0, 1, &rect);
  EXPECT_EQ(rect.x, 0);
  EXPECT_EQ(rect.h, 0);
  EXPECT_EQ(vantle_text_get_length(d), 0u);
  EXPECT_FALSE(vantle_text_contains_point(d, 1, 1));
  EXPECT_EQ(vantle_text_time_to_next_blink(d, 3), -1);
}

TEST(VantleText, BeginAtPointReopensABoxAndCancelRevertsTheEdit) {
  Doc doc = make_doc(800, 600);
  VantleDoc d = doc.get();
  open_new_box(d);
  insert(d, u"Note");
  vantle_text_commit(d);
  vantle_doc_set_tool(d, VantleToolNone);
  EXPECT_FALSE(vantle_text_begin_at_point(d, 700, 500));
  ASSERT_TRUE(vantle_text_begin_at_point(d, 70, 80));
  EXPECT_TRUE(vantle_text_contains_point(d, 70, 80));
  vantle_text_select_all(d);
  insert(d, u"Other");
  EXPECT_EQ(edited_text(d), u"Other");
  vantle_text_cancel(d);
  EXPECT_EQ(scene_of(d)["shapes"][0]["text"], "Note");
}

}  // namespace
}  // namespace vantle::bridge_test
