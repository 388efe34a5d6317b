// A path painted with its drop shadow: the shadow scales with the canvas, reaches in from ink just
// outside the clip, and a shadow of alpha 0 leaves the plain ink.
#include "annotation/render/drop_shadow_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::kWhitePixel;
using testing::near;
using testing::Pixel;
using testing::TestCanvas;

const ShadowParams kSquareShadow{2, 4, 3, 0xC8000000};

void paint_square(cairo_t* cr, double x, double y, double side, const ShadowParams& shadow) {
  cairo_rectangle(cr, x, y, side, side);
  paint_ink_with_shadow(cr, InkStyle{}, 0xFF0000FF, shadow);
}

TEST(DropShadowLayer, ShadowScalesWithTheCanvas) {
  TestCanvas plain(60, 60, 0xFFFFFF), doubled(120, 120, 0xFFFFFF);
  paint_square(plain.cr(), 10, 10, 20, kSquareShadow);
  cairo_scale(doubled.cr(), 2, 2);
  paint_square(doubled.cr(), 10, 10, 20, kSquareShadow);
  // The same document points, in the shadow below and right of the square, and beyond it.
  for (auto [x, y] : {std::pair{25, 32}, {31, 20}, {33, 36}, {45, 45}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    const Pixel one = plain.at(x, y), two = doubled.at(2 * x, 2 * y);
    EXPECT_TRUE(near(one, two, 12)) << one << " vs " << two;
  }
  EXPECT_LT(plain.at(25, 32).r, 200) << "the shadow is there";
  EXPECT_TRUE(near(plain.at(45, 45), kWhitePixel, 0));
}

// A quick shadow (a moving shape's) is worked on cells once its blur is wide enough to spare them: it stays
// close to the full shadow, the ink over it is drawn as ever, and a narrow blur is drawn in full.
TEST(DropShadowLayer, QuickShadowIsCloseToTheFullOne) {
  struct Case {
    const char* name;
    double scale;  // the blur in device pixels is 3 × scale
    bool cells;    // whether the quick shadow is worked on cells
  };
  for (const Case c : {Case{"zoomed in", 4.0, true}, Case{"at one pixel a pixel", 1.0, false}}) {
    SCOPED_TRACE(c.name);
    const int side = static_cast<int>(90 * c.scale);
    TestCanvas full(side, side, 0xE0E0E0), quick(side, side, 0xE0E0E0);
    ShadowParams fast = kSquareShadow;
    fast.quick = true;
    InkStyle outline;
    outline.stroke = true;
    outline.width = 6;
    for (auto [canvas, shadow] : {std::pair{&full, kSquareShadow}, std::pair{&quick, fast}}) {
      cairo_scale(canvas->cr(), c.scale, c.scale);
      cairo_translate(canvas->cr(), 0.3, 0.7);
      cairo_rectangle(canvas->cr(), 15, 12, 55, 50);
      paint_ink_with_shadow(canvas->cr(), outline, 0xFF2050D0, shadow);
      cairo_surface_flush(canvas->surface());
    }
    int largest = 0;
    double total = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const Pixel a = full.at(x, y), b = quick.at(x, y);
        for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
          largest = std::max(largest, std::abs(d));
          total += std::abs(d);
        }
      }
    }
    if (c.cells) {
      EXPECT_GT(largest, 0) << "worked on cells";
      EXPECT_LE(largest, 12);
      EXPECT_LT(total / (3.0 * side * side), 1.2);
    } else {
      EXPECT_EQ(largest, 0);
    }
    const int inside = static_cast<int>((15 + 0.3 + 27) * c.scale), on_edge = static_cast<int>((12 + 0.7) * c.scale);
    EXPECT_TRUE(near(quick.at(inside, on_edge), full.at(inside, on_edge), 0)) << "the ink itself";
    EXPECT_LT(quick.at(inside, static_cast<int>((62 + 0.7 + 5) * c.scale)).r, 0xE0) << "a shadow below the box";
  }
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
