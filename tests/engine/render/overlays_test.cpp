// Overlays at their sizes in points: handles at different zooms and display scales, the crop
// overlay, edit and selection frames, guides and the pen stroke's halo.
#include "annotation/render/overlays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "annotation/render/scene_renderer.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::kGrey;
using testing::kGreyPixel;
using testing::kWhitePixel;
using testing::near;
using testing::Pixel;
using testing::TestCanvas;

TEST(Overlays, HandleSizeFollowsZoomAndDisplayScale) {
  struct Case {
    const char* name;
    float zoom;
    float display_scale;
    int inside;   // a pixel this far right of the centre is the handle's white fill, inside its outline
    int outside;  // and this far the page
  } cases[] = {
      // 8 points at one point per pixel: 8 pixels wide.
      {"zoom 2, scale 2: 8 pixels", 2, 2, 2, 6},
      // Half a point per pixel: 16 pixels wide.
      {"zoom 1, scale 2: 16 pixels", 1, 2, 6, 10},
      {"zoom 1, scale 1: 8 pixels", 1, 1, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot snapshot;
    const uint64_t id = snapshot.add_shape(HighlightShape{20, 20, 40, 40}, {255, 255, 255, 255}, 0);
    RenderOptions options;
    options.zoom = c.zoom;
    options.display_scale = c.display_scale;
    options.selected_id = id;
    TestCanvas canvas(80, 80, kGrey);
    SceneRenderer::draw(snapshot, options, canvas.cr(), nullptr);
    // The top-left handle sits on the corner (20, 20); row 17 lies above the dashed frame.
    EXPECT_TRUE(near(canvas.at(20 + c.inside, 17), kWhitePixel, 1)) << canvas.at(20 + c.inside, 17);
    EXPECT_TRUE(near(canvas.at(20 + c.outside, 17), kGreyPixel, 1)) << canvas.at(20 + c.outside, 17);
    EXPECT_TRUE(near(canvas.at(20 - c.inside, 20 - c.inside), kWhitePixel, 1));
  }
}

TEST(Overlays, HoveredHandlesAreFaint) {
  const Point centre{10, 10};
  TestCanvas selected(20, 20, 0x000000), hovered(20, 20, 0x000000);
  draw_handle_squares(selected.cr(), {&centre, 1}, false, RenderOptions{});
  draw_handle_squares(hovered.cr(), {&centre, 1}, true, RenderOptions{});
  EXPECT_TRUE(near(selected.at(10, 10), kWhitePixel, 1));
  // White at alpha 0x96 over black.
  EXPECT_TRUE(near(hovered.at(10, 10), {150, 150, 150, 255}, 1)) << hovered.at(10, 10);
}

TEST(Overlays, CropOverlayWithoutAreaDrawsNothing) {
  struct Case {
    const char* name;
    Rect live;
  } cases[] = {
      {"zero width", {10, 10, 0, 20}},
      {"zero height", {10, 10, 20, 0}},
      {"negative width", {30, 10, -10, 20}},
      {"not a number", {NAN, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CropOverlay overlay{c.live, {0, 0, 40, 40}};
    RenderOptions options;
    options.crop_overlay = &overlay;
    TestCanvas canvas(40, 40, kGrey);
    SceneRenderer::draw(Snapshot{}, options, canvas.cr(), nullptr);
    EXPECT_TRUE(canvas.all_pixels(kGreyPixel, 0));
  }
}

TEST(Overlays, CropOverlayDimsInsideBoundsOutsideLive) {
  const CropOverlay overlay{{20, 20, 30, 30}, {10, 10, 60, 60}};
  TestCanvas canvas(80, 80, 0xFFFFFF);
  draw_crop_overlay(canvas.cr(), overlay, RenderOptions{});
  // Black at alpha 120 over white.
  EXPECT_TRUE(near(canvas.at(15, 60), {135, 135, 135, 255}, 1)) << canvas.at(15, 60);
  EXPECT_TRUE(near(canvas.at(60, 15), {135, 135, 135, 255}, 1));
  EXPECT_TRUE(near(canvas.at(5, 5), kWhitePixel, 0)) << "outside the bounds";
  EXPECT_TRUE(near(canvas.at(35, 28), kWhitePixel, 0)) << "inside the live rectangle";
  EXPECT_TRUE(near(canvas.at(50, 50), kWhitePixel, 1)) << "a corner handle";
  EXPECT_TRUE(near(canvas.at(35, 50), kWhitePixel, 1)) << "the bottom middle handle";
}

TEST(Overlays, EditedShapeGetsASolidFrameSelectedADashedOne) {
  struct Case {
    const char* name;
    DecorationMode mode;
    bool gaps;
  } cases[] = {
      {"editing: solid", DecorationMode::kEditing, false},
      {"selected: dashed", DecorationMode::kSelected, true},
      {"hovered: dashed", DecorationMode::kHover, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shape shape;
    shape.id = 1;
    shape.kind = HighlightShape{10, 20, 100, 20};
    TestCanvas canvas(120, 60, kGrey);
    draw_shape_selection(canvas.cr(), shape, c.mode, RenderOptions{});
    // Along the top edge between the corner and middle handles.
    bool gap = false;
    for (int x = 18; x <= 52; ++x) gap = gap || near(canvas.at(x, 20), kGreyPixel, 3);
    EXPECT_EQ(gap, c.gaps);
  }
}

TEST(Overlays, EditingFrameIsBrighterThanTheSelectedOne) {
  Shape shape;
  shape.id = 1;
  // The top edge runs through the middle of pixel row 20.
  shape.kind = HighlightShape{10, 20.5f, 100, 20};
  TestCanvas editing(120, 60, 0x000000), selected(120, 60, 0x000000);
  draw_shape_selection(editing.cr(), shape, DecorationMode::kEditing, RenderOptions{});
  draw_shape_selection(selected.cr(), shape, DecorationMode::kSelected, RenderOptions{});
  // The light stroke is opaque white when editing, white at alpha 235 where a dash lies when selected.
  EXPECT_TRUE(near(selected.at(20, 20), {235, 235, 235, 255}, 1)) << selected.at(20, 20);
  EXPECT_TRUE(near(editing.at(30, 20), kWhitePixel, 1)) << editing.at(30, 20);
}

TEST(Overlays, GuidesAreDrawnWhereTheyLie) {
  const SnapGuide guides[] = {{true, 20, 0, 40}, {false, 30, 0, 15}};
  TestCanvas canvas(40, 40, kGrey);
  draw_guides(canvas.cr(), guides, RenderOptions{});
  // The dash pattern starts with an on-stretch at the guide's start.
  EXPECT_FALSE(near(canvas.at(20, 1), kGreyPixel, 3)) << canvas.at(20, 1);
  EXPECT_FALSE(near(canvas.at(1, 30), kGreyPixel, 3)) << canvas.at(1, 30);
  EXPECT_TRUE(near(canvas.at(30, 10), kGreyPixel, 0));
  EXPECT_TRUE(near(canvas.at(30, 30), kGreyPixel, 0)) << "the horizontal guide ends at 15";
}

TEST(Overlays, PenHaloNeverCoversTheInk) {
  Shape shape;
  shape.id = 1;
  shape.color = {0, 0, 255, 255};
  shape.stroke_width = 8;
  shape.kind = FreehandShape{{{10, 30}, {90, 30}}};
  TestCanvas canvas(100, 60, kGrey);
  cairo_rectangle(canvas.cr(), 10, 26, 80, 8);
  cairo_set_source_rgb(canvas.cr(), 0, 0, 1);
  cairo_fill(canvas.cr());
  draw_shape_selection(canvas.cr(), shape, DecorationMode::kSelected, RenderOptions{});
  EXPECT_TRUE(near(canvas.at(50, 30), {0, 0, 255, 255}, 0)) << "the ink";
  EXPECT_TRUE(near(canvas.at(50, 27), {0, 0, 255, 255}, 0)) << "the ink's edge";
  // Just outside the ink: the light halo (about 1.76 wide at width 8).
  const Pixel halo = canvas.at(50, 34);
  EXPECT_GT(halo.r, 200) << halo;
  EXPECT_TRUE(near(canvas.at(50, 45), kGreyPixel, 0)) << "beyond the halo";
}

TEST(Overlays, SelectedTextGetsHandlesOnItsFrame) {
  Shape shape;
  shape.id = 1;
  shape.color = {0, 0, 0, 255};
  TextShape text;
  text.x = 30;
  text.y = 30;
  text.text = "Hi";
  text.font_size = 20;
  shape.kind = text;
  TestCanvas canvas(120, 90, kGrey);
  draw_shape_selection(canvas.cr(), shape, DecorationMode::kSelected, RenderOptions{});
  // The frame reaches 12 left of the text box and 6 above it: the top-left handle sits there.
  EXPECT_TRUE(near(canvas.at(18, 24), kWhitePixel, 1)) << canvas.at(18, 24);
  EXPECT_TRUE(near(canvas.at(30, 40), kGreyPixel, 0)) << "the decoration leaves the text box alone";
}

}  // namespace
}  // namespace vantle::annotation
