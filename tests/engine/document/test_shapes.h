// Small builders for the shapes that document tests use again and again.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "annotation/document/shape.h"

namespace vantle::annotation {

// Readable failure messages for the value types.
inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << ")";
}
inline void PrintTo(const Point& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}

}  // namespace vantle::annotation

namespace vantle::annotation::testing {

inline Shape make_shape(ShapeKind kind, float stroke_width = 0, uint64_t id = 1,
                        RgbaColor color = {255, 0, 0, 255}) {
  Shape shape;
  shape.id = id;
  shape.color = color;
  shape.stroke_width = stroke_width;
  shape.kind = std::move(kind);
  return shape;
}

// Left-aligned text of size 10 in the default family, its width following the text.
inline TextShape text_at(float x, float y, std::string text) {
  TextShape shape;
  shape.x = x;
  shape.y = y;
  shape.text = std::move(text);
  shape.font_size = 10;
  return shape;
}

}  // namespace vantle::annotation::testing
