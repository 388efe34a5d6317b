// Handle positions per shape kind and the square pick test over them.
#include "annotation/document/handles.h"

#include <cmath>

namespace vantle::annotation {

namespace {

// cos 45°, to put the corner handles of an ellipse on its outline.
constexpr float kDiagonal = 0.70710677f;

// The corner ids sit on the curve, not on the corners of the bounding box. A 20 by 10 ellipse at
// the origin has handle 1 near (2.93, 1.46).
HandleList ellipse_handles(const EllipseShape& ellipse) {
  const float rx = ellipse.w / 2, ry = ellipse.h / 2;
  const float cx = ellipse.x + rx, cy = ellipse.y + ry;
  const float kx = kDiagonal * rx, ky = kDiagonal * ry;
  return {{{1, cx - kx, cy - ky},
           {2, cx, cy - ry},
           {3, cx + kx, cy - ky},
           {4, cx + rx, cy},
           {5, cx + kx, cy + ky},
           {6, cx, cy + ry},
           {7, cx - kx, cy + ky},
           {8, cx - rx, cy}}};
}

}  // namespace

// Ids follow the stored origin and size, not the screen: with a negative width, handle 1 lies to
// the right of handle 3.
HandleList box_handles(const Rect& box) {
  const float left = box.x, right = box.x + box.w, top = box.y, bottom = box.y + box.h;
  const float middle_x = (left + right) * 0.5f, middle_y = (top + bottom) * 0.5f;
  return {{{1, left, top},
           {2, middle_x, top},
           {3, right, top},
           {4, right, middle_y},
           {5, right, bottom},
           {6, middle_x, bottom},
           {7, left, bottom},
           {8, left, middle_y}}};
}

// Only the first entries, up to the returned count, are written for arrows and pens; the rest of
// out keeps what it held, so callers must stop at the count.
size_t shape_handles(const Shape& shape, TextMeasureFn measure, void* context, HandleList& out) {
  if (const auto* ellipse = shape.kind.as<EllipseShape>()) {
    out = ellipse_handles(*ellipse);
    return kMaxHandles;
  }
  if (const auto* arrow = shape.kind.as<ArrowShape>()) {
    out[0] = {kHandleArrowStart, arrow->x1, arrow->y1};
    out[1] = {kHandleArrowEnd, arrow->x2, arrow->y2};
    return 2;
  }
  if (const auto* pen = shape.kind.as<FreehandShape>()) {
    if (pen->points.empty()) {
      return 0;
    }
    out[0] = {kHandlePenFirst, pen->points.front().x, pen->points.front().y};
    // A single point is both ends of the stroke, so it gets one handle, not two on the same spot.
    if (pen->points.size() == 1) {
      return 1;
    }
    out[1] = {kHandlePenLast, pen->points.back().x, pen->points.back().y};
    return 2;
  }
  // Box kinds by their stored box, text by its frame: both are the shape's bounds.
  out = box_handles(shape.bounds(measure, context));
  return kMaxHandles;
}

uint8_t handle_at(const Shape& shape, TextMeasureFn measure, void* context, Point point,
                  float tolerance) {
  HandleList handles;
  const size_t count = shape_handles(shape, measure, context, handles);
  // The lowest id wins where handles crowd together: at the centre of a 4 by 4 box with tolerance
  // 5, the answer is handle 1.
  for (size_t i = 0; i < count; ++i) {
    if (std::abs(point.x - handles[i].x) <= tolerance &&
        std::abs(point.y - handles[i].y) <= tolerance) {
      return handles[i].id;
    }
  }
  return 0;
}

}  // namespace vantle::annotation
