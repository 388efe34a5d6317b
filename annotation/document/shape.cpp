// The kind-level rules of a shape that need no text layout: translation, layer class,
// style kind and the box of the box kinds.
#include "annotation/document/shape.h"

namespace vantle::annotation {

namespace {

// The kinds stored as an origin and a size. Text is left out although it has an x and y, because
// its size only comes from layout.
template <typename Kind>
constexpr bool kIsBoxKind = std::is_same_v<Kind, RectShape> || std::is_same_v<Kind, EllipseShape> ||
                            std::is_same_v<Kind, HighlightShape> || std::is_same_v<Kind, BlurShape>;

}  // namespace

void ShapeKind::translate(float dx, float dy) {
  visit([dx, dy](auto& shape) {
    using Kind = std::remove_cvref_t<decltype(shape)>;
    // An arrow has no single origin, so both ends move by the same amount, which keeps its length
    // and direction.
    if constexpr (std::is_same_v<Kind, ArrowShape>) {
      shape.x1 += dx, shape.y1 += dy;
      shape.x2 += dx, shape.y2 += dy;
    } else if constexpr (std::is_same_v<Kind, FreehandShape>) {
      for (Point& point : shape.points) {
        point.x += dx, point.y += dy;
      }
    } else {
      // Box kinds and text share this branch. A new kind without x and y would fail to compile
      // here until it gets a branch of its own.
      shape.x += dx, shape.y += dy;
    }
  });
}

uint8_t style_kind_of(const ShapeKind& kind) {
  // There is no default label, so a compiler that warns about unhandled enum values can point here
  // when a kind is added.
  switch (kind.kind_index()) {
    case ShapeKindIndex::kText:
      return kTextStyleKind;
    case ShapeKindIndex::kHighlight:
      return kHighlightStyleKind;
    case ShapeKindIndex::kBlur:
      return kRedactionStyleKind;
    case ShapeKindIndex::kRect:
    case ShapeKindIndex::kEllipse:
    case ShapeKindIndex::kArrow:
    case ShapeKindIndex::kFreehand:
      break;
  }
  return kStrokeStyleKind;
}

std::optional<Rect> box_of(const ShapeKind& kind) {
  return kind.visit([](const auto& shape) -> std::optional<Rect> {
    using Kind = std::remove_cvref_t<decltype(shape)>;
    if constexpr (kIsBoxKind<Kind>) {
      return Rect{shape.x, shape.y, shape.w, shape.h};
    } else {
      // Arrow, text and pen strokes end here; Shape::bounds gives an extent for those too.
      return std::nullopt;
    }
  });
}

uint8_t Shape::layer() const {
  if (kind.is<BlurShape>()) {
    return kRedactionLayer;
  }
  if (kind.is<HighlightShape>()) {
    return kHighlightLayer;
  }
  return kShapeLayer;
}

}  // namespace vantle::annotation
