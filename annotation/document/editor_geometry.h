// Small geometric questions that the editor's gestures, hover, crop mode and commands all ask:
// inclusive containment, where a handle sits, and the snapping context of a drag.
#pragma once

#include <cstdint>
#include <optional>

#include "annotation/document/editor.h"
#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"

namespace vantle::annotation {

// Edges count as inside; a rectangle of negative size spans the area between its edges.
bool contains(const Rect& rect, Point point);

// The shape's bounds grown by the tolerance hold the point.
bool within_bounds(const Shape& shape, const TextCallbacks& callbacks, Point point,
                   float tolerance);

// Where the handle with the id sits on the shape; none when the shape has no such handle.
std::optional<Point> handle_position(const Shape& shape, uint8_t id,
                                     const TextCallbacks& callbacks);

// The current snapshot's shapes (the dragged one left out), the image as canvas, and the
// editor's snap tolerance.
SnapContext snap_context(const Editor& editor, uint64_t excluded_id);

// The VantleCursor for a handle id: resize arrows for box handles, a crosshair for arrow ends,
// the plain arrow for everything else (a pen stroke's ends move the whole stroke).
uint8_t cursor_for_handle(uint8_t id);

}  // namespace vantle::annotation
