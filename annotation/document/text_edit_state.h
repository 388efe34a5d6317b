// The open in-canvas edit of one text shape: a UTF-16 working copy of its text, the selection,
// and the range an input method is still composing. Every change is written back into the shape
// at once, inside the history edit the editor opened, so the whole edit is one undo step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "annotation/document/geometry.h"
#include "annotation/document/history.h"
#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

// Caret movements of move_caret.
enum class CaretMove : uint8_t {
  kLeft = 0,
  kRight = 1,
  kLineStart = 2,
  kLineEnd = 3,
  kUp = 4,
  kDown = 5,
  kTextStart = 6,
  kTextEnd = 7,
  kWordLeft = 8,
  kWordRight = 9,
};

// A location and length in UTF-16 units.
struct TextSpan {
  size_t location = 0;
  size_t length = 0;

  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The rectangle of a range's first line, and that line's height.
struct RangeRect {
  Rect rect;
  float line_height = 0;
};

class TextEditState {
 public:
  // The location that asks for the default range: the marked text, else the selection.
  static constexpr size_t kDefaultLocation = static_cast<size_t>(-1);

  // Starts with the shape's text, the caret at its end and nothing marked.
  TextEditState(History& history, uint64_t shape_id, TextMeasureFn measure, void* context);

  uint64_t shape_id() const { return shape_id_; }
  std::u16string_view text() const { return text_; }
  size_t caret() const { return caret_; }
  size_t anchor() const { return anchor_; }
  // Moves with every change, caret move and selection, so the view can restart the blink.
  uint64_t change_count() const { return change_count_; }
  // Counts a change made to the shape from outside (a style change while editing).
  void note_change() { ++change_count_; }

  // The working text laid out with the shape's font, size, width and alignment.
  TextLayout layout() const;

  void insert_text(const char16_t* units, size_t count, size_t location = kDefaultLocation,
                   size_t length = 0);
  // Composing text; selected_* is the composition's own selection, relative to its start.
  // Empty text cancels the composition.
  void set_marked_text(const char16_t* units, size_t count, size_t selected_location,
                       size_t selected_length, size_t location = kDefaultLocation,
                       size_t length = 0);
  void unmark_text();

  void delete_backward();
  void delete_forward();
  void delete_word_backward();
  void delete_word_forward();

  // Unknown movement values collapse the selection at the caret (unless extending).
  void move_caret(uint8_t movement, bool extend);
  void select_all();
  void select_word_at(float x, float y);
  void select_line_at(float x, float y);
  void set_caret_at_point(bool extend, float x, float y);
  void extend_to_point(float x, float y);

  // The caret offset nearest the point, on the laid-out line under it.
  size_t index_at_point(float x, float y) const;
  TextSpan selected_range() const;
  // The marked range, location 0 when nothing is marked.
  TextSpan marked_range() const;
  bool has_marked_text() const { return marked_location_ != kDefaultLocation; }
  RangeRect caret_rect() const;
  RangeRect first_rect_for_range(size_t location, size_t length) const;
  // Whether the point lies on the edited box, grown by 8 on every side.
  bool contains_point(float x, float y) const;
  // The edited shape in the current snapshot, or null when it is gone or no longer text.
  const Shape* text_shape() const;

  // Replaces units without unmarking, writing back or counting; the caret lands after them.
  void replace_range(size_t location, size_t length, const char16_t* units, size_t count);

  // An offset clamped to the text and moved off the middle of a surrogate pair.
  size_t clamp_offset(size_t offset) const;

 private:
  // Replaces [start, start + length) (both ends clamped, the length cut at the end of the
  // text) and returns the start used.
  size_t replace_span(size_t start, size_t length, const char16_t* units, size_t count);
  TextSpan replacement_span(size_t location, size_t length) const;
  void delete_toward(size_t target);
  size_t move_target(uint8_t movement, bool extend) const;
  size_t vertical_target(bool up) const;
  size_t nearest_offset_in_line(const TextLayout& layout, size_t line, float local_x) const;
  Point origin() const;
  void set_selection(size_t anchor, size_t caret);
  void store_text();

  History& history_;
  uint64_t shape_id_;
  TextMeasureFn measure_;
  void* measure_context_;
  std::u16string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t marked_location_ = kDefaultLocation;
  size_t marked_length_ = 0;
  uint64_t change_count_ = 0;
};

}  // namespace vantle::annotation
