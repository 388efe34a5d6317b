// Resize rules per kind: boxes with their square and centre modifiers, text boxes that wrap
// at the width the user drags, arrow end points and whole pen strokes.
#include "annotation/document/resize.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "annotation/document/handles.h"
#include "annotation/document/shape_geometry.h"

namespace vantle::annotation {

namespace {

// Edges in absolute coordinates, so a drag can shift one edge and leave the opposite one fixed. In
// the modifier path left may pass right, or top pass bottom, until the box is normalised.
struct Sides {
  float left, top, right, bottom;
};

bool finite(float a, float b, float c, float d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// A moved edge stops 1 short of the fixed one, so the box can't turn over. With left 10, right 50
// and dx 60, left becomes min(49, 70) = 49 and the width is 1.
Rect clamped_box_resize(const Sides& s, uint8_t handle, float dx, float dy) {
  const float left = handle_moves_left(handle) ? std::min(s.right - 1, s.left + dx) : s.left;
  const float right = handle_moves_right(handle) ? std::max(s.left + 1, s.right + dx) : s.right;
  const float top = handle_moves_top(handle) ? std::min(s.bottom - 1, s.top + dy) : s.top;
  const float bottom =
      handle_moves_bottom(handle) ? std::max(s.top + 1, s.bottom + dy) : s.bottom;
  return {left, top, right - left, bottom - top};
}

// The side length a square keeps: corners follow the larger extent, edge middles their own.
float square_side(const Sides& s, uint8_t handle) {
  // The edges may already have crossed here, so the extents are taken without their sign.
  const float width = std::abs(s.right - s.left), height = std::abs(s.bottom - s.top);
  float side = height;
  if (is_corner_handle(handle)) {
    side = std::max(width, height);
  } else if (handle == kHandleRight || handle == kHandleLeft) {
    side = width;
  }
  return std::max(side, 1.0f);
}

// One axis of the square rule: the dragged side follows the fixed one, or the extent is
// centred when no side of this axis is dragged or the resize is about the centre.
void square_axis(float& low, float& high, float centre, float side, bool moves_low,
                 bool moves_high, bool about_centre) {
  if (!about_centre && moves_low) {
    low = high - side;
  } else if (!about_centre && moves_high) {
    high = low + side;
  } else {
    low = centre - side / 2;
    high = centre + side / 2;
  }
}

// The order matters: edges move first, Option then mirrors them, Shift squares the result, and
// only the end puts crossed edges back in order.
Rect modified_box_resize(Sides s, const Rect& start, uint8_t handle, ResizeModifiers modifiers,
                         float dx, float dy) {
  // The centre comes from start because the edges in s are about to move, and both Option and
  // Shift need the point that stays put.
  const float cx = start.x + start.w / 2, cy = start.y + start.h / 2;
  if (handle_moves_left(handle)) s.left += dx;
  if (handle_moves_right(handle)) s.right += dx;
  if (handle_moves_top(handle)) s.top += dy;
  if (handle_moves_bottom(handle)) s.bottom += dy;
  if (modifiers.option) {
    // Mirrors the dragged edge through the centre, so the size changes by twice the offset. For x
    // 10 and w 40 the centre is 30; dragging left to 20 puts right at 40, and the width drops from
    // 40 to 20.
    if (handle_moves_left(handle)) s.right = 2 * cx - s.left;
    if (handle_moves_top(handle)) s.bottom = 2 * cy - s.top;
    if (handle_moves_right(handle)) s.left = 2 * cx - s.right;
    if (handle_moves_bottom(handle)) s.top = 2 * cy - s.bottom;
  }
  if (modifiers.shift) {
    const float side = square_side(s, handle);
    // Without Option, squaring also undoes a turn-over, as the side is measured back from the
    // fixed edge. If the left edge goes from 10 to 70 past a right edge at 50, the side is 20 and
    // left lands at 30.
    square_axis(s.left, s.right, cx, side, handle_moves_left(handle), handle_moves_right(handle),
                modifiers.option);
    square_axis(s.top, s.bottom, cy, side, handle_moves_top(handle), handle_moves_bottom(handle),
                modifiers.option);
  }
  const float x = std::min(s.left, s.right), y = std::min(s.top, s.bottom);
  return {x, y, std::max(std::max(s.left, s.right) - x, 1.0f),
          std::max(std::max(s.top, s.bottom) - y, 1.0f)};
}

// Text boxes wrap at the width the user drags and never get narrower than the minimum.
void resize_text(TextShape& live, const TextShape& start, uint8_t handle, TextMeasureFn measure,
                 void* context, float dx, float dy) {
  // The drag starts from the box text_box gives for the start shape, not from the stored box_w and
  // box_h. Modifiers are not passed in, so Shift and Option have no effect on text.
  const Rect box = text_box(start, measure, context);
  float left = box.x, right = box.x + box.w, top = box.y, bottom = box.y + box.h;
  if (handle_moves_left(handle)) left = std::min(right - kMinTextBoxWidth, box.x + dx);
  if (handle_moves_right(handle)) right = std::max(left + kMinTextBoxWidth, right + dx);
  if (handle_moves_top(handle)) top = std::min(bottom - 1, box.y + dy);
  if (handle_moves_bottom(handle)) bottom = std::max(top + 1, bottom + dy);
  // The differences are checked too, since two finite edges can lie far enough apart to overflow.
  // A finite height also implies that top and bottom are finite.
  if (!finite(left, right, right - left, bottom - top)) {
    return;
  }
  // Only the dragged axis is stored, so pulling the top or bottom edge leaves the width and the
  // sized flag as they were.
  if (handle_moves_left(handle) || handle_moves_right(handle)) {
    live.x = left;
    live.box_w = right - left;
    live.sized = true;
  }
  if (handle_moves_top(handle) || handle_moves_bottom(handle)) {
    live.y = top;
    live.box_h = bottom - top;
  }
}

void resize_arrow(ArrowShape& live, const ArrowShape& start, uint8_t handle, float dx, float dy) {
  // The zeros merely fill the unused arguments of finite. A handle that is neither end changes
  // nothing.
  if (handle == kHandleArrowStart && finite(start.x1 + dx, start.y1 + dy, 0, 0)) {
    live.x1 = start.x1 + dx;
    live.y1 = start.y1 + dy;
  } else if (handle == kHandleArrowEnd && finite(start.x2 + dx, start.y2 + dy, 0, 0)) {
    live.x2 = start.x2 + dx;
    live.y2 = start.y2 + dy;
  }
}

// Either end handle drags the whole stroke.
void resize_freehand(FreehandShape& live, const FreehandShape& start, float dx, float dy) {
  // The offset is applied to a copy, so a point that overflows halfway through leaves the live
  // stroke whole.
  std::vector<Point> points = start.points;
  for (Point& point : points) {
    point.x += dx;
    point.y += dy;
    if (!finite(point.x, point.y, 0, 0)) {
      return;
    }
  }
  live.points = std::move(points);
}

}  // namespace

Rect resize_box(const Rect& start, uint8_t handle, ResizeModifiers modifiers, float dx,
                float dy) {
  if (!is_box_handle(handle)) {
    return start;
  }
  const Sides sides{start.x, start.y, start.x + start.w, start.y + start.h};
  if (!modifiers.shift && !modifiers.option) {
    return clamped_box_resize(sides, handle, dx, dy);
  }
  return modified_box_resize(sides, start, handle, modifiers, dx, dy);
}

void resize_shape(Shape& live, const Shape& start, uint8_t handle, TextMeasureFn measure,
                  void* context, ResizeModifiers modifiers, float dx, float dy) {
  // The lambda below dereferences start's payload as live's type, which holds only when both kinds
  // match.
  if (live.kind.index() != start.kind.index()) {
    return;
  }
  live.kind.visit([&](auto& payload) {
    using Kind = std::remove_cvref_t<decltype(payload)>;
    const Kind& from = *start.kind.as<Kind>();
    if constexpr (std::is_same_v<Kind, TextShape>) {
      resize_text(payload, from, handle, measure, context, dx, dy);
    } else if constexpr (std::is_same_v<Kind, ArrowShape>) {
      resize_arrow(payload, from, handle, dx, dy);
    } else if constexpr (std::is_same_v<Kind, FreehandShape>) {
      resize_freehand(payload, from, dx, dy);
    } else if (is_box_handle(handle)) {
      const Rect box = resize_box({from.x, from.y, from.w, from.h}, handle, modifiers, dx, dy);
      // All four values are tested before the first is stored, so the box changes as a whole or
      // not at all.
      if (finite(box.x, box.y, box.w, box.h)) {
        payload.x = box.x, payload.y = box.y, payload.w = box.w, payload.h = box.h;
      }
    }
  });
}

}  // namespace vantle::annotation
