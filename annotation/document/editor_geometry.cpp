// Containment, handle positions, snapping context and handle cursors shared by the editor's
// interaction code.
#include "annotation/document/editor_geometry.h"

#include <algorithm>

#include "Sources/Bridge/VantleCursor.h"
#include "annotation/document/handles.h"

namespace vantle::annotation {

bool contains(const Rect& rect, Point point) {
  const float left = std::min(rect.x, rect.right());
  const float right = std::max(rect.x, rect.right());
  const float top = std::min(rect.y, rect.bottom());
  const float bottom = std::max(rect.y, rect.bottom());
  return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

bool within_bounds(const Shape& shape, const TextCallbacks& callbacks, Point point,
                   float tolerance) {
  return contains(shape.bounds(callbacks.measure, callbacks.measure_context).grown(tolerance),
                  point);
}

std::optional<Point> handle_position(const Shape& shape, uint8_t id,
                                     const TextCallbacks& callbacks) {
  HandleList handles;
  const size_t count = shape_handles(shape, callbacks.measure, callbacks.measure_context, handles);
  for (size_t i = 0; i < count; ++i) {
    if (handles[i].id == id) {
      return Point{handles[i].x, handles[i].y};
    }
  }
  return std::nullopt;
}

SnapContext snap_context(const Editor& editor, uint64_t excluded_id) {
  SnapContext context;
  context.shapes = editor.history().current().shapes;
  context.excluded_id = excluded_id;
  context.measure = editor.measure();
  context.measure_context = editor.measure_context();
  context.canvas_width = editor.image_width();
  context.canvas_height = editor.image_height();
  context.threshold = editor.snap_tolerance();
  return context;
}

uint8_t cursor_for_handle(uint8_t id) {
  switch (id) {
    case kHandleTopLeft:
    case kHandleBottomRight:
      return VantleCursorResizeTopLeft;
    case kHandleTop:
    case kHandleBottom:
      return VantleCursorResizeUpDown;
    case kHandleTopRight:
    case kHandleBottomLeft:
      return VantleCursorResizeTopRight;
    case kHandleRight:
    case kHandleLeft:
    case 11:
    case 12:
      return VantleCursorResizeLeftRight;
    case kHandleArrowStart:
    case kHandleArrowEnd:
      return VantleCursorCrosshair;
    default:
      return VantleCursorArrow;
  }
}

}  // namespace vantle::annotation
