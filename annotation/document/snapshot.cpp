// The list operations of a snapshot (adding, finding, removing, z-order) and its export extent.
#include "annotation/document/snapshot.h"

#include <algorithm>
#include <optional>

#include "annotation/document/shape_geometry.h"

namespace vantle::annotation {

namespace {

// With duplicate ids the lowest shape in the drawing order wins, so finding, removing and moving
// by id all act on the same one.
std::optional<size_t> position_of(const std::vector<Shape>& shapes, uint64_t id) {
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i].id == id) {
      return i;
    }
  }
  return std::nullopt;
}

// Moves the shape at from so that it ends up at index to, keeping everything else in order.
void relocate(std::vector<Shape>& shapes, size_t from, size_t to) {
  // Both indexes must be below the size of the list; equal ones leave it as it is.
  const auto begin = shapes.begin();
  const auto from_it = begin + static_cast<ptrdiff_t>(from);
  const auto to_it = begin + static_cast<ptrdiff_t>(to);
  // Rotating only the stretch between the two places shifts the shapes in it by one. In A B C D,
  // moving index 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
  if (from < to) {
    std::rotate(from_it, from_it + 1, to_it + 1);
  } else if (to < from) {
    std::rotate(to_it, from_it, from_it + 1);
  }
}

bool same_unknown_shapes(const UnknownShapes& a, const UnknownShapes& b) {
  // Snapshots that share one list are settled here by the pointer, without comparing any text.
  if (a == b) {
    return true;
  }
  // A null pointer and an empty list both mean no unknown shapes, so they must compare equal. Past
  // these tests both pointers are non-null and can be dereferenced.
  const bool a_empty = !a || a->empty();
  const bool b_empty = !b || b->empty();
  if (a_empty || b_empty) {
    return a_empty && b_empty;
  }
  return *a == *b;
}

}  // namespace

uint64_t Snapshot::add_shape(ShapeKind kind, RgbaColor color, float stroke_width) {
  // 0 means "no shape" everywhere; a counter read from a file could have wrapped to it.
  if (next_id == 0) {
    next_id = 1;
  }
  const uint64_t id = next_id++;
  // Growing the vector can move its shapes, so a pointer from find_shape must not be kept across
  // this call.
  shapes.push_back(Shape{.id = id,
                         .color = color,
                         .stroke_width = stroke_width,
                         .kind = std::move(kind),
                         .shadow = true});
  return id;
}

// The pointer refers into the vector: adding, removing or reordering shapes can leave it dangling
// or pointing at another shape.
Shape* Snapshot::find_shape(uint64_t id) {
  const std::optional<size_t> position = position_of(shapes, id);
  return position ? &shapes[*position] : nullptr;
}

const Shape* Snapshot::find_shape(uint64_t id) const {
  const std::optional<size_t> position = position_of(shapes, id);
  return position ? &shapes[*position] : nullptr;
}

bool Snapshot::remove_shape(uint64_t id) {
  const std::optional<size_t> position = position_of(shapes, id);
  if (!position) {
    return false;
  }
  shapes.erase(shapes.begin() + static_cast<ptrdiff_t>(*position));
  return true;
}

bool Snapshot::move_to_front(uint64_t id) {
  const std::optional<size_t> position = position_of(shapes, id);
  if (!position || *position + 1 == shapes.size()) {
    return false;
  }
  relocate(shapes, *position, shapes.size() - 1);
  return true;
}

bool Snapshot::move_to_back(uint64_t id) {
  const std::optional<size_t> position = position_of(shapes, id);
  if (!position || *position == 0) {
    return false;
  }
  relocate(shapes, *position, 0);
  return true;
}

bool Snapshot::move_above(uint64_t id, uint64_t reference_id) {
  const std::optional<size_t> position = position_of(shapes, id);
  const std::optional<size_t> reference = position_of(shapes, reference_id);
  // Besides missing ids, this turns down a shape named as its own reference and one already
  // directly above it. In A B C D, A above C goes to index 2 (B C A D), while D above A goes to
  // index 1 (A D B C).
  if (!position || !reference || id == reference_id || *position == *reference + 1) {
    return false;
  }
  // Taking the shape out first shifts a later reference down by one.
  relocate(shapes, *position, *position < *reference ? *reference : *reference + 1);
  return true;
}

bool Snapshot::move_below(uint64_t id, uint64_t reference_id) {
  const std::optional<size_t> position = position_of(shapes, id);
  const std::optional<size_t> reference = position_of(shapes, reference_id);
  if (!position || !reference || id == reference_id || *position + 1 == *reference) {
    return false;
  }
  // Coming from below, the shape leaves a gap that pulls the reference down by one, so the slot
  // before it is one lower. In A B C D, A below C goes to index 1, giving B A C D.
  relocate(shapes, *position, *position < *reference ? *reference - 1 : *reference);
  return true;
}

Rect Snapshot::canvas_bounds(std::span<const Shape> shapes, TextMeasureFn measure, void* context,
                             Rect base, float margin) {
  Extent extent;
  for (const Shape& shape : shapes) {
    if (shape.kind.is<BlurShape>()) {
      continue;
    }
    if (const auto* text = shape.kind.as<TextShape>()) {
      // Text without ink adds nothing, so an empty text box cannot enlarge the result.
      if (const std::optional<Rect> ink = text_ink_bounds(*text, measure, context)) {
        extent.add(*ink);
      }
      continue;
    }
    extent.add(shape.outer_bounds(measure, context));
  }
  if (extent.empty()) {
    return base;
  }
  const Rect covered = extent.rect();
  // The margin surrounds the shapes only, never base, and base is never shrunk. With base spanning
  // x 0 to 100, shapes from 90 to 120 and a margin of 10, the result spans 0 to 130.
  const float left = std::min(covered.x - margin, base.x);
  const float top = std::min(covered.y - margin, base.y);
  const float right = std::max(covered.right() + margin, base.right());
  const float bottom = std::max(covered.bottom() + margin, base.bottom());
  return {left, top, right - left, bottom - top};
}

bool operator==(const Snapshot& a, const Snapshot& b) {
  if (a.shapes != b.shapes || a.next_id != b.next_id || a.has_crop != b.has_crop ||
      !same_unknown_shapes(a.unknown_shapes, b.unknown_shapes)) {
    return false;
  }
  // A crop rectangle left behind while has_crop is off does not make two snapshots differ.
  return !a.has_crop || a.crop == b.crop;
}

}  // namespace vantle::annotation
