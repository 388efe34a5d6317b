// The one pointer gesture an editor runs at a time: drawing a new shape, pressing on a shape,
// moving it, dragging a handle, or drag-selecting inside the text being edited.
#pragma once

#include <cstdint>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"

namespace vantle::annotation {

enum class GestureKind : uint8_t {
  kCreate = 0,      // holds its own history edit
  kPress = 1,       // not moved past the drag threshold yet; no edit
  kMove = 2,        // holds its own edit unless in_text_edit
  kResize = 3,      // holds its own edit unless in_text_edit
  kTextSelect = 4,  // no edit
};

struct PointerGesture {
  GestureKind kind = GestureKind::kPress;
  uint8_t tool = 0;  // the tool creating the shape (kCreate only)
  uint64_t shape_id = 0;
  uint8_t handle = 0;  // the grabbed handle (kResize only)
  Point press_point;
  Point last_point;  // kCreate: the last point appended to a pen stroke
  bool moved = false;
  // Runs inside the open text edit and uses that edit's history bracket.
  bool in_text_edit = false;
  Shape start_shape;  // the shape at pointer-down (press, move, resize)

  // Whether the gesture opened a history edit of its own that it must close.
  bool holds_history_edit() const {
    return !in_text_edit && (kind == GestureKind::kCreate || kind == GestureKind::kMove ||
                             kind == GestureKind::kResize);
  }
};

}  // namespace vantle::annotation
