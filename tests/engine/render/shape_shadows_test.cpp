// The adaptive shadow of shapes and the provisional analyses made while a shape or a text moves:
// shadows beside a rectangle over light and dark pages, the modes, huge shapes, and the flag that
// asks for one more frame after a drag.
#include "annotation/render/shape_shadows.h"

#include <gtest/gtest.h>

#include "annotation/render/adaptive_refresh.h"
#include "annotation/render/base_image_pixels.h"
#include "annotation/render/text_outline_cache.h"
#include "tests/engine/render/adaptive_scene.h"
#include "tests/engine/render/fresh_render_caches.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::clear_render_caches;
using testing::draw_over;
using testing::kWhite;
using testing::kWhitePixel;
using testing::near;
using testing::Pixel;
using testing::TestCanvas;
using testing::text_box;

constexpr int64_t kDark = 0x202020;
constexpr RgbaColor kBlue{0, 0, 255, 255};

class ShapeShadows : public testing::FreshRenderCaches {};

RenderOptions with_shadow_mode(uint8_t mode) {
  RenderOptions options;
  options.shape_shadow_mode = mode;
  return options;
}

TEST_F(ShapeShadows, RectangleOverALightPageCastsItsShadowOnlyInAdaptiveMode) {
  Snapshot scene;
  scene.add_shape(RectShape{20, 20, 40, 40, true}, kBlue, 10);
  TestCanvas base(100, 100, kWhite);
  TestCanvas adaptive(100, 100, kWhite), off(100, 100, kWhite);
  draw_over(off, base, scene, with_shadow_mode(2));
  draw_over(adaptive, base, scene, with_shadow_mode(0));
  // Below and right of the box, where the shadow's offset carries it.
  const Pixel beside = adaptive.at(45, 64);
  EXPECT_LT(beside.r, 235) << beside;
  EXPECT_EQ(beside.r, beside.b) << "a black shadow only darkens";
  EXPECT_TRUE(near(off.at(45, 64), kWhitePixel, 0));
  EXPECT_TRUE(near(adaptive.at(40, 40), {0, 0, 255, 255}, 1)) << "the box itself";
  BackgroundStats stats;
  ASSERT_TRUE(shape_shadow_analysis(scene.shapes.front().id, &stats));
  EXPECT_EQ(stats.valid, 1);
  EXPECT_NEAR(stats.mean_lightness, 100.0f, 0.5f) << "the ring around the box sees only the white page";
  EXPECT_FALSE(adaptive_refresh_pending());
}

TEST_F(ShapeShadows, DarkShapeOverADarkPageCastsALightShadow) {
  Snapshot scene;
  scene.add_shape(RectShape{20, 20, 40, 40, true}, {0, 0, 0, 255}, 10);
  TestCanvas base(100, 100, kDark), canvas(100, 100, kDark);
  draw_over(canvas, base, scene, with_shadow_mode(0));
  const Pixel beside = canvas.at(45, 62);
  EXPECT_GT(beside.r, 0x20 + 20) << beside;
}

TEST_F(ShapeShadows, ParamsFollowTheMode) {
  Snapshot scene;
  const uint64_t id = scene.add_shape(RectShape{20, 20, 40, 40, false}, kBlue, 10);
  const Shape& shape = *scene.find_shape(id);
  TestCanvas base(100, 100, kWhite);
  struct Case {
    const char* name;
    uint8_t mode;
    bool with_base;
    float dx;
    uint32_t color;
  } cases[] = {
      {"always: the fixed shadow", 1, true, 2.0f, 0x5A000000},
      {"adaptive without a base image: the fixed shadow", 0, false, 2.0f, 0x5A000000},
      {"adaptive over a flat white page: the fixed geometry", 0, true, 2.0f, 0x5A000000},
      {"off: none", 2, true, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShadowParams params =
        shape_shadow_params(shape, with_shadow_mode(c.mode), c.with_base ? base.surface() : nullptr, 0, 0);
    EXPECT_FLOAT_EQ(params.dx, c.dx);
    EXPECT_EQ(params.color, c.color);
  }
}

TEST_F(ShapeShadows, ShapeOutsideTheImageGetsTheFixedShadow) {
  Snapshot scene;
  const uint64_t id = scene.add_shape(RectShape{500, 500, 40, 40, false}, kBlue, 10);
  TestCanvas base(100, 100, kWhite);
  const ShadowParams params = shape_shadow_params(*scene.find_shape(id), with_shadow_mode(0), base.surface(), 0, 0);
  EXPECT_EQ(params.color, 0x5A000000u);
  EXPECT_FALSE(shape_shadow_analysis(id, nullptr)) << "nothing to analyse, nothing cached";
}

TEST_F(ShapeShadows, HugeShapesDrawWithoutOversizedBuffers) {
  struct Case {
    const char* name;
    float stroke_width;
    bool analysed;
  } cases[] = {
      // Only the part of the ring near the image is analysed, so the mask stays small.
      {"a box far wider than a raster", 10, true},
      // The shadow's reach alone passes the raster limit: the fixed shadow, no mask.
      {"a stroke far wider than a raster", 100000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_render_caches();
    Snapshot scene;
    const uint64_t id = scene.add_shape(RectShape{-50000, 10, 100000, 30, true}, kBlue, c.stroke_width);
    TestCanvas base(100, 100, kWhite), canvas(100, 100, kWhite);
    draw_over(canvas, base, scene, with_shadow_mode(0));
    EXPECT_TRUE(near(canvas.at(50, 25), {0, 0, 255, 255}, 1)) << canvas.at(50, 25);
    EXPECT_EQ(shape_shadow_analysis(id, nullptr), c.analysed);
    const ShadowParams params = shape_shadow_params(*scene.find_shape(id), with_shadow_mode(0), base.surface(), 0, 0);
    EXPECT_EQ(params.color, 0x5A000000u);
  }
}

// One frame of a scene: drawn over the base in adaptive modes.
void frame(const Snapshot& scene, const TestCanvas& base) {
  TestCanvas canvas(base.width(), base.height(), kWhite);
  draw_over(canvas, base, scene, RenderOptions{});
}

TEST_F(ShapeShadows, DragFramesAreProvisionalUntilTheFirstStillFrame) {
  struct Case {
    const char* name;
    ShapeKind kind;
  } cases[] = {{"rectangle", RectShape{20, 20, 30, 30, false}}, {"text", text_box(20, 20, "Drag", 24)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_render_caches();
    TestCanvas base(160, 120, kWhite);
    Snapshot scene;
    const uint64_t id = scene.add_shape(c.kind, {255, 255, 255, 255}, 4);
    frame(scene, base);
    EXPECT_FALSE(adaptive_refresh_pending()) << "a still first frame is analysed in full";

    for (int step = 0; step < 3; ++step) {
      scene.find_shape(id)->kind.translate(5, 3);
      frame(scene, base);
      EXPECT_TRUE(adaptive_refresh_pending()) << "drag frame " << step;
    }
    frame(scene, base);
    EXPECT_FALSE(adaptive_refresh_pending()) << "the first still frame redoes it in full";
    frame(scene, base);
    EXPECT_FALSE(adaptive_refresh_pending());
  }
}

// While a shape moves its shadow is drawn quickly, at a reduced resolution; the first still frame draws it in
// full, and so do frames of a shape that never moved.
TEST_F(ShapeShadows, ShadowsAreQuickOnlyWhileTheShapeMoves) {
  TestCanvas base(160, 120, kWhite);
  Snapshot scene;
  const uint64_t id = scene.add_shape(RectShape{20, 20, 30, 30, false}, kBlue, 6);
  const auto params = [&] { return shape_shadow_params(*scene.find_shape(id), with_shadow_mode(0), base.surface(), 0, 0); };
  EXPECT_FALSE(params().quick) << "first frame";
  EXPECT_FALSE(params().quick) << "still";
  for (int step = 0; step < 3; ++step) {
    scene.find_shape(id)->kind.translate(4, 2);
    EXPECT_TRUE(params().quick) << "drag frame " << step;
  }
  EXPECT_FALSE(params().quick) << "the first still frame";
  EXPECT_FALSE(params().quick);
  EXPECT_FALSE(shape_shadow_params(*scene.find_shape(id), with_shadow_mode(1), base.surface(), 0, 0).quick)
      << "the fixed shadow has nothing to redo";
}

// Surfaces given one id by their caller are taken to hold the same pixels: the second is not analysed again, which
// shows here as a dark page judged as the light one it was named like. A surface without the name is judged anew,
// and a surface that already has an id keeps it.
TEST_F(ShapeShadows, SurfacesNamedAlikeShareTheirAnalysis) {
  TestCanvas light(160, 120, kWhite), named_dark(160, 120, kDark), dark(160, 120, kDark);
  const uint64_t name = new_image_id();
  EXPECT_NE(name, 0u);
  EXPECT_NE(new_image_id(), name);
  ASSERT_TRUE(name_image(light.surface(), name));
  ASSERT_TRUE(name_image(named_dark.surface(), name));
  EXPECT_FALSE(name_image(light.surface(), new_image_id())) << "an id stays with its surface";
  EXPECT_FALSE(name_image(nullptr, name));
  EXPECT_FALSE(name_image(dark.surface(), 0));
  Snapshot scene;
  const uint64_t id = scene.add_shape(RectShape{20, 20, 30, 30, false}, kBlue, 6);
  const auto lightness_over = [&](TestCanvas& base) {
    shape_shadow_params(*scene.find_shape(id), with_shadow_mode(0), base.surface(), 0, 0);
    BackgroundStats stats{};
    EXPECT_TRUE(shape_shadow_analysis(id, &stats));
    return stats.mean_lightness;
  };
  EXPECT_NEAR(lightness_over(light), 100.0f, 0.5f);
  EXPECT_NEAR(lightness_over(named_dark), 100.0f, 0.5f) << "the analysis of the surface named alike";
  EXPECT_LT(lightness_over(dark), 20.0f) << "a surface of its own is judged on its pixels";
}

// A still picture (an export) is drawn in full even when the shape stands elsewhere than in the frame before it
// over the same picture: only the live view's frames tell a moving shape.
TEST_F(ShapeShadows, StillPicturesAreNeverJudgedAsMoving) {
  TestCanvas base(160, 120, kWhite);
  Snapshot scene;
  const uint64_t rect = scene.add_shape(RectShape{20, 20, 30, 30, false}, kBlue, 6);
  const uint64_t text = scene.add_shape(text_box(20, 70, "Still", 24), {255, 255, 255, 255}, 0);
  RenderOptions exported = with_shadow_mode(0);
  exported.analyze_in_full = 1;
  const auto draw = [&] {
    const Shape& shape = *scene.find_shape(rect);
    const Shape& label = *scene.find_shape(text);
    const bool quick = shape_shadow_params(shape, exported, base.surface(), 0, 0).quick;
    text_outline_params(label, *label.kind.as<TextShape>(), base.surface(), 0, 0, 0, true);
    return quick;
  };
  EXPECT_FALSE(draw());
  for (int step = 0; step < 2; ++step) {
    scene.find_shape(rect)->kind.translate(4, 2);
    scene.find_shape(text)->kind.translate(4, 2);
    EXPECT_FALSE(draw()) << "moved " << step;
    EXPECT_FALSE(shape_shadows_pending());
    EXPECT_FALSE(text_outlines_pending());
  }
}

// A shape far larger than the quick budget is judged on coarse cells while it grows: the drag frames stay
// provisional and close to the full judgement, and the first still frame gives exactly the full one.
TEST_F(ShapeShadows, LargeShapeIsJudgedCoarselyWhileItGrowsThenInFull) {
  TestCanvas base(1200, 900, kDark);
  {
    // A light half, so the ring sees two lightnesses in a proportion the cells must keep.
    cairo_t* cr = base.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, 600, 900);
    cairo_fill(cr);
  }
  Snapshot scene;
  const uint64_t id = scene.add_shape(RectShape{100, 100, 900, 600, false}, kBlue, 8);
  frame(scene, base);
  BackgroundStats full{};
  ASSERT_TRUE(shape_shadow_analysis(id, &full));
  for (int step = 0; step < 3; ++step) {
    scene.find_shape(id)->kind.as<RectShape>()->w += 20;
    frame(scene, base);
    EXPECT_TRUE(adaptive_refresh_pending()) << "drag frame " << step;
    BackgroundStats quick{};
    ASSERT_TRUE(shape_shadow_analysis(id, &quick));
    EXPECT_EQ(quick.valid, 1);
    EXPECT_NEAR(quick.mean_lightness, full.mean_lightness, 8.0f);
  }
  frame(scene, base);
  EXPECT_FALSE(adaptive_refresh_pending());
  BackgroundStats settled{};
  ASSERT_TRUE(shape_shadow_analysis(id, &settled));
  clear_render_caches();
  frame(scene, base);
  BackgroundStats fresh{};
  ASSERT_TRUE(shape_shadow_analysis(id, &fresh));
  EXPECT_EQ(settled.mean_lightness, fresh.mean_lightness);
  EXPECT_EQ(settled.similar_share, fresh.similar_share);
  EXPECT_EQ(settled.edge_density, fresh.edge_density);
}

TEST_F(ShapeShadows, ColourChangeMidDragIsAnalysedInFull) {
  TestCanvas base(160, 120, kWhite);
  Snapshot scene;
  const uint64_t rect = scene.add_shape(RectShape{20, 20, 30, 30, false}, kBlue, 4);
  frame(scene, base);
  Shape& shape = *scene.find_shape(rect);
  shape.kind.translate(4, 0);
  shape.color = {255, 0, 0, 255};
  frame(scene, base);
  EXPECT_FALSE(adaptive_refresh_pending());
}

TEST_F(ShapeShadows, ProvisionalEntryOfADeletedShapeIsSweptAway) {
  TestCanvas base(160, 120, kWhite);
  Snapshot scene;
  const uint64_t id = scene.add_shape(text_box(20, 20, "Drag", 24), {255, 255, 255, 255}, 0);
  frame(scene, base);
  scene.find_shape(id)->kind.translate(6, 0);
  frame(scene, base);
  ASSERT_TRUE(adaptive_refresh_pending());
  scene.remove_shape(id);
  frame(scene, base);
  EXPECT_FALSE(adaptive_refresh_pending());
  EXPECT_FALSE(text_outline_analysis(id, nullptr));
}

}  // namespace
}  // namespace vantle::annotation
