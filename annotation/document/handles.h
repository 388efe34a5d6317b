// Grab handles of a shape: where each one sits, which sides of a box it moves, and which one
// lies under the pointer. Gestures, the crop rectangle and the renderer share these ids.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

struct Handle {
  uint8_t id = 0;  // 0 is never a handle
  float x = 0;
  float y = 0;
};

// Box kinds and text number their handles clockwise from the top-left corner; an ellipse puts
// the same ids on its outline. 11 and 12 are never produced by a shape.
inline constexpr uint8_t kHandleTopLeft = 1;
inline constexpr uint8_t kHandleTop = 2;
inline constexpr uint8_t kHandleTopRight = 3;
inline constexpr uint8_t kHandleRight = 4;
inline constexpr uint8_t kHandleBottomRight = 5;
inline constexpr uint8_t kHandleBottom = 6;
inline constexpr uint8_t kHandleBottomLeft = 7;
inline constexpr uint8_t kHandleLeft = 8;
inline constexpr uint8_t kHandleArrowStart = 9;
inline constexpr uint8_t kHandleArrowEnd = 10;
inline constexpr uint8_t kHandlePenFirst = 13;
inline constexpr uint8_t kHandlePenLast = 14;

inline constexpr size_t kMaxHandles = 8;
using HandleList = std::array<Handle, kMaxHandles>;

// Which sides of a box a box handle (1 to 8) drags; false for every other id.
constexpr bool handle_moves_left(uint8_t id) { return id == 1 || id == 7 || id == 8; }
constexpr bool handle_moves_right(uint8_t id) { return id == 3 || id == 4 || id == 5; }
constexpr bool handle_moves_top(uint8_t id) { return id == 1 || id == 2 || id == 3; }
constexpr bool handle_moves_bottom(uint8_t id) { return id == 5 || id == 6 || id == 7; }
constexpr bool is_corner_handle(uint8_t id) { return id == 1 || id == 3 || id == 5 || id == 7; }
constexpr bool is_box_handle(uint8_t id) { return id >= kHandleTopLeft && id <= kHandleLeft; }

// The eight handles of a box (corners and edge middles), in id order.
HandleList box_handles(const Rect& box);

// Writes the shape's handles in id order and returns how many (0 to 8). A text shape's handles
// sit on its frame, so its text is laid out through the measure callback.
size_t shape_handles(const Shape& shape, TextMeasureFn measure, void* context, HandleList& out);

// The first handle within tolerance of the point on both axes (a square test), 0 for none.
uint8_t handle_at(const Shape& shape, TextMeasureFn measure, void* context, Point point,
                  float tolerance);

}  // namespace vantle::annotation
