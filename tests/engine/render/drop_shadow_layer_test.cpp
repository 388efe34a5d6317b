// A path painted with its drop shadow: the shadow scales with the canvas, reaches in from ink just
// outside the clip, and a shadow of alpha 0 leaves the plain ink.
#include "annotation/render/drop_shadow_layer.h"

#include <gtest/gtest.h>

#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::near;
using testing::Pixel;
using testing::TestCanvas;

constexpr Pixel kWhitePixel{255, 255, 255, 255};
const ShadowParams kShadow{2, 4, 3, 0xC8000000};

void paint_square(cairo_t* cr, double x, double y, double side, const ShadowParams& shadow) {
  cairo_rectangle(cr, x, y, side, side);
  paint_ink_with_shadow(cr, InkStyle{}, 0xFF0000FF, shadow);
}

TEST(DropShadowLayer, ShadowScalesWithTheCanvas) {
  TestCanvas plain(60, 60, 0xFFFFFF), doubled(120, 120, 0xFFFFFF);
  paint_square(plain.cr(), 10, 10, 20, kShadow);
  cairo_scale(doubled.cr(), 2, 2);
  paint_square(doubled.cr(), 10, 10, 20, kShadow);
  // The same document points, in the shadow below and right of the square, and beyond it.
  for (auto [x, y] : {std::pair{25, 32}, {31, 20}, {33, 36}, {45, 45}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    const Pixel one = plain.at(x, y), two = doubled.at(2 * x, 2 * y);
    EXPECT_TRUE(near(one, two, 12)) << one << " vs " << two;
  }
  EXPECT_LT(plain.at(25, 32).r, 200) << "the shadow is there";
  EXPECT_TRUE(near(plain.at(45, 45), kWhitePixel, 0));
}

TEST(DropShadowLayer, InkJustOutsideTheClipCastsItsShadowIn) {
  TestCanvas canvas(40, 40, 0xFFFFFF);
  // The square ends 1 pixel left of the canvas; its shadow falls 2 to the right.
  paint_square(canvas.cr(), -21, 10, 20, ShadowParams{2, 0, 1, 0xFF000000});
  EXPECT_LT(canvas.at(0, 20).r, 160) << canvas.at(0, 20);
  EXPECT_TRUE(near(canvas.at(8, 20), kWhitePixel, 0));
}

TEST(DropShadowLayer, NoShadowLeavesThePlainInk) {
  TestCanvas with_none(40, 40, 0xFFFFFF), plain(40, 40, 0xFFFFFF);
  paint_square(with_none.cr(), 10, 10, 20, ShadowParams{2, 4, 3, 0x00000000});
  cairo_rectangle(plain.cr(), 10, 10, 20, 20);
  cairo_set_source_rgb(plain.cr(), 0, 0, 1);
  cairo_fill(plain.cr());
  EXPECT_TRUE(with_none.same_pixels(plain));
}

TEST(DropShadowLayer, TranslucentInkIsCompositedOnceOverItsShadow) {
  TestCanvas canvas(60, 60, 0xFFFFFF);
  cairo_rectangle(canvas.cr(), 10, 10, 30, 30);
  paint_ink_with_shadow(canvas.cr(), InkStyle{}, 0x800000FF, ShadowParams{0, 0, 0.5f, 0xFF000000});
  // Right under the ink the shadow takes the ink's own alpha: black at half alpha over white gives
  // 128 grey, and the half-alpha blue over that, once, gives (64, 64, 191).
  const Pixel centre = canvas.at(25, 25);
  EXPECT_TRUE(near(centre, {64, 64, 191, 255}, 2)) << centre;
}

TEST(DropShadowLayer, HugeShadowStillDrawsTheInk) {
  TestCanvas canvas(40, 40, 0xFFFFFF);
  paint_square(canvas.cr(), 10, 10, 20, ShadowParams{1e12f, 0, 3, 0xFF000000});
  EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(near(canvas.at(20, 20), {0, 0, 255, 255}, 1)) << canvas.at(20, 20);
}

}  // namespace
}  // namespace vantle::annotation
