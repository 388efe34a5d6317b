// The annotation model: one shape of a document, its seven kinds (in the fixed order that
// every per-kind table and the kind index follow), and the geometry other parts ask of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "annotation/document/color.h"
#include "annotation/document/geometry.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

// How a redaction hides what it covers.
enum class RedactionStyle : uint8_t { kSecure = 0, kBox = 1 };

struct RectShape {
  float x = 0, y = 0, w = 0, h = 0;
  bool filled = false;
  friend bool operator==(const RectShape&, const RectShape&) = default;
};

// (x, y, w, h) is the ellipse's bounding box.
struct EllipseShape {
  float x = 0, y = 0, w = 0, h = 0;
  bool filled = false;
  friend bool operator==(const EllipseShape&, const EllipseShape&) = default;
};

// From (x1, y1) to (x2, y2); a plain line when the end carries no head.
struct ArrowShape {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool head_at_end = true;
  friend bool operator==(const ArrowShape&, const ArrowShape&) = default;
};

struct TextShape {
  float x = 0, y = 0;        // top-left of the text box
  std::string text;          // UTF-8
  std::string font_family;   // UTF-8; empty: the default family
  float font_size = 0;
  float box_w = 0;           // 0 or less: the width follows the text
  float box_h = 0;           // minimum height of the box
  bool sized = false;        // the user has fixed the width
  TextAlignment align = TextAlignment::kLeft;
  friend bool operator==(const TextShape&, const TextShape&) = default;
};

struct HighlightShape {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const HighlightShape&, const HighlightShape&) = default;
};

// A redaction region.
struct BlurShape {
  float x = 0, y = 0, w = 0, h = 0;
  RedactionStyle style = RedactionStyle::kSecure;
  float strength = 0;
  uint64_t seed = 0;
  friend bool operator==(const BlurShape&, const BlurShape&) = default;
};

// A pen stroke, points in drawing order.
struct FreehandShape {
  std::vector<Point> points;
  friend bool operator==(const FreehandShape&, const FreehandShape&) = default;
};

// The kind index of each alternative, as per-kind tables and the scene format number them.
enum class ShapeKindIndex : uint8_t {
  kRect = 0,
  kEllipse = 1,
  kArrow = 2,
  kText = 3,
  kHighlight = 4,
  kBlur = 5,
  kFreehand = 6,
};
inline constexpr size_t kShapeKindCount = 7;

// A shape's payload: always exactly one of the seven kinds. Converts implicitly from each
// alternative, so `snapshot.add_shape(ArrowShape{...}, color, width)` reads naturally.
class ShapeKind {
 public:
  using Variant = std::variant<RectShape, EllipseShape, ArrowShape, TextShape, HighlightShape,
                               BlurShape, FreehandShape>;

  ShapeKind() = default;
  template <typename Kind>
    requires std::is_constructible_v<Variant, Kind&&> &&
             (!std::is_same_v<std::remove_cvref_t<Kind>, ShapeKind>)
  ShapeKind(Kind&& kind) : value_(std::forward<Kind>(kind)) {}

  size_t index() const { return value_.index(); }
  ShapeKindIndex kind_index() const { return static_cast<ShapeKindIndex>(value_.index()); }

  template <typename Kind>
  bool is() const {
    return std::holds_alternative<Kind>(value_);
  }
  // The payload as that kind, or null when it holds another.
  template <typename Kind>
  Kind* as() {
    return std::get_if<Kind>(&value_);
  }
  template <typename Kind>
  const Kind* as() const {
    return std::get_if<Kind>(&value_);
  }

  template <typename Visitor>
  decltype(auto) visit(Visitor&& visitor) {
    return std::visit(std::forward<Visitor>(visitor), value_);
  }
  template <typename Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), value_);
  }

  // Moves the geometry (box origin, text origin, arrow end points, pen points); nothing else.
  void translate(float dx, float dy);

  // Same kind and every field equal; floats by value, so a NaN never equals anything.
  friend bool operator==(const ShapeKind&, const ShapeKind&) = default;

 private:
  Variant value_;
};

static_assert(std::is_same_v<std::variant_alternative_t<0, ShapeKind::Variant>, RectShape>);
static_assert(std::is_same_v<std::variant_alternative_t<5, ShapeKind::Variant>, BlurShape>);
static_assert(std::variant_size_v<ShapeKind::Variant> == kShapeKindCount);

// Layer classes, drawn in this order; hit testing searches them the other way round.
inline constexpr uint8_t kRedactionLayer = 0;
inline constexpr uint8_t kHighlightLayer = 1;
inline constexpr uint8_t kShapeLayer = 2;

// Style kinds: the group of style controls that apply to a shape kind.
inline constexpr uint8_t kTextStyleKind = 1;
inline constexpr uint8_t kStrokeStyleKind = 2;
inline constexpr uint8_t kHighlightStyleKind = 3;
inline constexpr uint8_t kRedactionStyleKind = 4;

uint8_t style_kind_of(const ShapeKind& kind);

// The box of a rect, ellipse, highlight or redaction as stored; none for the other kinds.
std::optional<Rect> box_of(const ShapeKind& kind);

struct Shape {
  uint64_t id = 0;  // unique within a snapshot; never 0, which stands for no shape
  RgbaColor color;
  float stroke_width = 0;
  ShapeKind kind;
  bool shadow = true;

  // kRedactionLayer, kHighlightLayer or kShapeLayer.
  uint8_t layer() const;

  // A text shape's size exists only as laid-out text, so both take the measure callback.
  Rect bounds(TextMeasureFn measure, void* context) const;
  // The bounds grown on every side by the room the stroke (or an arrowhead) needs.
  Rect outer_bounds(TextMeasureFn measure, void* context) const;

  friend bool operator==(const Shape&, const Shape&) = default;
};

}  // namespace vantle::annotation
