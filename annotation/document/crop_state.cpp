// Crop mode: drawing, resizing and moving the crop rectangle inside the bounds taken when the
// mode began (so crops only ever shrink; undo is the way back), and committing it as one step.
#include <algorithm>
#include <cmath>
#include <utility>

#include "annotation/document/editor.h"
#include "annotation/document/editor_geometry.h"
#include "annotation/document/handles.h"
#include "annotation/document/resize.h"

namespace vantle::annotation {

namespace {

Point clamp_into(Point point, const Rect& bounds) {
  return {std::clamp(point.x, bounds.x, bounds.right()),
          std::clamp(point.y, bounds.y, bounds.bottom())};
}

// The rectangle spanned by two corners, as origin and absolute size.
Rect spanned(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// A position along one axis that keeps an extent inside [near, far]; the near edge wins when
// the extent does not fit.
float keep_inside(float position, float extent, float near, float far) {
  return std::max(near, std::min(position, far - extent));
}

// The order the crop handles are tried in: corners before edge middles, so a small rectangle
// can still be resized by its corners.
constexpr uint8_t kCropHandleOrder[] = {kHandleTopLeft,    kHandleTopRight, kHandleBottomRight,
                                        kHandleBottomLeft, kHandleTop,      kHandleRight,
                                        kHandleBottom,     kHandleLeft};

}  // namespace

void Editor::begin_crop() {
  end_text_edit();
  angle_label_.reset();
  guides_.clear();
  if (crop_state_) {
    cancel_crop();
  } else {
    drop_gesture();
  }
  const Snapshot& snapshot = history_.current();
  const Rect bounds = snapshot.has_crop ? snapshot.crop : Rect{0, 0, image_width_, image_height_};
  if (bounds.w > 0 && bounds.h > 0) {
    CropState state;
    state.bounds = bounds;
    crop_state_ = state;
  }
}

void Editor::crop_pointer_down(float x, float y) {
  if (!crop_state_) {
    return;
  }
  CropState& state = *crop_state_;
  const Point point{x, y};
  state.drag_start_live = state.live;
  state.anchor = point;
  state.drag_handle = 0;
  state.dragging = true;
  state.moving = false;
  state.drawing_new = !state.live;
  if (!state.live) {
    return;
  }
  const HandleList handles = box_handles(*state.live);
  const float tolerance = handle_tolerance();
  for (const uint8_t id : kCropHandleOrder) {
    const Handle& handle = handles[id - 1];
    if (std::fabs(point.x - handle.x) <= tolerance && std::fabs(point.y - handle.y) <= tolerance) {
      state.drag_handle = id;
      state.drawing_new = false;
      return;
    }
  }
  state.moving = contains(*state.live, point);
  state.drawing_new = !state.moving;
}

void Editor::crop_drag(float x, float y) {
  if (!crop_state_ || !crop_state_->dragging) {
    return;
  }
  CropState& state = *crop_state_;
  const Point point{x, y};
  const float dx = point.x - state.anchor.x;
  const float dy = point.y - state.anchor.y;
  if (state.drawing_new) {
    state.live = spanned(clamp_into(state.anchor, state.bounds), clamp_into(point, state.bounds));
  } else if (state.drag_handle != 0 && state.drag_start_live) {
    const Rect resized = resize_box(*state.drag_start_live, state.drag_handle, {}, dx, dy);
    state.live = spanned(clamp_into({resized.x, resized.y}, state.bounds),
                         clamp_into({resized.right(), resized.bottom()}, state.bounds));
  } else if (state.moving && state.drag_start_live) {
    const Rect& start = *state.drag_start_live;
    const Rect& bounds = state.bounds;
    state.live =
        Rect{keep_inside(start.x + dx, start.w, bounds.x, bounds.right()),
             keep_inside(start.y + dy, start.h, bounds.y, bounds.bottom()), start.w, start.h};
  }
}

void Editor::crop_pointer_up(float x, float y) {
  if (!crop_state_) {
    return;
  }
  crop_drag(x, y);
  CropState& state = *crop_state_;
  state.dragging = false;
  // A click, or a drag of less than a pixel, keeps the rectangle there was before the press.
  if (state.drawing_new && (!state.live || state.live->w < 1 || state.live->h < 1)) {
    state.live = state.drag_start_live;
  }
  state.moving = false;
  state.drawing_new = false;
  state.drag_handle = 0;
}

Rect Editor::live_crop_rect() const {
  if (!crop_state_ || !crop_state_->live) {
    return {};
  }
  const Rect& live = *crop_state_->live;
  const Rect& bounds = crop_state_->bounds;
  // Per axis: clamp both edges, round the near edge and the extent to whole pixels (halves
  // away from zero), then clamp the edges again.
  const auto axis = [](float origin, float extent, float near, float far) {
    const float a = std::clamp(origin, near, far);
    const float b = std::clamp(origin + extent, near, far);
    const float start = std::round(std::min(a, b));
    const float end = start + std::round(std::fabs(b - a));
    const float clamped_start = std::clamp(start, near, far);
    const float clamped_end = std::clamp(end, near, far);
    return std::pair{std::min(clamped_start, clamped_end), std::fabs(clamped_end - clamped_start)};
  };
  const auto [x, w] = axis(live.x, live.w, bounds.x, bounds.right());
  const auto [y, h] = axis(live.y, live.h, bounds.y, bounds.bottom());
  return {x, y, w, h};
}

bool Editor::apply_crop() {
  if (!crop_state_ || !crop_state_->live) {
    return false;
  }
  const Rect crop = live_crop_rect();
  if (crop.w < 1 || crop.h < 1) {
    return false;
  }
  const Rect bounds = crop_state_->bounds;
  cancel_crop();
  if (crop == bounds) {
    return false;
  }
  end_text_edit();
  Snapshot& snapshot = history_.mutable_current();
  snapshot.crop = crop;
  snapshot.has_crop = true;
  return true;
}

}  // namespace vantle::annotation
