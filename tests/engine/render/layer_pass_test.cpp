// Filtered passes through device layers: a layer too large to work whole is cut into tiles whose
// result matches the whole layer's, and tiles the ink leaves empty are never filtered.
#include "annotation/render/layer_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <tuple>

#include "annotation/render/drop_shadow_layer.h"
#include "annotation/render/image_filters.h"
#include "annotation/render/shape_ink.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::TestCanvas;

// Large enough that its layer passes the whole-layer limit.
constexpr int kSide = 2200;
static_assert(int64_t{kSide} * kSide > kWholeLayerPixels);

// Blue discs, a block and a ring spread over the canvas, so tiles meet ink, edges of ink and nothing.
void add_ink(cairo_t* cr) {
  for (const auto& [x, y, r] : {std::tuple{300.0, 260.0, 180.0}, {1500.0, 700.0, 420.0}, {900.0, 1800.0, 90.0}}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 6.3);
  }
  // Wide enough to hold a whole tile with its halo: an even tile inside the ink.
  cairo_rectangle(cr, 400, 950, 800, 700);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 1100, 1100, 1070, 0, 6.3);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 1100, 1100, 1030, 6.3, 0);
}

void fill_ink(cairo_t* cr) {
  cairo_set_source_rgba(cr, 0.1, 0.2, 0.9, 0.8);
  add_ink(cr);
  cairo_fill(cr);
}

const DropShadow kShadow{3.5f, -2.25f, 7.0f, 0xB4102030};

void filter_shadow(const DeviceLayer& layer) {
  apply_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width, layer.height,
                    cairo_image_surface_get_stride(layer.surface.get()), kShadow, DropShadowMode::kShadowAndSource);
}

DeviceBox ink_box(cairo_t* cr) {
  cairo_new_path(cr);
  add_ink(cr);
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);
  return device_box(cr, x0, y0, x1, y1);
}

struct LayerDifference {
  int largest = 0;
  size_t over_two = 0;  // bytes that differ by more than 2
};

LayerDifference difference(const TestCanvas& a, const TestCanvas& b) {
  cairo_surface_flush(a.surface());
  cairo_surface_flush(b.surface());
  const unsigned char* pa = cairo_image_surface_get_data(a.surface());
  const unsigned char* pb = cairo_image_surface_get_data(b.surface());
  const size_t bytes = size_t(cairo_image_surface_get_stride(a.surface())) * size_t(a.height());
  LayerDifference result;
  for (size_t i = 0; i < bytes; ++i) {
    const int d = std::abs(int(pa[i]) - int(pb[i]));
    result.largest = std::max(result.largest, d);
    if (d > 2) ++result.over_two;
  }
  return result;
}

TEST(LayerPass, TiledLayerMatchesTheWholeLayer) {
  TestCanvas whole(kSide, kSide, 0xFFFFFF), tiled(kSide, kSide, 0xFFFFFF);
  const double sigma = kShadow.sigma;
  {
    // The whole layer, worked in one piece as a small one is.
    const DeviceBox box = ink_box(whole.cr());
    const std::optional<DeviceRect> rect = device_layer_rect(whole.cr(), box, kShadow.dx, kShadow.dy, sigma);
    ASSERT_TRUE(rect);
    ASSERT_GT(int64_t{rect->width} * rect->height, kWholeLayerPixels);
    const DeviceLayer layer = make_device_layer(*rect);
    ASSERT_TRUE(layer.surface);
    {
      CairoContext lc = layer_context(whole.cr(), layer);
      fill_ink(lc.get());
    }
    cairo_surface_flush(layer.surface.get());
    filter_shadow(layer);
    composite_layer(whole.cr(), layer);
  }
  int filtered = 0, patches = 0;
  const LayerPass pass{fill_ink, [&](const DeviceLayer& layer) {
                         ++filtered;
                         // An even tile is worked through a small square patch instead of itself.
                         if (layer.width == layer.height && layer.width < 100) ++patches;
                         filter_shadow(layer);
                       }};
  ASSERT_TRUE(draw_layer_pass(tiled.cr(), ink_box(tiled.cr()), kShadow.dx, kShadow.dy, sigma, pass));
  EXPECT_GT(filtered, 1) << "worked in tiles";
  EXPECT_GE(patches, 1) << "the block holds an even tile";
  // Cairo's antialiasing of a path cut at a small surface's edge differs by a few levels from the same
  // path on a large one; a halo too small would cut the shadow off at tile edges instead, by far more.
  const LayerDifference d = difference(whole, tiled);
  EXPECT_LE(d.largest, 16) << "no seams: each tile's halo holds what its core reads";
  EXPECT_LT(d.over_two, size_t{kSide} * kSide / 200) << "differences only at antialiased edges";
}

// A pass drawn under a clip gives the pixels inside it to the bit as the pass drawn without one: the tiles
// are laid from the ink's own layer, so the clip never changes what a tile works over. Small and tiled.
TEST(LayerPass, ClippedPassMatchesTheUnclippedOneInsideTheClip) {
  const LayerPass pass{fill_ink, filter_shadow};
  for (const int side : {500, kSide}) {
    SCOPED_TRACE(side);
    TestCanvas whole(kSide, kSide, 0xFFFFFF), clipped(kSide, kSide, 0xFFFFFF);
    cairo_scale(whole.cr(), double(side) / kSide, double(side) / kSide);
    cairo_scale(clipped.cr(), double(side) / kSide, double(side) / kSide);
    ASSERT_TRUE(draw_layer_pass(whole.cr(), ink_box(whole.cr()), kShadow.dx, kShadow.dy, kShadow.sigma, pass));
    // A clip with odd corners, far from the tile grid, across an edge of ink.
    const int x0 = side * 3 / 10 + 7, y0 = side / 5 + 3, x1 = side * 7 / 10 - 5, y1 = side * 6 / 10 + 1;
    cairo_save(clipped.cr());
    cairo_identity_matrix(clipped.cr());
    cairo_rectangle(clipped.cr(), x0, y0, x1 - x0, y1 - y0);
    cairo_restore(clipped.cr());
    cairo_clip(clipped.cr());
    ASSERT_TRUE(draw_layer_pass(clipped.cr(), ink_box(clipped.cr()), kShadow.dx, kShadow.dy, kShadow.sigma, pass));
    cairo_surface_flush(whole.surface());
    cairo_surface_flush(clipped.surface());
    const unsigned char* pw = cairo_image_surface_get_data(whole.surface());
    const unsigned char* pc = cairo_image_surface_get_data(clipped.surface());
    const int stride = cairo_image_surface_get_stride(whole.surface());
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (std::memcmp(pw + y * stride + x * 4, pc + y * stride + x * 4, 4) != 0) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
    // The first disc lies outside the clip: drawn in one canvas, untouched in the other.
    const int dx = 300 * side / kSide, dy = 260 * side / kSide;
    EXPECT_LT(whole.at(dx, dy).r, 200);
    EXPECT_EQ(clipped.at(dx, dy).r, 255);
  }
}

TEST(LayerPass, TilesWithoutInkAreNeverFiltered) {
  // Two dots in opposite corners span the whole canvas, but only the tiles near them hold ink.
  TestCanvas canvas(kSide, kSide, 0xFFFFFF);
  const auto dots = [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 20, 20, 10, 10);
    cairo_rectangle(cr, kSide - 30, kSide - 30, 10, 10);
    cairo_fill(cr);
  };
  int filtered = 0;
  const LayerPass pass{dots, [&filtered](const DeviceLayer& layer) {
                         ++filtered;
                         gaussian_blur_argb32(cairo_image_surface_get_data(layer.surface.get()), layer.width,
                                              layer.height, cairo_image_surface_get_stride(layer.surface.get()), 3, 3);
                       }};
  const DeviceBox box{20, 20, kSide - 20.0, kSide - 20.0};
  ASSERT_TRUE(draw_layer_pass(canvas.cr(), box, 0, 0, 3, pass));
  EXPECT_EQ(filtered, 2);
  EXPECT_LT(canvas.at(25, 25).r, 100) << "the dots are drawn";
  EXPECT_LT(canvas.at(kSide - 25, kSide - 25).r, 100);
  EXPECT_EQ(canvas.at(kSide / 2, kSide / 2).r, 255);
}

// Filters run only over the part of a layer near its ink: the rest would stay transparent anyway, and the
// sums that reach the ink start from the same zeros, so the pixels match a filter of the whole layer exactly.
// Drop shadows and glows, small sigmas (a true kernel) and large ones (box passes), whole layers and tiles.
TEST(LayerPass, FilteringNearTheInkMatchesFilteringTheWholeLayerToTheBit) {
  const auto ring = [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 0.8, 0.3, 0.1, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, 130.5, 120.25, 40, 0, 6.3);
    cairo_stroke(cr);
    cairo_rectangle(cr, 300, 60, 7, 3);
    cairo_fill(cr);
  };
  const auto shadow = [](float sigma) {
    return [sigma](const DeviceLayer& layer) {
      apply_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width, layer.height,
                        cairo_image_surface_get_stride(layer.surface.get()), DropShadow{2.5f, 3.75f, sigma, 0xA0203040},
                        DropShadowMode::kShadowAndSource);
    };
  };
  const auto glow = [](float sigma) {
    return [sigma](const DeviceLayer& layer) {
      uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
      const int stride = cairo_image_surface_get_stride(layer.surface.get());
      gaussian_blur_argb32(data, layer.width, layer.height, stride, sigma, sigma);
      apply_color_matrix(data, layer.width, layer.height, stride, ColorMatrix::alpha_scale(2.0f));
    };
  };
  struct Case {
    const char* name;
    std::function<void(const DeviceLayer&)> filter;
    float sigma;
    double scale;  // a large scale makes the layer pass the whole-layer limit, so it is tiled
  };
  const Case cases[] = {{"shadow, kernel", shadow(1.5f), 1.5f, 1},   {"shadow, boxes", shadow(6.0f), 6.0f, 1},
                        {"glow, boxes", glow(4.0f), 4.0f, 1},         {"shadow, tiled", shadow(6.0f), 6.0f, 5.5},
                        {"glow, tiled", glow(3.0f), 3.0f, 5.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int side = static_cast<int>(400 * c.scale);
    // The ink box is the whole canvas: most of the layer lies far from the ring and the dot.
    const DeviceBox box{0, 0, double(side), double(side)};
    const double dx = 2.5 * c.scale, dy = 3.75 * c.scale;
    TestCanvas reference(side, side, 0xFFFFFF), near(side, side, 0xFFFFFF);
    cairo_scale(reference.cr(), c.scale, c.scale);
    cairo_scale(near.cr(), c.scale, c.scale);
    if (c.scale == 1) {
      // The layer filtered whole, placed as the pass places it: by the ink alone, whatever the clip.
      const std::optional<DeviceRect> rect = unclipped_layer_rect(box, dx, dy, c.sigma);
      ASSERT_TRUE(rect);
      const DeviceLayer layer = make_device_layer(*rect);
      ASSERT_TRUE(layer.surface);
      {
        CairoContext lc = layer_context(reference.cr(), layer);
        ring(lc.get());
      }
      cairo_surface_flush(layer.surface.get());
      c.filter(layer);
      composite_layer(reference.cr(), layer);
    } else {
      // Tiles filtered whole: a filter that sees all of every tile.
      int tiles = 0;
      const LayerPass whole_tiles{ring, [&](const DeviceLayer& layer) {
                                    ++tiles;
                                    c.filter(layer);
                                  }};
      ASSERT_TRUE(draw_layer_pass(reference.cr(), box, dx, dy, c.sigma, whole_tiles));
      EXPECT_GT(tiles, 0);
    }
    int filtered_pixels = 0;
    const LayerPass pass{ring, [&](const DeviceLayer& layer) {
                           filtered_pixels += layer.width * layer.height;
                           c.filter(layer);
                         }};
    ASSERT_TRUE(draw_layer_pass(near.cr(), box, dx, dy, c.sigma, pass));
    if (c.scale == 1) {
      EXPECT_LT(filtered_pixels, side * side / 2) << "only the part near the ink is filtered";
    }
    const LayerDifference d = difference(reference, near);
    EXPECT_EQ(d.largest, 0);
  }
}

// A stroke's tiles are skipped unfilled where the stroke cannot reach: sharp mitred corners, square caps and a
// large outline's inside; the shadow comes out as when every tile is filled and looked at.
TEST(LayerPass, SkippedStrokeTilesHoldNoInk) {
  constexpr int side = 2400;
  const auto stroke_path = [](cairo_t* cr) {
    cairo_move_to(cr, 100, 2200);
    cairo_line_to(cr, 700, 150);
    cairo_line_to(cr, 1300, 2200);  // a sharp corner inside the mitre limit: its tip reaches far past the line
    cairo_rectangle(cr, 1200, 300, 1050, 1800);
  };
  const auto paint = [&](cairo_t* cr) {
    cairo_set_line_width(cr, 40);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    stroke_path(cr);
  };
  TestCanvas drawn(side, side, 0xFFFFFF), reference(side, side, 0xFFFFFF);
  // Through the shape painter's path: the shadow's tiles are chosen by the stroke's pieces.
  paint(drawn.cr());
  cairo_set_source_rgb(drawn.cr(), 0, 0, 0);
  InkStyle style;
  style.stroke = true;
  style.width = 40;
  style.cap = CAIRO_LINE_CAP_SQUARE;
  style.join = CAIRO_LINE_JOIN_MITER;
  const ShadowParams params{6, 8, 9, 0xC0000000u};
  paint_ink_with_shadow(drawn.cr(), style, 0xFF000000u, params);
  // The same pass with every tile filled and looked at.
  const DropShadow filter{6, 8, 9, 0xC0000000u};
  const LayerPass every_tile{[&](cairo_t* cr) {
                               paint(cr);
                               apply_ink_style(cr, style);
                               cairo_set_source_rgb(cr, 0, 0, 0);
                               cairo_stroke(cr);
                             },
                             [&](const DeviceLayer& layer) {
                               apply_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width,
                                                 layer.height, cairo_image_surface_get_stride(layer.surface.get()),
                                                 filter, DropShadowMode::kShadowAndSource);
                             },
                             // Tiled as a stroke is, every tile filled.
                             [](const DeviceRect&) { return true; }};
  paint(reference.cr());
  apply_ink_style(reference.cr(), style);
  double x0, y0, x1, y1;
  cairo_stroke_extents(reference.cr(), &x0, &y0, &x1, &y1);
  cairo_new_path(reference.cr());
  ASSERT_TRUE(draw_layer_pass(reference.cr(), DeviceBox{x0, y0, x1, y1}, 6, 8, 9, every_tile));
  const LayerDifference d = difference(reference, drawn);
  EXPECT_EQ(d.largest, 0);
  EXPECT_LT(reference.at(700, 100).r, 255) << "the mitre's tip is drawn";
  EXPECT_EQ(reference.at(1700, 1200).r, 255) << "the outline's inside is empty";
}

// The tiles along a long straight edge hold the same ink: its part is filtered once a pass and laid down again
// for the rest, to the bit as when every tile is filtered on its own.
TEST(LayerPass, TilesHoldingTheSameInkAreFilteredOnce) {
  constexpr int width = 700, height = 4000;
  const auto outline = [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 0.9, 0.1, 0.2, 1.0);
    cairo_set_line_width(cr, 7);
    cairo_rectangle(cr, 100.3, 80.6, 499.4, 3839.2);
    cairo_stroke(cr);
  };
  const DeviceBox box{96, 77, 604, 3923};
  // How often each content was filtered, by the bytes the filter was given.
  using Counts = std::map<std::string, int>;
  Counts drawn_counts, reference_counts;
  Counts* counts = &drawn_counts;
  const LayerPass pass{outline, [&](const DeviceLayer& layer) {
                         const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
                         const int stride = cairo_image_surface_get_stride(layer.surface.get());
                         std::string bytes = std::to_string(layer.width) + 'x' + std::to_string(layer.height);
                         for (int y = 0; y < layer.height; ++y)
                           bytes.append(reinterpret_cast<const char*>(data + int64_t{y} * stride), layer.width * 4);
                         ++(*counts)[bytes];
                         filter_shadow(layer);
                       }};
  TestCanvas drawn(width, height, 0xFFFFFF), reference(width, height, 0xFFFFFF);
  ASSERT_TRUE(draw_layer_pass(drawn.cr(), box, kShadow.dx, kShadow.dy, kShadow.sigma, pass));
  // The reference is drawn a row of tiles a pass, each clipped to its row. A pass also works the rows beside its
  // own, which it does not show; its ink is cut a little past its row, so those hold other ink than the row's
  // tiles, and no two tiles of a row hold the same: every tile shown is filtered on its own.
  counts = &reference_counts;
  const std::optional<DeviceRect> whole = unclipped_layer_rect(box, kShadow.dx, kShadow.dy, kShadow.sigma);
  ASSERT_TRUE(whole);
  for (int64_t y = whole->y; y < whole->y + whole->height; y += kLayerTileSide) {
    constexpr int kPastTheHalo = 64;
    const LayerPass row{[&](cairo_t* cr) {
                          cairo_rectangle(cr, 0, double(y - kPastTheHalo), width,
                                          double(kLayerTileSide + 2 * kPastTheHalo));
                          cairo_clip(cr);
                          outline(cr);
                        },
                        pass.filter};
    cairo_save(reference.cr());
    cairo_rectangle(reference.cr(), 0, double(y), width, double(kLayerTileSide));
    cairo_clip(reference.cr());
    draw_layer_pass(reference.cr(), box, kShadow.dx, kShadow.dy, kShadow.sigma, row);
    cairo_restore(reference.cr());
  }
  const auto most = [](const Counts& counts) {
    int most = 0;
    for (const auto& [bytes, count] : counts) most = std::max(most, count);
    return most;
  };
  EXPECT_EQ(most(drawn_counts), 1) << "each part filtered once";
  EXPECT_GE(most(reference_counts), 10) << "the edges' tiles hold the same ink";
  const LayerDifference d = difference(reference, drawn);
  EXPECT_EQ(d.largest, 0);
  EXPECT_LT(drawn.at(100, 2000).g, 100) << "the outline is drawn";
}

TEST(LayerPass, NothingIsDrawnWhenNoLayerCanBeMade) {
  TestCanvas canvas(40, 40, 0xFFFFFF);
  int calls = 0;
  const LayerPass pass{[&calls](cairo_t*) { ++calls; }, [&calls](const DeviceLayer&) { ++calls; }};
  EXPECT_FALSE(draw_layer_pass(canvas.cr(), DeviceBox{100, 100, 120, 120}, 0, 0, 2, pass)) << "beyond the clip";
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vantle::annotation
