// Text editing over UTF-16: replacement and composition, deletion, caret movement over laid-out
// lines, selection by point, and the geometry the input method and the caret overlay ask for.
#include "annotation/document/text_edit_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "annotation/text/text_boundaries.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {

namespace {

// A caller may pass a huge length to mean "to the end"; a plain sum would wrap round to a small
// offset.
size_t saturating_add(size_t a, size_t b) {
  return b > std::numeric_limits<size_t>::max() - a ? std::numeric_limits<size_t>::max() : a + b;
}

// Hit testing and the caret rectangle both use this height, so a click and the drawn caret agree
// on where a line is.
float line_height_of(const TextLayout& layout) {
  return layout.metrics.ascent + layout.metrics.descent;
}

// The laid-out line under a local y; above the first line is the first, below the last the last.
size_t row_at(const TextLayout& layout, float local_y) {
  const float row = std::floor(local_y / std::max(line_height_of(layout), 1.0f));
  const size_t last = layout.lines.size() - 1;
  // Written as a negation so that NaN also lands on the first line, and no negative value reaches
  // the unsigned cast.
  if (!(row > 0)) {
    return 0;
  }
  // Compared as floats before the cast, because converting a float too large for size_t is
  // undefined.
  return row >= static_cast<float>(last) ? last : static_cast<size_t>(row);
}

}  // namespace

TextEditState::TextEditState(History& history, uint64_t shape_id, TextMeasureFn measure,
                             void* context)
    : history_(history), shape_id_(shape_id), measure_(measure), measure_context_(context) {
  // If the shape is missing or is not text, the working copy stays empty and the offsets are 0.
  if (const Shape* shape = text_shape()) {
    text_ = utf8_to_utf16(shape->kind.as<TextShape>()->text);
  }
  caret_ = anchor_ = text_.size();
}

const Shape* TextEditState::text_shape() const {
  // Looked up afresh on each call rather than kept as a pointer, since the current snapshot and
  // its shapes can change during the edit.
  const Shape* shape = history_.current().find_shape(shape_id_);
  return shape && shape->kind.is<TextShape>() ? shape : nullptr;
}

Point TextEditState::origin() const {
  const Shape* shape = text_shape();
  if (!shape) {
    return {};
  }
  const TextShape& text = *shape->kind.as<TextShape>();
  return {text.x, text.y};
}

TextLayout TextEditState::layout() const {
  const Shape* shape = text_shape();
  if (!shape) {
    // Callers index the lines without checking for none, so they need a layout with at least one
    // line even when the shape is gone.
    return layout_text(text_.data(), text_.size(), nullptr, nullptr, nullptr, 14, 0, 15, 0);
  }
  const TextShape& text = *shape->kind.as<TextShape>();
  // The working copy is laid out, not the shape's stored text, because the two can differ after
  // replace_range. An empty font family is passed as null.
  return layout_text(text_.data(), text_.size(),
                     text.font_family.empty() ? nullptr : text.font_family.c_str(), measure_,
                     measure_context_, text.font_size, text.box_w, text.sized ? 0.0f : 15.0f,
                     static_cast<uint8_t>(text.align));
}

size_t TextEditState::clamp_offset(size_t offset) const {
  // Cutting to the size comes first so that the reads below stay in range. For the units a, high,
  // low, b, offset 2 becomes 1 and offset 9 becomes 4, the valid place after the last unit.
  offset = std::min(offset, text_.size());
  if (offset > 0 && offset < text_.size() && is_low_surrogate(text_[offset]) &&
      is_high_surrogate(text_[offset - 1])) {
    --offset;
  }
  return offset;
}

void TextEditState::set_selection(size_t anchor, size_t caret) {
  // Clamping uses the present text, so edits must change text_ before they set the selection.
  anchor_ = clamp_offset(anchor);
  caret_ = clamp_offset(caret);
}

void TextEditState::store_text() {
  Snapshot& snapshot = history_.mutable_current();
  if (Shape* shape = snapshot.find_shape(shape_id_)) {
    if (auto* text = shape->kind.as<TextShape>()) {
      text->text = utf16_to_utf8(text_);
    }
  }
  // The count moves even when the shape is gone, as the working copy has changed all the same.
  ++change_count_;
}

// Neither end of the span may split a surrogate pair: a lone half would be saved as U+FFFD,
// destroying the character it belonged to.
size_t TextEditState::replace_span(size_t start, size_t length, const char16_t* units,
                                   size_t count) {
  start = clamp_offset(start);
  // The length is cut to what remains before it is added, so the sum cannot overflow. In a, high,
  // low, b, start 0 with length 2 ends at 2, moves back to 1 and replaces only the a.
  const size_t end = clamp_offset(start + std::min(text_.size() - start, length));
  text_.replace(start, end - start, units, count);
  return start;
}

TextSpan TextEditState::replacement_span(size_t location, size_t length) const {
  if (location != kDefaultLocation) {
    return {location, length};
  }
  // At the default location the given length is ignored. A composition takes precedence over the
  // selection, so newly arriving input replaces the text being composed.
  return has_marked_text() ? marked_range() : selected_range();
}

void TextEditState::replace_range(size_t location, size_t length, const char16_t* units,
                                  size_t count) {
  const size_t start = replace_span(location, length, units, count);
  // Counted from the start actually used, which clamping may have moved from the requested
  // location.
  set_selection(start + count, start + count);
}

void TextEditState::insert_text(const char16_t* units, size_t count, size_t location,
                                size_t length) {
  // The span has to be read before the mark is cleared below; otherwise committed text would go to
  // the selection instead of replacing the composition.
  const TextSpan span = replacement_span(location, length);
  const size_t start = replace_span(span.location, span.length, units, count);
  set_selection(start + count, start + count);
  marked_location_ = kDefaultLocation;
  marked_length_ = 0;
  store_text();
}

void TextEditState::set_marked_text(const char16_t* units, size_t count, size_t selected_location,
                                    size_t selected_length, size_t location, size_t length) {
  // At the default location each update replaces the previous composition, so its text does not
  // pile up.
  const TextSpan span = replacement_span(location, length);
  const size_t start = replace_span(span.location, span.length, units, count);
  set_selection(start + count, start + count);
  // With 4 units placed at 10, a composition selection of location 1 and length 2 puts the anchor
  // at 11 and the caret at 13. Values past the composition stop at its end, 14.
  if (count > 0) {
    marked_location_ = start;
    marked_length_ = count;
    // The composition's own selection shows inside it.
    set_selection(start + std::min(count, selected_location),
                  start + std::min(count, saturating_add(selected_location, selected_length)));
  } else {
    // At the default location the empty replacement above has already deleted the old composition,
    // so only the mark is left to clear.
    marked_location_ = kDefaultLocation;
    marked_length_ = 0;
  }
  store_text();
}

void TextEditState::unmark_text() {
  if (!has_marked_text()) {
    return;
  }
  // The composed text stays as ordinary text. set_marked_text has already stored it in the shape,
  // so nothing is written back here.
  marked_location_ = kDefaultLocation;
  marked_length_ = 0;
  ++change_count_;
}

void TextEditState::delete_toward(size_t target) {
  size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
  // A selection is deleted as it stands and the target ignored; only a bare caret reaches for the
  // target, which may lie on either side of it.
  if (start == end) {
    target = std::min(target, text_.size());
    start = std::min(caret_, target);
    end = std::max(caret_, target);
    // Deleting backward at the start or forward at the end finds nothing, and leaves the shape,
    // the mark and the change count alone.
    if (start == end) {
      return;
    }
  }
  text_.erase(start, end - start);
  set_selection(start, start);
  // The erased span may overlap the marked range or shift it, so a deletion ends the composition.
  marked_location_ = kDefaultLocation;
  marked_length_ = 0;
  store_text();
}

void TextEditState::delete_backward() {
  // The target is worked out from the caret even when there is a selection; delete_toward then
  // disregards it.
  delete_toward(prev_code_point(text_.data(), text_.size(), caret_));
}

void TextEditState::delete_forward() {
  delete_toward(next_code_point(text_.data(), text_.size(), caret_));
}

void TextEditState::delete_word_backward() {
  delete_toward(prev_word_start(text_.data(), text_.size(), caret_));
}

void TextEditState::delete_word_forward() {
  delete_toward(next_word_end(text_.data(), text_.size(), caret_));
}

size_t TextEditState::nearest_offset_in_line(const TextLayout& layout, size_t line_index,
                                             float local_x) const {
  const TextLine& line = layout.lines[line_index];
  size_t best = line.start;
  // Entry i of line.x is the caret position before unit line.start + i, with the line's end as the
  // last entry; the first entry must exist.
  float best_distance = std::abs(local_x - line.x[0]);
  for (size_t i = 1; i < line.x.size(); ++i) {
    const size_t offset = line.start + i;
    // Offsets inside a surrogate pair are passed over, so a click cannot put the caret between its
    // halves.
    if (offset > text_.size() || clamp_offset(offset) != offset) {
      continue;
    }
    const float distance = std::abs(local_x - line.x[i]);
    // A tie keeps the earlier offset: with positions 0, 10 and 20, an x of 15 picks the second and
    // 16 the third.
    if (distance < best_distance) {
      best = offset;
      best_distance = distance;
    }
  }
  return best;
}

// Up and down start from the caret's present x each time; no goal column is kept.
size_t TextEditState::vertical_target(bool up) const {
  const TextLayout layout = this->layout();
  const size_t line = layout.line_at(caret_);
  // Up on the first line goes to its start, and down on the last line goes to its end, so both
  // keys still move the caret at the edges.
  if (up) {
    return line == 0 ? layout.lines.front().start
                     : nearest_offset_in_line(layout, line - 1, layout.x_at(caret_));
  }
  return line + 1 >= layout.lines.size()
             ? layout.lines.back().end
             : nearest_offset_in_line(layout, line + 1, layout.x_at(caret_));
}

size_t TextEditState::move_target(uint8_t movement, bool extend) const {
  const char16_t* units = text_.data();
  const size_t count = text_.size();
  // With a selection, plain left and right go to its near edge without stepping further. The other
  // movements start from the caret or go to a fixed place, whether or not text is selected.
  const bool collapse = caret_ != anchor_ && !extend;
  switch (static_cast<CaretMove>(movement)) {
    case CaretMove::kLeft:
      return collapse ? std::min(caret_, anchor_) : prev_code_point(units, count, caret_);
    case CaretMove::kRight:
      return collapse ? std::max(caret_, anchor_) : next_code_point(units, count, caret_);
    case CaretMove::kLineStart: {
      const TextLayout layout = this->layout();
      return layout.lines[layout.line_at(caret_)].start;
    }
    case CaretMove::kLineEnd: {
      const TextLayout layout = this->layout();
      return layout.lines[layout.line_at(caret_)].end;
    }
    case CaretMove::kUp:
      return vertical_target(true);
    case CaretMove::kDown:
      return vertical_target(false);
    case CaretMove::kTextStart:
      return 0;
    case CaretMove::kTextEnd:
      return count;
    case CaretMove::kWordLeft:
      return prev_word_start(units, count, caret_);
    case CaretMove::kWordRight:
      return next_word_end(units, count, caret_);
  }
  // Reached for a number outside the enum, which the cast above lets through.
  return caret_;
}

void TextEditState::move_caret(uint8_t movement, bool extend) {
  caret_ = clamp_offset(move_target(movement, extend));
  // Extending leaves the anchor in place, so the selection grows, shrinks or flips around it.
  if (!extend) {
    anchor_ = caret_;
  }
  ++change_count_;
}

void TextEditState::select_all() {
  set_selection(0, text_.size());
  ++change_count_;
}

void TextEditState::select_word_at(float x, float y) {
  // Coordinates that are not finite leave the selection and the change count untouched.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return;
  }
  const TextRange word = word_range_at(text_.data(), text_.size(), index_at_point(x, y));
  set_selection(word.start, word.end);
  ++change_count_;
}

void TextEditState::select_line_at(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return;
  }
  // line_range_at sees the text but no layout, so wrapping plays no part in the range it finds.
  const TextRange line = line_range_at(text_.data(), text_.size(), index_at_point(x, y));
  set_selection(line.start, line.end);
  ++change_count_;
}

void TextEditState::set_caret_at_point(bool extend, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return;
  }
  caret_ = index_at_point(x, y);
  if (!extend) {
    anchor_ = caret_;
  }
  ++change_count_;
}

void TextEditState::extend_to_point(float x, float y) {
  set_caret_at_point(true, x, y);
}

size_t TextEditState::index_at_point(float x, float y) const {
  const TextLayout layout = this->layout();
  const Point from = origin();
  // The layout starts at its own origin, so the shape's position is subtracted first. Points above
  // or below the text use the first or last line.
  return nearest_offset_in_line(layout, row_at(layout, y - from.y), x - from.x);
}

TextSpan TextEditState::selected_range() const {
  // Ordered from low to high, so which end holds the caret is lost; caret() and anchor() tell.
  return {std::min(caret_, anchor_), std::max(caret_, anchor_) - std::min(caret_, anchor_)};
}

TextSpan TextEditState::marked_range() const {
  return has_marked_text() ? TextSpan{marked_location_, marked_length_} : TextSpan{};
}

RangeRect TextEditState::caret_rect() const { return first_rect_for_range(caret_, 0); }

RangeRect TextEditState::first_rect_for_range(size_t location, size_t length) const {
  const TextLayout layout = this->layout();
  location = clamp_offset(location);
  const size_t line = layout.line_at(location);
  // The range stops at the end of the line it starts on: location 5 with length 10 on a line
  // ending at 8 measures 5 to 8.
  const size_t end =
      std::min(layout.lines[line].end, std::min(text_.size(), saturating_add(location, length)));
  const float line_height = line_height_of(layout);
  const Point from = origin();
  const float left = layout.x_at(location);
  // A width of at least 1 keeps the rectangle visible for an empty range, which is how caret_rect
  // asks for it.
  return {{from.x + left, from.y + static_cast<float>(line) * line_height,
           std::max(layout.x_at(end) - left, 1.0f), line_height},
          line_height};
}

bool TextEditState::contains_point(float x, float y) const {
  const Shape* shape = text_shape();
  if (!shape) {
    return false;
  }
  const TextShape& text = *shape->kind.as<TextShape>();
  const TextLayout layout = this->layout();
  // A set box width counts even where the text is narrower; without one the laid-out content
  // decides.
  const float width = text.box_w > 0 ? text.box_w : layout.content_width();
  const float height = line_height_of(layout) * static_cast<float>(layout.lines.size());
  // The minimum width of 20 keeps an empty text clickable: at x 100 with no content, 92 to 128
  // still hits.
  return x >= text.x - 8 && x <= text.x + std::max(width, 20.0f) + 8 && y >= text.y - 8 &&
         y <= text.y + height + 8;
}

}  // namespace vantle::annotation
