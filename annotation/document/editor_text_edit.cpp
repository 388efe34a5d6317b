// Opening and closing the in-canvas text edit: the history edit that makes the whole edit one
// undo step, and the rule that a box left blank disappears.
#include "annotation/document/editor.h"
#include "annotation/text/blank_text.h"

namespace vantle::annotation {

void Editor::start_text_edit(uint64_t id) {
  end_text_edit();
  history_.begin_edit();
  const Shape* shape = find(id);
  if (shape && !shape->kind.is<HighlightShape>() && !shape->kind.is<BlurShape>()) {
    history_.mutable_current().move_to_front(id);
  }
  text_edit_.emplace(history_, id, measure_, measure_context_);
  text_edit_created_ = false;
  selected_id_ = id;
  if (crop_state_) {
    crop_state_->text_shape_id = id;
  }
}

void Editor::start_created_text_edit(uint64_t id) {
  text_edit_.emplace(history_, id, measure_, measure_context_);
  text_edit_created_ = true;
  selected_id_ = id;
}

void Editor::forget_text_edit_gesture() {
  if (gesture_ && gesture_->in_text_edit) {
    gesture_.reset();
  }
}

void Editor::end_text_edit() {
  if (!text_edit_) {
    return;
  }
  const bool blank = is_blank(text_edit_->text());
  const uint64_t id = text_edit_->shape_id();
  const bool created = text_edit_created_;
  text_edit_.reset();
  text_edit_created_ = false;
  forget_text_edit_gesture();
  if (!blank) {
    history_.commit();
    if (find(id)) {
      selected_id_ = id;
    }
    return;
  }
  if (created) {
    history_.cancel();
  } else {
    // The removal joins the edit, so one undo brings back the box with any other change.
    history_.mutable_current().remove_shape(id);
    history_.commit();
  }
  if (selected_id_ == id) {
    selected_id_ = 0;
  }
}

void Editor::cancel_text_edit() {
  if (!text_edit_) {
    return;
  }
  const uint64_t id = text_edit_->shape_id();
  const bool created = text_edit_created_;
  text_edit_.reset();
  text_edit_created_ = false;
  forget_text_edit_gesture();
  history_.cancel();
  if ((created && selected_id_ == id) || !find(selected_id_)) {
    selected_id_ = 0;
  }
  if (!find(hovered_id_)) {
    hovered_id_ = 0;
  }
}

}  // namespace vantle::annotation
