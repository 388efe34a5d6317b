// The per-shape cache's frame sweep: entries a frame did not use go, the others stay for the next.
#include "annotation/render/shape_cache.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vantle::annotation
