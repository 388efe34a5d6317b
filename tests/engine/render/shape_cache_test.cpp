// The per-shape cache's frame sweep: entries a frame did not use go, the others stay for the next.
#include "annotation/render/shape_cache.h"

#include <gtest/gtest.h>

#include "annotation/render/scene_renderer.h"

namespace vantle::annotation {
namespace {

struct Entry {
  int value = 0;
  bool provisional = false;
};

TEST(ShapeCache, SweepDropsEntriesTheFrameDidNotUse) {
  ShapeCache<Entry> cache;
  cache.use(1).value = 10;
  cache.use(2).value = 20;
  cache.sweep_unused();
  ASSERT_EQ(cache.size(), 2u);

  // Next frame draws only shape 2.
  EXPECT_EQ(cache.use(2).value, 20);
  cache.sweep_unused();
  EXPECT_EQ(cache.find(1), nullptr);
  ASSERT_NE(cache.find(2), nullptr);

  // A frame that draws nothing empties the cache.
  cache.sweep_unused();
  EXPECT_EQ(cache.size(), 0u);
}

// A frame drawn in parts draws only some shapes: its sweep keeps the entries of every shape still there, so
// the shapes under a kept picture keep their work for when the picture is drawn again.
TEST(ShapeCache, PartFramesDropOnlyTheEntriesOfShapesGone) {
  ShapeCache<Entry> cache;
  Snapshot snapshot;
  const uint64_t kept = snapshot.add_shape(RectShape{0, 0, 10, 10, false}, RgbaColor{0, 0, 0, 255}, 2);
  const uint64_t drawn = snapshot.add_shape(RectShape{20, 0, 10, 10, false}, RgbaColor{0, 0, 0, 255}, 2);
  cache.use(kept).value = 1;
  cache.use(drawn).value = 2;
  cache.use(999).value = 3;  // a shape deleted since
  cache.sweep(snapshot, FrameScope::kWhole);
  ASSERT_EQ(cache.size(), 3u);
  cache.use(drawn);
  cache.sweep(snapshot, FrameScope::kPart);
  ASSERT_NE(cache.find(kept), nullptr) << "not drawn this frame, but still a shape";
  EXPECT_EQ(cache.find(kept)->value, 1);
  EXPECT_NE(cache.find(drawn), nullptr);
  EXPECT_EQ(cache.find(999), nullptr);
  // A whole frame that draws only one of them drops the other's work as ever.
  cache.use(drawn);
  cache.sweep(snapshot, FrameScope::kWhole);
  EXPECT_EQ(cache.find(kept), nullptr);
}

TEST(ShapeCache, FindDoesNotMarkAnEntryAsUsed) {
  ShapeCache<Entry> cache;
  cache.use(7);
  cache.sweep_unused();
  ASSERT_NE(cache.find(7), nullptr);
  cache.sweep_unused();
  EXPECT_EQ(cache.find(7), nullptr);
}

TEST(ShapeCache, EraseUnlessKeepsOnlyAcceptedIds) {
  ShapeCache<Entry> cache;
  for (uint64_t id = 1; id <= 5; ++id) cache.use(id);
  cache.erase_unless([](uint64_t id) { return id % 2 == 1; });
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.find(2), nullptr);
  EXPECT_NE(cache.find(5), nullptr);
}

TEST(ShapeCache, AnyOfSeesEveryEntry) {
  ShapeCache<Entry> cache;
  cache.use(1);
  EXPECT_FALSE(cache.any_of([](const Entry& e) { return e.provisional; }));
  cache.use(9).provisional = true;
  EXPECT_TRUE(cache.any_of([](const Entry& e) { return e.provisional; }));
  cache.erase(9);
  EXPECT_FALSE(cache.any_of([](const Entry& e) { return e.provisional; }));
}

// One frame of the scene renderer, on a canvas nobody looks at.
void draw_frame(const Snapshot& snapshot) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  SceneRenderer::draw(snapshot, cr, nullptr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST(ShapeCache, EveryFrameSweepsEveryLiveCache) {
  Snapshot snapshot;
  const uint64_t rect = snapshot.add_shape(RectShape{1, 1, 4, 4, false}, {0, 0, 0, 255}, 1);
  TextShape letter;
  letter.text = "a";
  letter.font_size = 12;
  const uint64_t text = snapshot.add_shape(letter, {}, 1);
  ShapeCache<Entry> shadows;
  ShapeCache<Entry> redactions(SweepStep::kAfterRedactions);
  ShapeCache<Entry> glyph_masks(SweepStep::kAfterShapes, SweepRule::kNotText);

  shadows.use(rect);
  shadows.use(42);
  redactions.use(7);
  glyph_masks.use(text);
  glyph_masks.use(rect);
  draw_frame(snapshot);
  EXPECT_EQ(shadows.size(), 2u) << "used in this frame";
  EXPECT_EQ(redactions.size(), 1u);
  EXPECT_EQ(glyph_masks.find(rect), nullptr) << "no longer names a text shape";
  EXPECT_NE(glyph_masks.find(text), nullptr);

  shadows.use(rect);
  draw_frame(snapshot);
  EXPECT_EQ(shadows.find(42), nullptr) << "not drawn in this frame";
  EXPECT_NE(shadows.find(rect), nullptr);
  EXPECT_EQ(redactions.size(), 0u);
  EXPECT_NE(glyph_masks.find(text), nullptr) << "text work stays while the shape is text";

  snapshot.remove_shape(text);
  draw_frame(snapshot);
  EXPECT_EQ(glyph_masks.size(), 0u) << "a deleted text loses its mask in the first frame without it";
}

TEST(ShapeCache, ADestroyedCacheLeavesTheSweep) {
  Snapshot snapshot;
  {
    ShapeCache<Entry> gone;
    gone.use(1);
    draw_frame(snapshot);
  }
  // Sweeping after the cache is gone must not reach it.
  draw_frame(snapshot);
  ShapeCache<Entry> live;
  live.use(3);
  draw_frame(snapshot);
  draw_frame(snapshot);
  EXPECT_EQ(live.size(), 0u);
}

}  // namespace
}  // namespace vantle::annotation
