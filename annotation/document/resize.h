// Resizing a shape by dragging one of its handles. Every step starts from the copy taken when
// the drag began, so the result depends only on the total pointer offset, never on the path.
#pragma once

#include <cstdint>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

struct ResizeModifiers {
  bool shift = false;   // keep a square (or keep the dragged side's proportion)
  bool option = false;  // resize about the centre
};

// The box of start after dragging box handle 1 to 8 by (dx, dy). Without modifiers each moved
// side stays at least 1 from the opposite one; with them the box may turn over and is then
// normalised. Any other handle id returns start unchanged.
Rect resize_box(const Rect& start, uint8_t handle, ResizeModifiers modifiers, float dx,
                float dy);

// Rewrites the geometry of live from start (a copy of the same kind taken when the drag began).
// A result that is not finite is not stored: the live shape keeps its last geometry.
void resize_shape(Shape& live, const Shape& start, uint8_t handle, TextMeasureFn measure,
                  void* context, ResizeModifiers modifiers, float dx, float dy);

}  // namespace vantle::annotation
