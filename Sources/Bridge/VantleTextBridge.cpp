// In-canvas text editing: the text-input calls of the canvas, forwarded to the open text edit. Without an
// open edit every call but vantle_text_begin_at_point does nothing (the render revision still moves).
#include <algorithm>
#include <cstring>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

namespace {

// Runs the edit on the open text edit, if any, after moving the render revision.
template <typename Work>
void edit_text(VantleDoc doc, Work&& work) {
  ++doc->render_revision;
  guarded([&] {
    if (TextEditState* edit = doc->editor.text_edit()) work(*edit);
  });
}

const char16_t* units_of(const uint16_t* utf16) { return reinterpret_cast<const char16_t*>(utf16); }

void write_rect(VantleRect* out, const Rect& rect) {
  out->x = rect.x;
  out->y = rect.y;
  out->w = rect.w;
  out->h = rect.h;
}

void clear_rect(VantleRect* out) {
  if (out) write_rect(out, Rect{});
}

}  // namespace

extern "C" bool vantle_text_is_editing(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return doc->editor.text_edit() != nullptr;
}

extern "C" bool vantle_text_begin_at_point(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  ++doc->render_revision;
  return guarded(false, [&] { return doc->editor.begin_text_edit_at(x, y); });
}

extern "C" bool vantle_text_contains_point(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  return edit && guarded(false, [&] { return edit->contains_point(x, y); });
}

extern "C" void vantle_text_insert(VantleDoc doc, const uint16_t* utf16, uint64_t length, uint64_t replace_location,
                                   uint64_t replace_length) {
  VANTLE_EXPECT(doc && utf16);
  edit_text(doc, [&](TextEditState& edit) {
    edit.insert_text(units_of(utf16), length, replace_location, replace_length);
  });
}

extern "C" void vantle_text_set_marked(VantleDoc doc, const uint16_t* utf16, uint64_t length,
                                       uint64_t selected_location, uint64_t selected_length,
                                       uint64_t replace_location, uint64_t replace_length) {
  VANTLE_EXPECT(doc && utf16);
  edit_text(doc, [&](TextEditState& edit) {
    edit.set_marked_text(units_of(utf16), length, selected_location, selected_length, replace_location,
                         replace_length);
  });
}

extern "C" void vantle_text_unmark(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [](TextEditState& edit) { edit.unmark_text(); });
}

extern "C" void vantle_text_move_caret(VantleDoc doc, uint8_t unit, bool extend) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [&](TextEditState& edit) { edit.move_caret(unit, extend); });
}

extern "C" void vantle_text_delete_backward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [](TextEditState& edit) { edit.delete_backward(); });
}

extern "C" void vantle_text_delete_forward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [](TextEditState& edit) { edit.delete_forward(); });
}

extern "C" void vantle_text_delete_word_backward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [](TextEditState& edit) { edit.delete_word_backward(); });
}

extern "C" void vantle_text_delete_word_forward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [](TextEditState& edit) { edit.delete_word_forward(); });
}

extern "C" void vantle_text_select_all(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [](TextEditState& edit) { edit.select_all(); });
}

extern "C" void vantle_text_select_word_at_point(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [&](TextEditState& edit) { edit.select_word_at(x, y); });
}

extern "C" void vantle_text_select_line_at_point(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  edit_text(doc, [&](TextEditState& edit) { edit.select_line_at(x, y); });
}

extern "C" void vantle_text_commit(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  ++doc->render_revision;
  guarded([&] {
    if (doc->editor.text_edit()) doc->editor.end_text_edit();
  });
}

extern "C" void vantle_text_cancel(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  ++doc->render_revision;
  guarded([&] {
    if (doc->editor.text_edit()) doc->editor.cancel_text_edit();
  });
}

// --- Queries -------------------------------------------------------------------------------------------

extern "C" void vantle_text_get_selected_range(VantleDoc doc, uint64_t* out_location, uint64_t* out_length) {
  if (out_location) *out_location = 0;
  if (out_length) *out_length = 0;
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  if (!edit) return;
  const TextSpan span = edit->selected_range();
  if (out_location) *out_location = span.location;
  if (out_length) *out_length = span.length;
}

extern "C" bool vantle_text_get_marked_range(VantleDoc doc, uint64_t* out_location, uint64_t* out_length) {
  if (out_location) *out_location = 0;
  if (out_length) *out_length = 0;
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  if (!edit || !edit->has_marked_text()) return false;
  const TextSpan span = edit->marked_range();
  if (out_location) *out_location = span.location;
  if (out_length) *out_length = span.length;
  return true;
}

extern "C" uint64_t vantle_text_get_length(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  return edit ? edit->text().size() : 0;
}

extern "C" uint64_t vantle_text_get_utf16(VantleDoc doc, uint64_t location, uint64_t count, uint16_t* out) {
  VANTLE_EXPECT(doc && out);
  const TextEditState* edit = doc->editor.text_edit();
  if (!edit) return 0;
  const std::u16string_view text = edit->text();
  if (location >= text.size()) return 0;
  const uint64_t copied = std::min<uint64_t>(count, text.size() - location);
  std::memcpy(out, text.data() + location, copied * sizeof(char16_t));
  return copied;
}

extern "C" void vantle_text_get_caret_rect(VantleDoc doc, VantleRect* out) {
  clear_rect(out);
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  if (!edit || !out) return;
  guarded([&] { write_rect(out, edit->caret_rect().rect); });
}

extern "C" void vantle_text_get_range_rect(VantleDoc doc, uint64_t location, uint64_t length, VantleRect* out) {
  clear_rect(out);
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  if (!edit || !out) return;
  guarded([&] { write_rect(out, edit->first_rect_for_range(location, length).rect); });
}

extern "C" uint64_t vantle_text_index_at_point(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  const TextEditState* edit = doc->editor.text_edit();
  if (!edit) return 0;
  return guarded<uint64_t>(0, [&] { return edit->index_at_point(x, y); });
}
