// The shape model: kind order, equality (NaN never equal), translation, layer class, style
// kind and the colour word.
#include "annotation/document/shape.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/document/test_shapes.h"

namespace vantle::annotation {
namespace {

// A NaN compares unequal to every float, itself included, so one NaN field is enough to make a
// field-by-field comparison false. A bytewise comparison would instead call two copies equal.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One shape of every kind, in kind order.
std::vector<ShapeKind> one_of_each_kind() {
  // The position in this list is the index that several tests rely on: kinds[3] must be the text,
  // and the tables expected[] and is_box[] below are read with the same index. A new kind needs a
  // row in each of them, or the loops read past their end. The four box kinds share the box 1, 2,
  // 3, 4, which BoxKindsGiveTheirStoredBox expects back.
  return {RectShape{1, 2, 3, 4, false},
          EllipseShape{1, 2, 3, 4, true},
          ArrowShape{1, 2, 3, 4, true},
          TextShape{1, 2, "hi", "Menlo", 16, 0, 0, false, TextAlignment::kLeft},
          HighlightShape{1, 2, 3, 4},
          BlurShape{1, 2, 3, 4, RedactionStyle::kSecure, 16, 99},
          FreehandShape{{{1, 2}, {3, 4}}}};
}

// The equality cases change one field away from this baseline, so it must not already hold a
// changed value: id 6, stroke width 5, red 11, alpha 254 or a shadow that is off.
Shape shape_of(ShapeKind kind) {
  return testing::make_shape(std::move(kind), 4, 5, {10, 20, 30, 255});
}

TEST(ShapeKind, KeepsTheFixedKindOrder) {
  const std::vector<ShapeKind> kinds = one_of_each_kind();
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    // Both the variant position and the kind_index() value must equal i, so reordering either one
    // alone fails here.
    EXPECT_EQ(kinds[i].index(), i);
    EXPECT_EQ(static_cast<size_t>(kinds[i].kind_index()), i);
  }
  EXPECT_TRUE(kinds[3].is<TextShape>());
  EXPECT_EQ(kinds[3].as<TextShape>()->text, "hi");
  // Asking for a kind that is not held gives a null pointer, so as<>() may be dereferenced only
  // where the kind is known.
  EXPECT_EQ(kinds[3].as<RectShape>(), nullptr);
}

TEST(ShapeEquality, ComparesEveryFieldAndNeverMatchesNaN) {
  struct Case {
    const char* name;
    // The changes dereference as<RectShape>() without a check, which holds because each one starts
    // from a fresh rect.
    std::function<void(Shape&)> change;  // applied to a copy of the rect shape
    bool equal;
  } cases[] = {
      {"unchanged copy", [](Shape&) {}, true},
      {"id", [](Shape& s) { s.id = 6; }, false},
      // Only the alpha channel differs.
      {"colour alpha", [](Shape& s) { s.color.a = 254; }, false},
      {"colour red", [](Shape& s) { s.color.r = 11; }, false},
      {"stroke width", [](Shape& s) { s.stroke_width = 5; }, false},
      {"shadow", [](Shape& s) { s.shadow = false; }, false},
      {"filled", [](Shape& s) { s.kind.as<RectShape>()->filled = true; }, false},
      {"width", [](Shape& s) { s.kind.as<RectShape>()->w = 3.5f; }, false},
      // The same box as another kind is another shape.
      {"kind", [](Shape& s) { s.kind = HighlightShape{1, 2, 3, 4}; }, false},
      // A NaN makes a shape unequal even to its own copy.
      {"NaN coordinate", [](Shape& s) { s.kind.as<RectShape>()->y = kNaN; }, false},
      {"NaN stroke width", [](Shape& s) { s.stroke_width = kNaN; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pair is rebuilt for each case, so a change never carries over into the next one.
    Shape a = shape_of(RectShape{1, 2, 3, 4, false});
    Shape b = a;
    c.change(b);
    EXPECT_EQ(a == b, c.equal);
    // The reversed comparison checks that equality is symmetric.
    EXPECT_EQ(b == a, c.equal);
  }
}

TEST(ShapeEquality, NaNShapeIsUnequalToItself) {
  // Here both sides carry the same NaN, while in the table above only the changed copy has it.
  // Nothing else differs, so the NaN alone must make the comparison false.
  const Shape shape = shape_of(ArrowShape{0, 0, kNaN, 1, true});
  const Shape copy = shape;
  EXPECT_FALSE(shape == copy);
}

TEST(ShapeEquality, ComparesPayloadFieldsOfEveryKind) {
  struct Case {
    const char* name;
    // Both sides are written out in full and differ in one field at most, so a failing row points
    // at that field. The NaN rows look identical and still expect false. In the seed row the low
    // 32 bits are zero on both sides, so a comparison cut to 32 bits would wrongly find them
    // equal.
    ShapeKind a, b;
    bool equal;
  } cases[] = {
      // Floats compare by value: negative zero equals zero.
      {"zero and negative zero", RectShape{0, 0, 1, 1, false}, RectShape{-0.0f, 0, 1, 1, false},
       true},
      {"arrow head", ArrowShape{1, 2, 3, 4, true}, ArrowShape{1, 2, 3, 4, false}, false},
      {"text bytes", TextShape{0, 0, "a", "", 16, 0, 0, false, TextAlignment::kLeft},
       TextShape{0, 0, "A", "", 16, 0, 0, false, TextAlignment::kLeft}, false},
      {"text family", TextShape{0, 0, "a", "", 16, 0, 0, false, TextAlignment::kLeft},
       TextShape{0, 0, "a", "Menlo", 16, 0, 0, false, TextAlignment::kLeft}, false},
      {"text sized", TextShape{0, 0, "a", "", 16, 50, 0, false, TextAlignment::kLeft},
       TextShape{0, 0, "a", "", 16, 50, 0, true, TextAlignment::kLeft}, false},
      {"text align", TextShape{0, 0, "a", "", 16, 0, 0, false, TextAlignment::kLeft},
       TextShape{0, 0, "a", "", 16, 0, 0, false, TextAlignment::kRight}, false},
      {"text NaN box height", TextShape{0, 0, "a", "", 16, 0, kNaN, false, TextAlignment::kLeft},
       TextShape{0, 0, "a", "", 16, 0, kNaN, false, TextAlignment::kLeft}, false},
      {"redaction style", BlurShape{0, 0, 1, 1, RedactionStyle::kSecure, 16, 1},
       BlurShape{0, 0, 1, 1, RedactionStyle::kBox, 16, 1}, false},
      // Seeds that differ only in the high 32 bits.
      {"redaction seed", BlurShape{0, 0, 1, 1, RedactionStyle::kSecure, 16, 1ull << 40},
       BlurShape{0, 0, 1, 1, RedactionStyle::kSecure, 16, 1ull << 41}, false},
      {"redaction strength", BlurShape{0, 0, 1, 1, RedactionStyle::kSecure, 16, 1},
       BlurShape{0, 0, 1, 1, RedactionStyle::kSecure, 8, 1}, false},
      {"pen same points", FreehandShape{{{1, 1}, {2, 2}}}, FreehandShape{{{1, 1}, {2, 2}}}, true},
      {"pen one point more", FreehandShape{{{1, 1}, {2, 2}}},
       FreehandShape{{{1, 1}, {2, 2}, {2, 2}}}, false},
      {"pen point moved", FreehandShape{{{1, 1}, {2, 2}}}, FreehandShape{{{1, 1}, {2, 3}}}, false},
      {"pen NaN point", FreehandShape{{{kNaN, 1}}}, FreehandShape{{{kNaN, 1}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
  }
}

TEST(ShapeKind, TranslateMovesTheGeometryOnly) {
  struct Case {
    const char* name;
    // The move is (10, -5), so the point (1, 2) becomes (11, -3) and (3, 4) becomes (13, -1). In
    // box kinds 3 and 4 are a size and stay as they are.
    ShapeKind before, after;
  } cases[] = {
      {"rect", RectShape{1, 2, 3, 4, true}, RectShape{11, -3, 3, 4, true}},
      {"ellipse", EllipseShape{1, 2, 3, 4, false}, EllipseShape{11, -3, 3, 4, false}},
      // Both end points move.
      {"arrow", ArrowShape{1, 2, 3, 4, false}, ArrowShape{11, -3, 13, -1, false}},
      // The origin moves; the box size and the text stay.
      {"text", TextShape{1, 2, "t", "f", 16, 30, 40, true, TextAlignment::kCenter},
       TextShape{11, -3, "t", "f", 16, 30, 40, true, TextAlignment::kCenter}},
      {"highlight", HighlightShape{1, 2, 3, 4}, HighlightShape{11, -3, 3, 4}},
      {"redaction", BlurShape{1, 2, 3, 4, RedactionStyle::kBox, 16, 7},
       BlurShape{11, -3, 3, 4, RedactionStyle::kBox, 16, 7}},
      // Every point moves.
      {"pen", FreehandShape{{{1, 2}, {3, 4}}}, FreehandShape{{{11, -3}, {13, -1}}}},
      {"empty pen", FreehandShape{}, FreehandShape{}},
  };
  // The reference is not const because translate() changes the shape in place.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before.translate(10, -5);
    // Whole payloads are compared, so this also catches a changed flag, text or seed. A row with a
    // NaN could never pass.
    EXPECT_EQ(c.before, c.after);
  }
}

TEST(Shape, LayerClassAndStyleKindFollowTheKind) {
  struct Expectation {
    uint8_t layer;
    uint8_t style_kind;
  } expected[] = {
      {kShapeLayer, kStrokeStyleKind},         // rect
      {kShapeLayer, kStrokeStyleKind},         // ellipse
      {kShapeLayer, kStrokeStyleKind},         // arrow
      {kShapeLayer, kTextStyleKind},           // text
      {kHighlightLayer, kHighlightStyleKind},  // highlight
      {kRedactionLayer, kRedactionStyleKind},  // redaction
      {kShapeLayer, kStrokeStyleKind},         // pen
  };
  const std::vector<ShapeKind> kinds = one_of_each_kind();
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shape_of(kinds[i]).layer(), expected[i].layer);
    EXPECT_EQ(style_kind_of(kinds[i]), expected[i].style_kind);
  }
  // The table above compares names only and would still pass if the constants were renumbered, so
  // their values are pinned here.
  EXPECT_EQ(kRedactionLayer, 0);
  EXPECT_EQ(kHighlightLayer, 1);
  EXPECT_EQ(kShapeLayer, 2);
}

TEST(Shape, BoxKindsGiveTheirStoredBox) {
  const std::vector<ShapeKind> kinds = one_of_each_kind();
  // In kind order: arrow, text and pen give no box.
  const bool is_box[] = {true, true, false, false, true, true, false};
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(i);
    const std::optional<Rect> box = box_of(kinds[i]);
    ASSERT_EQ(box.has_value(), is_box[i]);
    if (box) {
      // The extra parentheses keep the macro from splitting the braced list at its commas.
      EXPECT_EQ(*box, (Rect{1, 2, 3, 4}));
    }
  }
}

TEST(Shape, CopiesOwnTheirPayload) {
  Shape original = shape_of(TextShape{0, 0, "original", "", 16, 0, 0, false, TextAlignment::kLeft});
  Shape copy = original;
  // If the two shapes shared the string, this write would show up in the original.
  copy.kind.as<TextShape>()->text = "changed";
  EXPECT_EQ(original.kind.as<TextShape>()->text, "original");
}

TEST(RgbaColor, WordHasRedLowestAndAlphaHighest) {
  const RgbaColor color{0x11, 0x22, 0x33, 0x44};
  // Red fills bits 0 to 7, green 8 to 15, blue 16 to 23 and alpha 24 to 31. The four bytes all
  // differ, so swapping any two channels changes the word.
  EXPECT_EQ(color.to_word(), 0x44332211u);
  EXPECT_EQ(RgbaColor::from_word(0x44332211u), color);
  EXPECT_NE((RgbaColor{0x11, 0x22, 0x33, 0x45}), color);
}

}  // namespace
}  // namespace vantle::annotation
