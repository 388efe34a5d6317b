// The dashed line drawn from a tile where it can be must give the pixels of the one plain stroke it stands in
// for: at the device scales and sub-pixel places guides meet, both ways, under a clip, and where the line's end
// cuts a dash or falls on a period's end.
#include "annotation/render/dashed_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::TestCanvas;

// The guide's own drawing: one Cairo stroke of the line with the dash set.
void plain_stroke(cairo_t* cr, Point from, Point to, uint32_t argb, double width, double on, double off) {
  const double dashes[] = {on, off};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x, to.y);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

struct Difference {
  int largest = 0;
  int pixels = 0;
};

Difference compare(const TestCanvas& a, const TestCanvas& b) {
  cairo_surface_flush(a.surface());
  cairo_surface_flush(b.surface());
  Difference difference;
  const int stride = cairo_image_surface_get_stride(a.surface());
  const unsigned char* pa = cairo_image_surface_get_data(a.surface());
  const unsigned char* pb = cairo_image_surface_get_data(b.surface());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width() * 4; ++x) {
      const int d = std::abs(int(pa[y * stride + x]) - int(pb[y * stride + x]));
      if (d > 0 && x % 4 == 0) ++difference.pixels;
      difference.largest = std::max(difference.largest, d);
    }
  }
  return difference;
}

// Both drawings of one line at a device scale (a zoom) on a screen of some backing scale, the view moved by a
// sub-pixel offset, on a background (negative: transparent), optionally clipped to a band across the middle.
struct Case {
  std::string name;
  double scale;
  double backing;
  double shift;
  bool vertical;
  float start;
  float length;  // in points; 0: across the canvas
  bool clipped;
  int64_t background;
  bool tiled;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (double backing : {1.0, 1.25, 2.0}) {
    for (double scale : {1.0, 2.0, 1.5, 7.6, 0.5, 2.5}) {
      for (double shift : {0.0, 0.3, 0.77}) {
        for (bool vertical : {false, true}) {
          all.push_back({"backing " + std::to_string(backing) + " scale " + std::to_string(scale) + " shift " +
                             std::to_string(shift) + (vertical ? " vertical" : " horizontal"),
                         scale, backing, shift, vertical, 3.25f, 0, false, 0x808080, true});
        }
      }
    }
  }
  // Ends: one cutting a dash, one in a gap, one on a period's end.
  all.push_back({"end cuts a dash", 2.0, 2.0, 0.3, false, 2.0f, 7.5f * 40 + 2.0f, false, 0x808080, true});
  all.push_back({"end in a gap", 2.0, 2.0, 0.3, false, 2.0f, 7.5f * 40 + 5.0f, false, 0x808080, true});
  all.push_back({"end on a period", 2.0, 2.0, 0.0, true, 2.0f, 7.5f * 40, false, 0x808080, true});
  all.push_back({"clipped", 2.0, 2.0, 0.3, false, 2.0f, 0, true, 0x808080, true});
  all.push_back({"on a transparent layer", 2.0, 2.0, 0.77, true, 1.1f, 0, false, -1, true});
  all.push_back({"on white", 1.0, 1.0, 0.5, false, 0.6f, 0, false, 0xFFFFFF, true});
  // Too short for tiles, and a period of no whole number of pixels within eight periods.
  all.push_back({"short", 2.0, 2.0, 0.3, false, 2.0f, 7.5f * 2, false, 0x808080, false});
  all.push_back({"odd period", 1.0, 1.13, 0.3, false, 2.0f, 0, false, 0x808080, false});
  return all;
}

TEST(DashedLine, TiledLinesMatchThePlainStroke) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    constexpr int kSide = 640;
    // Dash sizes in user units as the guides have them: points over the view factor.
    const double unit = c.backing / c.scale;
    const double on = 3.5 * unit, off = 4.0 * unit;
    const float length = c.length > 0 ? static_cast<float>(c.length * unit) : static_cast<float>((kSide - 20) / c.scale);
    const float across = static_cast<float>(40.3 / c.scale);
    const Point from = c.vertical ? Point{across, c.start} : Point{c.start, across};
    const Point to = c.vertical ? Point{across, c.start + length} : Point{c.start + length, across};
    TestCanvas plain(kSide, kSide, c.background), tiled(kSide, kSide, c.background);
    for (cairo_t* cr : {plain.cr(), tiled.cr()}) {
      cairo_translate(cr, c.shift, c.shift);
      if (c.clipped) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, 101.5, 0, 170, kSide);
        cairo_rectangle(cr, 0, 101.5, kSide, 170);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_restore(cr);
      }
      cairo_scale(cr, c.scale, c.scale);
    }
    const double dark = 2.5 * unit, light = 1.25 * unit;
    EXPECT_EQ(dashed_line_tiles(tiled.cr(), from, to, dark, on, off) > 0, c.tiled);
    for (const auto& [argb, width] : {std::pair{0x78000000u, dark}, std::pair{0xB4FFFFFFu, light}}) {
      plain_stroke(plain.cr(), from, to, argb, width, on, off);
      stroke_dashed_line(tiled.cr(), from, to, argb, width, on, off);
    }
    const Difference difference = compare(plain, tiled);
    EXPECT_EQ(difference.largest, 0) << difference.pixels << " pixels differ";
  }
}

TEST(DashedLine, LinesOffTheAxesAreStrokedPlainly) {
  TestCanvas canvas(100, 100, 0x808080);
  cairo_scale(canvas.cr(), 2, 2);
  EXPECT_EQ(dashed_line_tiles(canvas.cr(), {1, 1}, {45, 40}, 2.5, 3.5, 4), 0);
  // Drawn backwards, the dashes would start from the other end.
  EXPECT_EQ(dashed_line_tiles(canvas.cr(), {45, 10}, {1, 10}, 2.5, 3.5, 4), 0);
  EXPECT_GT(dashed_line_tiles(canvas.cr(), {1, 10}, {45, 10}, 2.5, 3.5, 4), 0);
  cairo_rotate(canvas.cr(), 0.1);
  EXPECT_EQ(dashed_line_tiles(canvas.cr(), {1, 10}, {45, 10}, 2.5, 3.5, 4), 0);
}

}  // namespace
}  // namespace vantle::annotation
