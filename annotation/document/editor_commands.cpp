// The editor's keyboard and menu commands: Escape and abort, delete, duplicate, nudge, pasting
// text as a new box, the z-order commands, undo and redo. Each change is one undo step.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "annotation/document/editor.h"
#include "annotation/document/shape_geometry.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {

namespace {

constexpr float kDuplicateOffset = 10;

bool is_blank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) {
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ';
  });
}

// Touching counts as overlapping; a rectangle of negative size spans the area between its edges.
bool overlaps(const Rect& a, const Rect& b) {
  const auto lo = [](float origin, float extent) { return std::min(origin, origin + extent); };
  const auto hi = [](float origin, float extent) { return std::max(origin, origin + extent); };
  return lo(a.x, a.w) <= hi(b.x, b.w) && lo(b.x, b.w) <= hi(a.x, a.w) &&
         lo(a.y, a.h) <= hi(b.y, b.h) && lo(b.y, b.h) <= hi(a.y, a.h);
}

// One z-order step; a move that changes nothing leaves no step behind.
bool reorder(History& history, const std::function<bool(Snapshot&)>& move) {
  history.begin_edit();
  const bool moved = move(history.mutable_current());
  history.commit();
  return moved;
}

// Where a pasted box's frame pokes out of the canvas, the shift that pulls it back in: away
// from the far edge, but never past the near one.
float pull_inside(float frame_near, float frame_far, float canvas_near, float canvas_far) {
  return std::max(std::min(canvas_far - frame_far, 0.0f), canvas_near - frame_near);
}

}  // namespace

bool Editor::commands_allowed() const {
  return !text_edit_ && !crop_state_ && !(gesture_ && gesture_->holds_history_edit());
}

// ---- Escape and abort ----

bool Editor::escape() {
  if (text_edit_) {
    end_text_edit();
  } else if (crop_state_) {
    cancel_crop();
  } else if (gesture_) {
    angle_label_.reset();
    guides_.clear();
    drop_gesture();
  } else if (selected_id_ != 0) {
    selected_id_ = 0;
  } else {
    return false;
  }
  return true;
}

void Editor::abort_interaction() {
  if (crop_state_) {
    cancel_crop();
  } else if (gesture_) {
    angle_label_.reset();
    guides_.clear();
    if (text_edit_) {
      cancel_text_edit();
    } else {
      drop_gesture();
    }
  } else if (text_edit_) {
    cancel_text_edit();
  } else {
    selected_id_ = 0;
  }
}

// ---- Delete, duplicate, nudge ----

void Editor::delete_selection() {
  if (!commands_allowed()) {
    return;
  }
  forget_stale_ids();
  if (selected_id_ == 0) {
    return;
  }
  history_.mutable_current().remove_shape(selected_id_);
  selected_id_ = 0;
  hovered_id_ = 0;
}

void Editor::duplicate_selection() {
  if (!commands_allowed()) {
    return;
  }
  forget_stale_ids();
  const Shape* selected = find(selected_id_);
  if (!selected) {
    return;
  }
  const Shape source = *selected;
  Snapshot& snapshot = history_.mutable_current();
  const uint64_t id = snapshot.add_shape(source.kind, source.color, source.stroke_width);
  Shape& copy = *snapshot.find_shape(id);
  copy.shadow = source.shadow;
  copy.kind.translate(kDuplicateOffset, kDuplicateOffset);
  if (BlurShape* blur = copy.kind.as<BlurShape>()) {
    // Two regions with one seed would show the same made-up content side by side.
    blur->seed = next_redaction_seed();
  }
  selected_id_ = id;
}

void Editor::nudge_selection(float dx, float dy) {
  // A distance that is not a number would wreck the shape's geometry for good.
  if (!commands_allowed() || !std::isfinite(dx) || !std::isfinite(dy)) {
    return;
  }
  forget_stale_ids();
  if (selected_id_ == 0) {
    return;
  }
  history_.mutable_current().find_shape(selected_id_)->kind.translate(dx, dy);
}

// ---- Paste ----

bool Editor::paste_text(const char* utf8, size_t length, bool centre, float x, float y) {
  if (text_edit_ || gesture_ || crop_state_ || !measure_ || (!utf8 && length > 0) ||
      !std::isfinite(x) || !std::isfinite(y)) {
    return false;
  }
  const std::u16string units = utf8_to_utf16(utf8 ? utf8 : "", utf8 ? length : 0);
  if (is_blank(units)) {
    return false;
  }
  const Snapshot& snapshot = history_.current();
  if (!snapshot.has_crop && (image_width_ <= 0 || image_height_ <= 0)) {
    return false;
  }
  const Rect canvas = snapshot.has_crop ? snapshot.crop : Rect{0, 0, image_width_, image_height_};

  const Shape* selected = find(selected_id_);
  const TextShape* source_text = selected ? selected->kind.as<TextShape>() : nullptr;
  TextShape text;
  // Stored text is always valid UTF-8: the clipboard's bytes are not trusted to be.
  text.text = utf16_to_utf8(units);
  text.font_family =
      utf16_to_utf8(utf8_to_utf16(source_text ? source_text->font_family : style_.font_family));
  text.font_size = source_text ? source_text->font_size : style_.font_size;
  text.align = source_text ? source_text->align : style_.text_align;
  const RgbaColor color = source_text ? selected->color : style_.text_color;
  const float stroke_width = source_text ? selected->stroke_width : style_.stroke_width;

  const float natural_width = text_box(text, measure_, measure_context_).w;
  text.box_w = std::min(std::ceil(natural_width), 0.8f * canvas.w);
  const Rect box = text_box(text, measure_, measure_context_);
  if (centre) {
    text.x = x - box.w / 2;
    text.y = y - box.h / 2;
    text.x += pull_inside(text.x - 12, text.x + box.w + 12, canvas.x, canvas.right());
    text.y += pull_inside(text.y - 6, text.y + box.h + 12, canvas.y, canvas.bottom());
  } else {
    const TextMetrics metrics = layout_text_shape(text, measure_, measure_context_).metrics;
    text.x = x;
    text.y = y - (metrics.ascent + metrics.descent) / 2;
  }
  selected_id_ = history_.mutable_current().add_shape(std::move(text), color, stroke_width);
  return true;
}

// ---- Z-order ----

uint64_t Editor::shape_above_overlapping() const {
  const auto& shapes = history_.current().shapes;
  const auto self = std::find_if(shapes.begin(), shapes.end(),
                                 [this](const Shape& shape) { return shape.id == selected_id_; });
  if (selected_id_ == 0 || self == shapes.end()) {
    return 0;
  }
  const Rect bounds = self->outer_bounds(measure_, measure_context_);
  for (auto it = self + 1; it != shapes.end(); ++it) {
    if (it->layer() == self->layer() &&
        overlaps(bounds, it->outer_bounds(measure_, measure_context_))) {
      return it->id;
    }
  }
  return 0;
}

uint64_t Editor::shape_below_overlapping() const {
  const auto& shapes = history_.current().shapes;
  const auto self = std::find_if(shapes.rbegin(), shapes.rend(),
                                 [this](const Shape& shape) { return shape.id == selected_id_; });
  if (selected_id_ == 0 || self == shapes.rend()) {
    return 0;
  }
  const Rect bounds = self->outer_bounds(measure_, measure_context_);
  for (auto it = self + 1; it != shapes.rend(); ++it) {
    if (it->layer() == self->layer() &&
        overlaps(bounds, it->outer_bounds(measure_, measure_context_))) {
      return it->id;
    }
  }
  return 0;
}

bool Editor::bring_to_front() {
  if (!commands_allowed() || shape_above_overlapping() == 0) {
    return false;
  }
  const uint64_t id = selected_id_;
  return reorder(history_, [id](Snapshot& snapshot) { return snapshot.move_to_front(id); });
}

bool Editor::bring_forward() {
  const uint64_t above = commands_allowed() ? shape_above_overlapping() : 0;
  if (above == 0) {
    return false;
  }
  const uint64_t id = selected_id_;
  return reorder(history_,
                 [id, above](Snapshot& snapshot) { return snapshot.move_above(id, above); });
}

bool Editor::send_backward() {
  const uint64_t below = commands_allowed() ? shape_below_overlapping() : 0;
  if (below == 0) {
    return false;
  }
  const uint64_t id = selected_id_;
  return reorder(history_,
                 [id, below](Snapshot& snapshot) { return snapshot.move_below(id, below); });
}

bool Editor::send_to_back() {
  if (!commands_allowed() || shape_below_overlapping() == 0) {
    return false;
  }
  const uint64_t id = selected_id_;
  return reorder(history_, [id](Snapshot& snapshot) { return snapshot.move_to_back(id); });
}

bool Editor::can_bring_forward() const { return shape_above_overlapping() != 0; }

bool Editor::can_send_backward() const { return shape_below_overlapping() != 0; }

// ---- Undo and redo ----

bool Editor::undo() {
  cancel_crop();
  // A box the text tool has just made and that is still blank vanishes when its edit ends,
  // leaving no step: that vanishing is what this undo takes back, not the change before it.
  const bool created_box = text_edit_ && text_edit_created_;
  const size_t steps = history_.snapshot_count();
  end_text_edit();
  if (created_box && history_.snapshot_count() < steps) {
    forget_stale_ids();
    return true;
  }
  if (gesture_) {
    angle_label_.reset();
    guides_.clear();
    const bool changes_document = gesture_->kind == GestureKind::kCreate ||
                                  gesture_->kind == GestureKind::kMove ||
                                  gesture_->kind == GestureKind::kResize;
    drop_gesture();
    if (changes_document) {
      forget_stale_ids();
      return true;
    }
  }
  const bool moved = history_.undo();
  forget_stale_ids();
  return moved;
}

bool Editor::redo() {
  cancel_crop();
  end_text_edit();
  angle_label_.reset();
  guides_.clear();
  drop_gesture();
  const bool moved = history_.redo();
  forget_stale_ids();
  return moved;
}

}  // namespace vantle::annotation
