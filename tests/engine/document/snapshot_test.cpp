// Snapshot list operations (add, find, remove, z-order), equality and the export extent.
#include "annotation/document/snapshot.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/document/fixed_advance_measure.h"
#include "tests/engine/document/test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::fixed_advance_measure;
using testing::make_shape;
using testing::text_at;

constexpr RgbaColor kRed{255, 0, 0, 255};

std::vector<uint64_t> ids_of(const Snapshot& snapshot) {
  std::vector<uint64_t> ids;
  for (const Shape& shape : snapshot.shapes) {
    ids.push_back(shape.id);
  }
  return ids;
}

// Shapes 1 to 5, in that order.
Snapshot five_rects() {
  Snapshot snapshot;
  for (int i = 0; i < 5; ++i) {
    snapshot.add_shape(RectShape{0, 0, 10, 10, false}, kRed, 2);
  }
  return snapshot;
}

TEST(Snapshot, AddShapeAppendsWithTheNextId) {
  Snapshot snapshot;
  EXPECT_EQ(snapshot.next_id, 1u);
  EXPECT_EQ(snapshot.add_shape(ArrowShape{0, 0, 5, 5, true}, kRed, 3), 1u);
  EXPECT_EQ(snapshot.add_shape(HighlightShape{0, 0, 5, 5}, kRed, 0), 2u);
  EXPECT_EQ(snapshot.next_id, 3u);
  ASSERT_EQ(snapshot.shapes.size(), 2u);
  const Shape& arrow = snapshot.shapes[0];
  EXPECT_EQ(arrow.id, 1u);
  EXPECT_EQ(arrow.color, kRed);
  EXPECT_EQ(arrow.stroke_width, 3);
  EXPECT_TRUE(arrow.shadow);
  EXPECT_EQ(arrow.kind, (ShapeKind{ArrowShape{0, 0, 5, 5, true}}));
  EXPECT_TRUE(snapshot.shapes[1].kind.is<HighlightShape>());
}

TEST(Snapshot, AddShapeNeverGivesIdZero) {
  // A counter rebuilt from a file whose top id is the largest u64 has wrapped to 0.
  Snapshot snapshot;
  snapshot.next_id = 0;
  EXPECT_EQ(snapshot.add_shape(RectShape{}, kRed, 1), 1u);
  EXPECT_EQ(snapshot.next_id, 2u);
}

TEST(Snapshot, FindAndRemoveByIdKeepOrder) {
  Snapshot snapshot = five_rects();
  EXPECT_EQ(snapshot.find_shape(3)->id, 3u);
  EXPECT_EQ(snapshot.find_shape(9), nullptr);
  EXPECT_EQ(snapshot.find_shape(0), nullptr);
  snapshot.find_shape(3)->stroke_width = 7;
  const Snapshot& read_only = snapshot;
  EXPECT_EQ(read_only.find_shape(3)->stroke_width, 7);

  EXPECT_FALSE(snapshot.remove_shape(9));
  EXPECT_TRUE(snapshot.remove_shape(3));
  EXPECT_FALSE(snapshot.remove_shape(3));
  EXPECT_EQ(ids_of(snapshot), (std::vector<uint64_t>{1, 2, 4, 5}));
  // Removing a shape never gives its id back.
  EXPECT_EQ(snapshot.next_id, 6u);
}

TEST(Snapshot, FindGivesTheFirstOfDuplicateIds) {
  Snapshot snapshot;
  snapshot.shapes.push_back(make_shape(RectShape{}, 1, 4));
  snapshot.shapes.push_back(make_shape(RectShape{}, 2, 4));
  EXPECT_EQ(snapshot.find_shape(4)->stroke_width, 1);
}

TEST(Snapshot, ZOrderMoves) {
  enum class Move { kFront, kBack, kAbove, kBelow };
  struct Case {
    const char* name;
    Move move;
    uint64_t id, reference;
    bool moved;
    std::vector<uint64_t> order;  // after the move, starting from 1 2 3 4 5
  } cases[] = {
      {"front", Move::kFront, 2, 0, true, {1, 3, 4, 5, 2}},
      {"front of the last", Move::kFront, 5, 0, false, {1, 2, 3, 4, 5}},
      {"front absent", Move::kFront, 9, 0, false, {1, 2, 3, 4, 5}},
      {"back", Move::kBack, 4, 0, true, {4, 1, 2, 3, 5}},
      {"back of the first", Move::kBack, 1, 0, false, {1, 2, 3, 4, 5}},
      {"back absent", Move::kBack, 9, 0, false, {1, 2, 3, 4, 5}},
      // Upwards past the reference.
      {"above a later shape", Move::kAbove, 1, 3, true, {2, 3, 1, 4, 5}},
      // Downwards to just after the reference.
      {"above an earlier shape", Move::kAbove, 5, 2, true, {1, 2, 5, 3, 4}},
      {"directly below the reference", Move::kAbove, 2, 3, true, {1, 3, 2, 4, 5}},
      // Already directly after the reference: nothing moves.
      {"already above", Move::kAbove, 4, 3, false, {1, 2, 3, 4, 5}},
      {"above itself", Move::kAbove, 3, 3, false, {1, 2, 3, 4, 5}},
      {"above an absent reference", Move::kAbove, 3, 9, false, {1, 2, 3, 4, 5}},
      {"above, absent shape", Move::kAbove, 9, 3, false, {1, 2, 3, 4, 5}},
      {"below an earlier shape", Move::kBelow, 5, 2, true, {1, 5, 2, 3, 4}},
      {"below a later shape", Move::kBelow, 1, 4, true, {2, 3, 1, 4, 5}},
      {"directly above the reference", Move::kBelow, 3, 2, true, {1, 3, 2, 4, 5}},
      // Already directly before the reference: nothing moves.
      {"already below", Move::kBelow, 2, 3, false, {1, 2, 3, 4, 5}},
      {"below itself", Move::kBelow, 3, 3, false, {1, 2, 3, 4, 5}},
      {"below an absent reference", Move::kBelow, 3, 9, false, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot snapshot = five_rects();
    bool moved = false;
    switch (c.move) {
      case Move::kFront: moved = snapshot.move_to_front(c.id); break;
      case Move::kBack: moved = snapshot.move_to_back(c.id); break;
      case Move::kAbove: moved = snapshot.move_above(c.id, c.reference); break;
      case Move::kBelow: moved = snapshot.move_below(c.id, c.reference); break;
    }
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(ids_of(snapshot), c.order);
  }
}

TEST(Snapshot, MovesIgnoreLayerClasses) {
  Snapshot snapshot;
  snapshot.add_shape(BlurShape{}, kRed, 0);
  snapshot.add_shape(RectShape{}, kRed, 1);
  EXPECT_TRUE(snapshot.move_to_back(2));
  EXPECT_EQ(ids_of(snapshot), (std::vector<uint64_t>{2, 1}));
}

TEST(Snapshot, Equality) {
  struct Case {
    const char* name;
    void (*change)(Snapshot&);
    bool equal;
  } cases[] = {
      {"copy", [](Snapshot&) {}, true},
      {"next id", [](Snapshot& s) { s.next_id = 9; }, false},
      {"shape changed", [](Snapshot& s) { s.shapes[0].color.a = 0; }, false},
      {"shape removed", [](Snapshot& s) { s.shapes.pop_back(); }, false},
      {"order", [](Snapshot& s) { std::swap(s.shapes[0], s.shapes[1]); }, false},
      {"crop flag", [](Snapshot& s) { s.has_crop = true; }, false},
      // Without a crop the crop rectangles are not looked at.
      {"stale crop rectangle", [](Snapshot& s) { s.crop = {1, 2, 3, 4}; }, true},
      {"unknown shapes added",
       [](Snapshot& s) { s.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(1); }, false},
      // None and an empty list are the same scene.
      {"an empty list of unknown shapes",
       [](Snapshot& s) { s.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot a;
    a.add_shape(RectShape{0, 0, 1, 1, false}, kRed, 1);
    a.add_shape(EllipseShape{0, 0, 1, 1, false}, kRed, 1);
    Snapshot b = a;
    c.change(b);
    EXPECT_EQ(a == b, c.equal);
  }
}

// Unknown shapes are compared by what they hold, not by which list holds them.
TEST(Snapshot, UnknownShapesAreComparedByContent) {
  Snapshot a;
  a.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(
      std::vector<UnknownShape>{{1, R"({"id":1,"kind":"future"})"}});
  Snapshot b;
  b.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(*a.unknown_shapes);
  EXPECT_EQ(a, b);
  b.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(
      std::vector<UnknownShape>{{2, R"({"id":1,"kind":"future"})"}});
  EXPECT_NE(a, b);
  b.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(
      std::vector<UnknownShape>{{1, R"({"id":2,"kind":"future"})"}});
  EXPECT_NE(a, b);
}

TEST(Snapshot, CropsAreComparedWhenBothHaveOne) {
  Snapshot a;
  a.has_crop = true;
  a.crop = {0, 0, 100, 100};
  Snapshot b = a;
  EXPECT_EQ(a, b);
  b.crop.w = 99;
  EXPECT_NE(a, b);
  b.crop.w = std::numeric_limits<float>::quiet_NaN();
  Snapshot c = b;
  EXPECT_NE(b, c);
}

TEST(Snapshot, CopiesAreIndependent) {
  Snapshot original;
  original.add_shape(FreehandShape{{{1, 1}, {2, 2}}}, kRed, 2);
  Snapshot copy = original;
  copy.shapes[0].kind.as<FreehandShape>()->points.push_back({3, 3});
  EXPECT_EQ(original.shapes[0].kind.as<FreehandShape>()->points.size(), 2u);
}

TEST(CanvasBounds, CoversShapesOutsideTheImage) {
  const Rect image{0, 0, 100, 80};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Shape> shapes;
    Rect expected;
  } cases[] = {
      {"no shapes", {}, image},
      // Inside the image by more than the margin: the image itself.
      {"shape inside", {make_shape(RectShape{20, 20, 20, 20, false}, 4)}, image},
      // Inside, but closer to the edge than the margin: the margin reaches past the image.
      {"shape near the edge", {make_shape(RectShape{10, 10, 20, 20, false}, 4)}, {-2, -2, 102, 82}},
      // 30 out to the left: origin 30 plus the margin of 10 to the left.
      {"thirty out to the left", {make_shape(RectShape{-30, 10, 20, 20, false})}, {-40, 0, 140, 80}},
      // Stroke margins count: outer bounds reach x = 104 + 10.
      {"stroke past the right", {make_shape(EllipseShape{50, 30, 52, 20, false}, 4)}, {0, 0, 114, 80}},
      // Redactions never count, however far out.
      {"only redactions", {make_shape(BlurShape{-500, -500, 50, 50, RedactionStyle::kSecure, 16, 0})},
       image},
      // Whitespace texts have no ink.
      {"only blank text", {make_shape(text_at(-300, 0, "   \n "))}, image},
      // A text counts by its inked line grown by 24, not its frame: "ab" at (-50, 100)
      // inks -74..-6 across and 76..134 down; plus the margin.
      {"text ink", {make_shape(text_at(-50, 100, "ab"))}, {-84, 0, 184, 144}},
      // A redaction next to a counted shape changes nothing.
      {"redaction beside a shape",
       {make_shape(BlurShape{-500, 0, 10, 10, RedactionStyle::kBox, 16, 0}),
        make_shape(RectShape{90, 90, 20, 20, false})},
       {0, 0, 120, 120}},
      // A shape at a NaN place cannot be covered; an export must not grow without end.
      {"NaN shape", {make_shape(RectShape{nan, 0, 10, 10, false})}, image},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Snapshot::canvas_bounds(c.shapes, fixed_advance_measure, nullptr, image, 10),
              c.expected);
  }
}

}  // namespace
}  // namespace vantle::annotation
