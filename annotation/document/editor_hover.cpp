// Following the pointer: the hovered shape and the cursor to show, and the point queries of a
// context menu and a double click (select at a point, open the text box under it).
#include <cmath>

#include "Sources/Bridge/VantleCursor.h"
#include "annotation/document/editor.h"
#include "annotation/document/editor_geometry.h"
#include "annotation/document/handles.h"
#include "annotation/document/shape_geometry.h"
#include "annotation/text/blank_text.h"

namespace vantle::annotation {

namespace {

bool near_point(Point point, float x, float y, float tolerance) {
  return std::fabs(point.x - x) <= tolerance && std::fabs(point.y - y) <= tolerance;
}

}  // namespace

uint8_t Editor::crop_cursor(Point point) const {
  if (!crop_state_->live) {
    return VantleCursorCrosshair;
  }
  const Rect& live = *crop_state_->live;
  const float l = live.x;
  const float t = live.y;
  const float r = live.right();
  const float b = live.bottom();
  const float mx = l + live.w / 2;
  const float my = t + live.h / 2;
  const float tolerance = handle_tolerance();
  struct Spot {
    float x, y;
    uint8_t cursor;
  };
  const Spot spots[] = {
      {l, t, VantleCursorResizeTopLeft}, {r, t, VantleCursorResizeTopRight},
      {r, b, VantleCursorResizeTopLeft}, {l, b, VantleCursorResizeTopRight},
      {mx, t, VantleCursorResizeUpDown}, {r, my, VantleCursorResizeLeftRight},
      {mx, b, VantleCursorResizeUpDown}, {l, my, VantleCursorResizeLeftRight},
  };
  for (const Spot& spot : spots) {
    if (near_point(point, spot.x, spot.y, tolerance)) {
      return spot.cursor;
    }
  }
  return contains(live, point) ? VantleCursorOpenHand : VantleCursorCrosshair;
}

uint8_t Editor::hover(float x, float y) {
  const Point point{x, y};
  if (crop_state_ && !edited_box_under(point)) {
    return crop_cursor(point);
  }
  if (gesture_) {
    return VantleCursorArrow;
  }
  forget_stale_ids();
  const TextCallbacks callbacks = text_callbacks();
  const float tolerance = handle_tolerance();
  const Shape* selected = find(selected_id_);
  const Shape* framed = text_edit_ ? find(text_edit_->shape_id()) : selected;
  const TextShape* framed_text = framed ? framed->kind.as<TextShape>() : nullptr;
  // The frame around a text box drags the box.
  if (framed_text && handle_at(*framed, measure_, measure_context_, point, tolerance) == 0 &&
      within_bounds(*framed, callbacks, point, hit_tolerance()) &&
      !contains(text_box(*framed_text, measure_, measure_context_), point)) {
    hovered_id_ = 0;
    return VantleCursorOpenHand;
  }
  if (selected) {
    if (const uint8_t handle = handle_at(*selected, measure_, measure_context_, point, tolerance)) {
      hovered_id_ = 0;
      return cursor_for_handle(handle);
    }
  }
  const Shape* edited = text_edit_ ? find(text_edit_->shape_id()) : nullptr;
  const TextShape* edited_text = edited ? edited->kind.as<TextShape>() : nullptr;
  if (edited_text && contains(text_box(*edited_text, measure_, measure_context_), point)) {
    hovered_id_ = 0;
    return VantleCursorIBeam;
  }
  hovered_id_ = hit_test(history_.current().shapes, callbacks, point, hit_tolerance());
  const Shape* hovered = hovered_id_ != selected_id_ ? find(hovered_id_) : nullptr;
  if (hovered) {
    if (const uint8_t handle = handle_at(*hovered, measure_, measure_context_, point, tolerance)) {
      return cursor_for_handle(handle);
    }
  }
  return VantleCursorArrow;
}

uint64_t Editor::select_at(float x, float y) {
  if (text_edit_ || gesture_ || crop_state_) {
    return 0;
  }
  forget_stale_ids();
  const Point point{x, y};
  const float tolerance = handle_tolerance();
  const Shape* selected = find(selected_id_);
  if (selected && handle_at(*selected, measure_, measure_context_, point, tolerance) != 0) {
    hovered_id_ = 0;
    return selected_id_;
  }
  const Shape* hovered = find(hovered_id_);
  if (hovered && handle_at(*hovered, measure_, measure_context_, point, tolerance) != 0) {
    selected_id_ = hovered_id_;
    hovered_id_ = 0;
    return selected_id_;
  }
  const uint64_t hit =
      hit_test(history_.current().shapes, text_callbacks(), point, hit_tolerance());
  if (hit == 0) {
    return 0;
  }
  selected_id_ = hit;
  hovered_id_ = 0;
  return hit;
}

bool Editor::begin_text_edit_at(float x, float y) {
  if (!measure_) {
    return false;
  }
  const Point point{x, y};
  const auto& shapes = history_.current().shapes;
  const TextCallbacks callbacks = text_callbacks();
  // A box the open edit has just made and left empty is no box to open: the text tool's first click
  // of a double-click on a box makes one over it, and the second click means the box beneath.
  const uint64_t fresh_blank =
      text_edit_ && text_edit_created_ && is_blank(text_edit_->text()) ? text_edit_->shape_id() : 0;
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
    if (!it->kind.is<TextShape>() || it->id == fresh_blank ||
        !within_bounds(*it, callbacks, point, hit_tolerance())) {
      continue;
    }
    const uint64_t id = it->id;
    if (!text_edit_ || text_edit_->shape_id() != id) {
      // A drag's history edit must not swallow the text edit's, or the two would undo as one.
      if (gesture_ && gesture_->holds_history_edit()) {
        drop_gesture();
      }
      end_text_edit();
      start_text_edit(id);
    }
    text_edit_->set_caret_at_point(false, point.x, point.y);
    return true;
  }
  return false;
}

}  // namespace vantle::annotation
