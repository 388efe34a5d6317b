// The angle label: its text, its side of the point for each quadrant, and its box drawn there.
#include "annotation/render/angle_label_view.h"

#include <gtest/gtest.h>

#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::near;
using testing::TestCanvas;

TEST(AngleLabel, TextIsTheDegreesWithTheDegreeSign) {
  EXPECT_EQ(angle_label_text(0), u"0\u00B0");
  EXPECT_EQ(angle_label_text(135), u"135\u00B0");
  EXPECT_EQ(angle_label_text(-45), u"-45\u00B0");
}

TEST(AngleLabel, SitsInTheQuadrantAwayFromTheLine) {
  struct Case {
    const char* name;
    int32_t degrees;
    bool right;
    bool below;
  } cases[] = {
      {"0: right, above", 0, true, false},
      {"90: right, below", 90, true, true},
      {"135: left, below", 135, false, true},
      {"180: left, above", 180, false, false},
      {"270: right, above", 270, true, false},
      {"91: first angle on the left", 91, false, true},
      {"269: last angle on the left", 269, false, false},
      {"1: first angle below", 1, true, true},
      {"179: last angle below", 179, false, true},
  };
  const float d = 18;  // points, at view factor 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AngleLabel label{{100, 100}, c.degrees};
    const AngleLabelLayout layout = angle_label_layout(label, 40, 20, 6, RenderOptions{});
    EXPECT_FLOAT_EQ(layout.box.w, 16 + 40);
    EXPECT_FLOAT_EQ(layout.box.h, 8 + 26);
    EXPECT_FLOAT_EQ(layout.box.x, c.right ? 100 + d : 100 - d - layout.box.w);
    EXPECT_FLOAT_EQ(layout.box.y, c.below ? 100 + d : 100 - d - layout.box.h);
    EXPECT_FLOAT_EQ(layout.text_x, layout.box.x + 8);
    EXPECT_FLOAT_EQ(layout.baseline, layout.box.y + 4 + 20);

    // Drawn: the box's dark padding near the point's corner of that quadrant, nothing in the
    // opposite one.
    TestCanvas canvas(200, 200, 0xFFFFFF);
    draw_angle_label(canvas.cr(), label, RenderOptions{});
    const int sx = c.right ? 1 : -1, sy = c.below ? 1 : -1;
    const int near_x = 100 + sx * 22 - (c.right ? 0 : 1), near_y = 100 + sy * 21 - (c.below ? 0 : 1);
    EXPECT_LT(canvas.at(near_x, near_y).r, 80) << canvas.at(near_x, near_y);
    EXPECT_TRUE(near(canvas.at(100 - sx * 30, 100 - sy * 30), {255, 255, 255, 255}, 0));
  }
}

TEST(AngleLabel, BoxGrowsWithTheViewFactor) {
  RenderOptions options;
  options.zoom = 1;
  options.display_scale = 2;  // half a point per pixel: everything twice as large
  const AngleLabelLayout layout = angle_label_layout({{0, 0}, 0}, 80, 40, 12, options);
  EXPECT_FLOAT_EQ(layout.box.x, 36);
  EXPECT_FLOAT_EQ(layout.box.w, 32 + 80);
  EXPECT_FLOAT_EQ(layout.box.h, 16 + 52);
}

}  // namespace
}  // namespace vantle::annotation
