// Pointer gestures, hover, selection commands and crop mode: each call moves the render revision where the
// view may change and hands the input to the document's editor.
#include <algorithm>
#include <cstring>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

namespace {

// For editor calls without a result. The revision moves before the work runs, so a call that fails
// halfway, or turns out to change nothing, still counts as a change to the view. Pure queries call
// guarded directly and leave the revision alone.
template <typename Work>
void command(VantleDoc doc, Work&& work) {
  ++doc->render_revision;
  guarded(std::forward<Work>(work));
}

// Result is deduced from the failure value as well as used for the return, so that argument must
// already have the exact type the caller returns.
template <typename Result, typename Work>
Result command(VantleDoc doc, Result failure, Work&& work) {
  ++doc->render_revision;
  return guarded(failure, std::forward<Work>(work));
}

// Expects a non-null out; the crop getters test theirs before calling.
void write_rect(VantleRect* out, const Rect& rect) {
  out->x = rect.x;
  out->y = rect.y;
  out->w = rect.w;
  out->h = rect.h;
}

}  // namespace

// --- Pointer -------------------------------------------------------------------------------------------

extern "C" bool vantle_doc_pointer_down(VantleDoc doc, float x, float y, uint32_t modifiers) {
  VANTLE_EXPECT(doc);
  // The failure value is true here, while the other bool commands use false: a press that fails is
  // reported like one for which the editor returns true.
  return command(doc, true, [&] { return doc->editor.pointer_down(x, y, modifiers); });
}

extern "C" void vantle_doc_pointer_dragged(VantleDoc doc, float x, float y, uint32_t modifiers) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.pointer_dragged(x, y, modifiers); });
}

extern "C" void vantle_doc_pointer_up(VantleDoc doc, float x, float y, uint32_t modifiers) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.pointer_up(x, y, modifiers); });
}

extern "C" void vantle_doc_cancel_gesture(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.cancel_gesture(); });
}

extern "C" void vantle_doc_cancel_interaction(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.abort_interaction(); });
}

// Asks without moving the revision, so it may be polled during a drag without marking the view as
// changed.
extern "C" bool vantle_doc_is_dragging(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(false, [&] { return doc->editor.is_dragging(); });
}

// --- Selection commands --------------------------------------------------------------------------------

extern "C" bool vantle_doc_handle_escape(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  // The revision moves even when the editor returns false.
  return command(doc, false, [&] { return doc->editor.escape(); });
}

extern "C" void vantle_doc_delete_selection(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.delete_selection(); });
}

extern "C" void vantle_doc_duplicate_selection(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.duplicate_selection(); });
}

extern "C" void vantle_doc_nudge_selection(VantleDoc doc, float dx, float dy) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.nudge_selection(dx, dy); });
}

extern "C" bool vantle_doc_has_selection(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  // Id 0 stands for no selection.
  return doc->editor.selected_id() != 0;
}

extern "C" bool vantle_doc_paste_text(VantleDoc doc, const char* utf8, size_t length, float x, float y,
                                      bool keep_visible) {
  VANTLE_EXPECT(doc && utf8);
  // The editor takes keep_visible before x and y, unlike this function's own parameters. Bool and
  // float convert into each other silently, so a mixed-up order could still compile.
  return command(doc, false, [&] { return doc->editor.paste_text(utf8, length, keep_visible, x, y); });
}

// Returns the full length of the text in bytes, not the number copied, so a caller can ask with a
// null buf first and then come back with length + 1 bytes. With a 10-byte text and a capacity of
// 6, it copies 5 bytes and a NUL and returns 10.
extern "C" size_t vantle_doc_get_selected_text(VantleDoc doc, char* buf, size_t capacity) {
  VANTLE_EXPECT(doc);
  const Shape* shape = doc->history.current().find_shape(doc->editor.selected_id());
  const TextShape* text = shape ? shape->kind.as<TextShape>() : nullptr;
  // Without a selected text shape buf is not written at all, whereas an empty text also returns 0
  // but does store the NUL.
  if (!text) return 0;
  if (buf && capacity > 0) {
    const size_t count = std::min(capacity - 1, text->text.size());
    std::memcpy(buf, text->text.data(), count);
    buf[count] = '\0';
  }
  return text->text.size();
}

extern "C" uint64_t vantle_doc_select_at_point(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  // The typed zero makes Result a uint64_t; a plain 0 would deduce int and cut the shape id short.
  return command(doc, uint64_t{0}, [&] { return doc->editor.select_at(x, y); });
}

extern "C" void vantle_doc_bring_to_front(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.bring_to_front(); });
}

extern "C" void vantle_doc_bring_forward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.bring_forward(); });
}

extern "C" void vantle_doc_send_backward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.send_backward(); });
}

extern "C" void vantle_doc_send_to_back(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.send_to_back(); });
}

extern "C" bool vantle_doc_can_bring_forward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(false, [&] { return doc->editor.can_bring_forward(); });
}

extern "C" bool vantle_doc_can_send_backward(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(false, [&] { return doc->editor.can_send_backward(); });
}

// --- Hover ---------------------------------------------------------------------------------------------

extern "C" VantleCursor vantle_doc_hover(VantleDoc doc, float x, float y) {
  VANTLE_EXPECT(doc);
  // Both ids are read before the call because hover may change them.
  const uint64_t selected = doc->editor.selected_id();
  const uint64_t hovered = doc->editor.hovered_id();
  const VantleCursor cursor = guarded<VantleCursor>(VantleCursorArrow, [&] { return doc->editor.hover(x, y); });
  // Pointer motion that stays over the same shape leaves the revision as it was. The comparison
  // stands outside guarded, so a change made before a failure is still noticed.
  if (doc->editor.selected_id() != selected || doc->editor.hovered_id() != hovered) ++doc->render_revision;
  return cursor;
}

extern "C" void vantle_doc_clear_hover(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  // Tested before the clearing, which would wipe out the id being tested.
  if (doc->editor.hovered_id() != 0) ++doc->render_revision;
  doc->editor.clear_hover();
}

// --- Crop mode -----------------------------------------------------------------------------------------

extern "C" void vantle_doc_begin_crop(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] {
    // The live draw also gives the editor this size, but crop mode can begin before a frame has
    // done so; the size therefore has to be set before begin_crop.
    doc->editor.set_image_size(doc->image_width, doc->image_height);
    doc->editor.begin_crop();
  });
}

extern "C" bool vantle_doc_apply_crop(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return command(doc, false, [&] { return doc->editor.apply_crop(); });
}

extern "C" void vantle_doc_cancel_crop(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  command(doc, [&] { doc->editor.cancel_crop(); });
}

extern "C" bool vantle_doc_is_cropping(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return doc->editor.in_crop_mode();
}

// Reports the rectangle being dragged out in crop mode, which is not yet part of the document;
// vantle_doc_get_crop reads the crop stored in the current snapshot.
extern "C" bool vantle_doc_get_crop_selection(VantleDoc doc, VantleRect* out) {
  VANTLE_EXPECT(doc);
  const auto& crop = doc->editor.crop_state();
  // Crop mode can be on with no live rectangle yet; both cases return false and leave out
  // untouched.
  if (!crop || !crop->live) return false;
  if (out) write_rect(out, doc->editor.live_crop_rect());
  return true;
}

extern "C" bool vantle_doc_get_crop(VantleDoc doc, VantleRect* out) {
  VANTLE_EXPECT(doc);
  const Snapshot& snapshot = doc->history.current();
  if (!snapshot.has_crop) return false;
  // A null out is allowed, for a caller that only wants to know whether there is a crop.
  if (out) write_rect(out, snapshot.crop);
  return true;
}
