// The live view's split of the scene while shapes change: where it falls, when the kept picture still
// holds, and when a frame is drawn whole instead.
#include "annotation/render/scene_split_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vantle::annotation {
namespace {

constexpr RgbaColor kRed{255, 0, 0, 255};
const Rect kWindow{0, 0, 400, 300};

// Three rectangles; the last one is the one a drag moves.
Snapshot three_rectangles() {
  Snapshot snapshot;
  snapshot.add_shape(RectShape{10, 10, 40, 40, false}, kRed, 4);
  snapshot.add_shape(RectShape{100, 10, 40, 40, false}, kRed, 4);
  snapshot.add_shape(RectShape{200, 10, 40, 40, false}, kRed, 4);
  return snapshot;
}

// The snapshot with one of its rectangles moved dx to the right.
Snapshot with_moved(const Snapshot& snapshot, size_t index, float dx) {
  Snapshot result = snapshot;
  auto* rect = result.shapes[index].kind.as<RectShape>();
  EXPECT_NE(rect, nullptr);
  if (rect != nullptr) rect->x += dx;
  return result;
}

class SceneSplitPlanTest : public ::testing::Test {
 protected:
  SceneSplitPlan plan;
  RenderOptions options;
  SceneSplitPlan::ViewPlace place{5, 7};

  // Plans a frame of the snapshot after one that drew `last`, then remembers it as drawn.
  std::optional<SceneSplitPlan::Split> frame(const Snapshot& snapshot, const std::vector<Shape>* last) {
    return plan.plan(snapshot, options, kWindow, place, last);
  }
};

TEST_F(SceneSplitPlanTest, SplitsAtTheFirstChangedShapeAndKeepsThatWhileOnlyShapesAboveChange) {
  Snapshot before = three_rectangles();
  EXPECT_FALSE(frame(before, nullptr)) << "the first frame is whole";
  EXPECT_FALSE(frame(before, &before.shapes)) << "nothing changed";

  const Snapshot moved = with_moved(before, 2, 5);
  const auto first = frame(moved, &before.shapes);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 2u);

  const Snapshot further = with_moved(moved, 2, 5);
  const auto second = frame(further, &moved.shapes);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->index, 2u);
  EXPECT_EQ(second->generation, first->generation) << "the picture under the moving shape still holds";

  // The drag ends: the settling frame and hover frames keep drawing over the same picture.
  const auto settled = frame(further, &further.shapes);
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->generation, first->generation);

  // A new shape on top draws over the same picture too: everything under the split is as it was.
  Snapshot added = further;
  added.add_shape(RectShape{300, 100, 20, 20, false}, kRed, 2);
  const auto with_new = frame(added, &further.shapes);
  ASSERT_TRUE(with_new);
  EXPECT_EQ(with_new->index, 2u);
  EXPECT_EQ(with_new->generation, first->generation);

  // A shape under the split changes: a new picture, split at it.
  const Snapshot lower = with_moved(added, 0, 3);
  const auto moved_lower = frame(lower, &added.shapes);
  ASSERT_TRUE(moved_lower);
  EXPECT_EQ(moved_lower->index, 0u);
  EXPECT_NE(moved_lower->generation, first->generation);
}

TEST_F(SceneSplitPlanTest, DeletingTheShapesAboveDrawsWholeAndANewSplitFollows) {
  Snapshot before = three_rectangles();
  EXPECT_FALSE(frame(before, nullptr));
  const Snapshot moved = with_moved(before, 1, 4);
  const auto split = frame(moved, &before.shapes);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->index, 1u);

  // The shapes from the split on are deleted: the picture holds the first shape, which is still there.
  Snapshot fewer = moved;
  fewer.shapes.resize(1);
  const auto after_delete = frame(fewer, &moved.shapes);
  ASSERT_TRUE(after_delete);
  EXPECT_EQ(after_delete->index, 1u);
  EXPECT_EQ(after_delete->generation, split->generation);

  // The first shape is deleted as well: nothing is left to draw over a picture.
  Snapshot none;
  none.shapes.clear();
  EXPECT_FALSE(frame(none, &fewer.shapes));
}

TEST_F(SceneSplitPlanTest, FramesThatCannotBeSplitAreDrawnWhole) {
  const Snapshot before = three_rectangles();
  const Snapshot moved = with_moved(before, 1, 4);

  struct Case {
    const char* name;
    void (*change)(Snapshot& snapshot, RenderOptions& options, SceneSplitPlan::ViewPlace& place);
  };
  static const TextEditOverlay kEdit{};
  const Case cases[] = {
      {"a text edit is open", [](Snapshot&, RenderOptions& o, SceneSplitPlan::ViewPlace&) { o.text_edit = &kEdit; }},
      {"text masks are shown", [](Snapshot&, RenderOptions& o, SceneSplitPlan::ViewPlace&) { o.show_text_masks = 1; }},
      // Highlights lie under every shape, wherever they are in the list.
      {"a highlight past the split",
       [](Snapshot& s, RenderOptions&, SceneSplitPlan::ViewPlace&) {
         s.add_shape(HighlightShape{0, 0, 50, 20}, RgbaColor{255, 255, 0, 128}, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneSplitPlan fresh;
    plan = fresh;
    options = RenderOptions{};
    Snapshot changed = moved;
    c.change(changed, options, place);
    EXPECT_FALSE(frame(before, nullptr));
    EXPECT_FALSE(frame(changed, &before.shapes));
  }
}

TEST_F(SceneSplitPlanTest, AMovingViewDrawsWholeUntilItStands) {
  const Snapshot before = three_rectangles();
  EXPECT_FALSE(frame(before, nullptr));
  const Snapshot moved = with_moved(before, 2, 4);
  ASSERT_TRUE(frame(moved, &before.shapes));

  // Panning while the shape moves: the picture would serve one frame only.
  const Snapshot again = with_moved(moved, 2, 4);
  place.offset_x += 10;
  EXPECT_FALSE(frame(again, &moved.shapes));
  const Snapshot third = with_moved(again, 2, 4);
  options.zoom = 2;
  EXPECT_FALSE(frame(third, &again.shapes)) << "a zoom is a move of the view too";

  // The view stands again: the next change splits anew.
  const Snapshot fourth = with_moved(third, 2, 4);
  const auto split = frame(fourth, &third.shapes);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->index, 2u);
}

TEST_F(SceneSplitPlanTest, ForgettingThePictureMakesTheNextSplitNew) {
  const Snapshot before = three_rectangles();
  EXPECT_FALSE(frame(before, nullptr));
  const Snapshot moved = with_moved(before, 2, 4);
  const auto first = frame(moved, &before.shapes);
  ASSERT_TRUE(first);
  plan.forget();
  const Snapshot again = with_moved(moved, 2, 4);
  const auto second = frame(again, &moved.shapes);
  ASSERT_TRUE(second);
  EXPECT_NE(second->generation, first->generation);
}

}  // namespace
}  // namespace vantle::annotation
