// Where a shape may ink, as the frame's damage and the picture laid under changing shapes reckon it.
#include "annotation/render/frame_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "annotation/render/adaptive_params.h"
#include "annotation/render/overlays.h"
#include "annotation/render/shape_painter.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::TestCanvas;

struct PixelBox {
  int x0, y0, x1, y1;
  bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// An outline rectangle's stroke, its shadow (as large as the adaptive one gets, drawn in full or quickly on
// cells, as while it moves) and its selection handles ink only inside the bands of its drawn parts, placed in
// device pixels with their margin; the inside of the outline is left out. Thin to thick strokes, from a view
// far out (a pixel covers several) to one zoomed in so far that the quick shadow's cells are eight pixels wide.
TEST(FrameDamage, OutlineInksOnlyInsideItsDrawnParts) {
  constexpr float kMargin = 100;  // document pixels around the outline, past the widest shadow
  for (const float width : {1.0f, 6.0f, 24.0f}) {
    for (const float zoom : {0.25f, 1.0f, 2.5f, 6.0f}) {
      for (const bool quick : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "width " << width << ", zoom " << zoom << (quick ? ", quick" : ""));
        const float side_w = zoom > 2 ? 200.3f : 420.3f, side_h = zoom > 2 ? 190.6f : 260.6f;
        Shape shape;
        shape.id = 1;
        shape.color = RgbaColor{200, 40, 30, 255};
        shape.stroke_width = width;
        shape.kind = RectShape{kMargin + 0.4f, kMargin + 0.7f, side_w, side_h, false};
        RenderOptions options;
        options.zoom = zoom;
        options.display_scale = 2;
        TestCanvas canvas(int(std::ceil((side_w + 2 * kMargin) * zoom)), int(std::ceil((side_h + 2 * kMargin) * zoom)),
                          -1);
        cairo_scale(canvas.cr(), zoom, zoom);
        ShadowParams shadow = fixed_shape_shadow(width);
        shadow.quick = quick;
        draw_stroked_shape(canvas.cr(), shape, 0, shadow);
        draw_shape_selection(canvas.cr(), shape, DecorationMode::kSelected, options);
        std::vector<PixelBox> bands;
        for (const Rect& part : drawn_parts(shape, options)) {
          const Rect placed = Rect{part.x * zoom, part.y * zoom, part.w * zoom, part.h * zoom}.grown(
              kDrawnPartsMarginPixels);
          bands.push_back({int(std::floor(placed.x)), int(std::floor(placed.y)), int(std::ceil(placed.right())),
                           int(std::ceil(placed.bottom()))});
        }
        ASSERT_EQ(bands.size(), 4u) << "an outline's four sides";
        int inked = 0, outside = 0;
        for (int y = 0; y < canvas.height(); ++y) {
          for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.at(x, y).a == 0) continue;
            ++inked;
            bool inside_a_band = false;
            for (const PixelBox& band : bands) inside_a_band = inside_a_band || band.holds(x, y);
            if (!inside_a_band) ++outside;
          }
        }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(outside, 0) << "inked pixels outside the bands";
        const int centre_x = int((kMargin + side_w / 2) * zoom), centre_y = int((kMargin + side_h / 2) * zoom);
        for (const PixelBox& band : bands) EXPECT_FALSE(band.holds(centre_x, centre_y)) << "the inside is left out";
      }
    }
  }
}

}  // namespace
}  // namespace vantle::annotation
