// The scene renderer on small canvases, probed pixel by pixel: drawing order, margin, highlights,
// arrows under translucent colours, shadows and the hover and selection decorations.
#include "annotation/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "annotation/document/editor.h"
#include "annotation/document/snapping.h"
#include "annotation/render/render_options.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::kGrey;
using testing::kGreyPixel;
using testing::kWhite;
using testing::kWhitePixel;
using testing::near;
using testing::Pixel;
using testing::TestCanvas;

// Draws small snapshots through SceneRenderer::draw onto a cairo canvas and reads the pixels back.
// Shapes go in with add_shape, which hands out the ids that selection and hovering refer to, while
// RenderOptions carries the settings of one drawing: shadow mode, arrow style, margin, decorations
// and the split into two parts. A test expects either a colour worked out by hand, with a small
// tolerance for rounding, or the same pixels as a second drawing. The base image argument is null
// throughout.
RgbaColor rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r, g, b, a}; }

// Geometry probes look at the ink alone: without a base image the adaptive mode casts the fixed
// shadow, so these draw with shadows off.
void draw_shadowless(const Snapshot& snapshot, const TestCanvas& canvas) {
  RenderOptions options;
  options.shape_shadow_mode = 2;
  SceneRenderer::draw(snapshot, options, canvas.cr(), nullptr);
}

TEST(SceneRenderer, TranslucentArrowHasNoDarkerBandWhereShaftMeetsHead) {
  // Blue at half alpha over white, covered once: (127, 127, 255); covered twice it would be darker.
  const Pixel once{127, 127, 255, 255};
  struct Case {
    const char* name;
    uint8_t style;
  } cases[] = {{"sharp", 0}, {"stealth", 1}, {"stealth sharp", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot snapshot;
    snapshot.add_shape(ArrowShape{10, 30, 190, 30, true}, rgba(0, 0, 255, 128), 8);
    RenderOptions options;
    options.arrow_head_style = c.style;
    options.shape_shadow_mode = 2;
    TestCanvas canvas(200, 60, kWhite);
    SceneRenderer::draw(snapshot, options, canvas.cr(), nullptr);
    // Along the axis, from the shaft through the overlap to just before the tip.
    for (int x = 20; x <= 185; ++x) {
      // Rows 29 and 30 lie on either side of the axis at y = 30, clear of the shaft's antialiased
      // edges. Painting the head over the shaft would cover the overlap twice and drop red from
      // 127 to about 63.
      for (int y : {29, 30}) {
        ASSERT_TRUE(near(canvas.at(x, y), once, 2)) << "x " << x << " y " << y << ": " << canvas.at(x, y);
      }
    }
  }
}

TEST(SceneRenderer, ArrowStyleOutsideTheRangeDrawsStyleZero) {
  Snapshot snapshot;
  snapshot.add_shape(ArrowShape{10, 40, 150, 20, true}, rgba(200, 0, 0), 6);
  TestCanvas sharp(160, 60, kWhite), outside(160, 60, kWhite), stealth(160, 60, kWhite);
  RenderOptions options;
  options.arrow_head_style = 0;
  SceneRenderer::draw(snapshot, options, sharp.cr(), nullptr);
  options.arrow_head_style = 7;
  SceneRenderer::draw(snapshot, options, outside.cr(), nullptr);
  options.arrow_head_style = 1;
  SceneRenderer::draw(snapshot, options, stealth.cr(), nullptr);
  // The arrow is slanted, so antialiased edges are compared too. The stealth picture shows that
  // the style does reach the pixels; without it, equal pictures for 7 and 0 could also mean an
  // ignored option.
  EXPECT_TRUE(sharp.same_pixels(outside));
  EXPECT_FALSE(sharp.same_pixels(stealth));
}

TEST(SceneRenderer, LinesHaveButtEndsAndNoHead) {
  Snapshot snapshot;
  snapshot.add_shape(ArrowShape{20, 20, 80, 20, false}, rgba(0, 0, 0), 10);
  TestCanvas canvas(100, 40, kWhite);
  draw_shadowless(snapshot, canvas);
  EXPECT_TRUE(near(canvas.at(21, 20), {0, 0, 0, 255}, 1));
  // The line covers x 20 to 80 and y 15 to 25. This probe is near the far end and off the axis,
  // where a head tapering to its tip would leave the page bare.
  EXPECT_TRUE(near(canvas.at(78, 16), {0, 0, 0, 255}, 1));
  // A round or square cap would reach 5 past each end.
  EXPECT_TRUE(near(canvas.at(17, 20), kWhitePixel, 1));
  EXPECT_TRUE(near(canvas.at(82, 20), kWhitePixel, 1));
}

TEST(SceneRenderer, TooShortArrowDrawsNothingVisible) {
  Snapshot snapshot;
  snapshot.add_shape(ArrowShape{20, 20, 20.0002f, 20, true}, rgba(0, 0, 0), 10);
  TestCanvas canvas(40, 40, kWhite);
  SceneRenderer::draw(snapshot, canvas.cr(), nullptr);
  // The drawing uses default options and the tolerance is 0, so a stray shadow would fail the test
  // just as ink would.
  EXPECT_TRUE(canvas.all_pixels(kWhitePixel, 0));
}

TEST(SceneRenderer, OnePointPenStrokeIsADotAsWideAsTheStroke) {
  Snapshot snapshot;
  // A single point has no segment to stroke, yet it must leave a mark. Width 10 means radius 5:
  // pixel 23 has its centre 3.5 from the middle and is inked, while pixel 26 is 6.5 away and stays
  // white.
  snapshot.add_shape(FreehandShape{{{20, 20}}}, rgba(0, 128, 0), 10);
  TestCanvas canvas(40, 40, kWhite);
  draw_shadowless(snapshot, canvas);
  EXPECT_TRUE(near(canvas.at(20, 20), {0, 128, 0, 255}, 1));
  EXPECT_TRUE(near(canvas.at(23, 20), {0, 128, 0, 255}, 1));
  EXPECT_TRUE(near(canvas.at(26, 20), kWhitePixel, 1));
  EXPECT_TRUE(near(canvas.at(20, 13), kWhitePixel, 1));
}

TEST(SceneRenderer, StrokedAndFilledBoxes) {
  Snapshot snapshot;
  snapshot.add_shape(RectShape{10, 10, 30, 30, false}, rgba(255, 0, 0), 4);
  snapshot.add_shape(EllipseShape{50, 10, 30, 30, true}, rgba(0, 0, 255), 4);
  TestCanvas canvas(90, 50, kWhite);
  draw_shadowless(snapshot, canvas);
  EXPECT_TRUE(near(canvas.at(10, 25), {255, 0, 0, 255}, 1));  // on the outline
  EXPECT_TRUE(near(canvas.at(25, 25), kWhitePixel, 1));        // an outline leaves the inside alone
  EXPECT_TRUE(near(canvas.at(8, 8), {255, 0, 0, 255}, 1));     // mitred corner
  EXPECT_TRUE(near(canvas.at(65, 25), {0, 0, 255, 255}, 1));   // filled ellipse centre
  // The ellipse has radius 15 around (65, 25). This pixel's centre is 12.5 away on both axes,
  // about 17.7 in all, so it lies outside.
  EXPECT_TRUE(near(canvas.at(52, 12), kWhitePixel, 1));        // outside the ellipse, inside its box
}

TEST(SceneRenderer, HighlightMultipliesWhatLiesBeneath) {
  const RgbaColor marker = rgba(255, 230, 0);
  Snapshot snapshot;
  snapshot.add_shape(HighlightShape{0, 0, 40, 20}, marker, 0);
  TestCanvas canvas(40, 20, kWhite);
  // The right half is black because black tells multiplying from painting: a product with black
  // stays black, while a marker painted on top would turn it yellow.
  cairo_rectangle(canvas.cr(), 20, 0, 20, 20);
  cairo_set_source_rgb(canvas.cr(), 0, 0, 0);
  cairo_fill(canvas.cr());
  SceneRenderer::draw(snapshot, canvas.cr(), nullptr);
  EXPECT_TRUE(near(canvas.at(5, 10), {255, 230, 0, 255}, 1)) << canvas.at(5, 10);
  EXPECT_TRUE(near(canvas.at(30, 10), {0, 0, 0, 255}, 1)) << canvas.at(30, 10);
}

TEST(SceneRenderer, LayerClassesKeepTheirOrderWhateverTheList) {
  // The rectangle comes first in the list, the highlight after it, yet the highlight lies beneath.
  Snapshot snapshot;
  snapshot.add_shape(RectShape{0, 0, 20, 20, true}, rgba(0, 0, 255), 1);
  snapshot.add_shape(HighlightShape{0, 0, 20, 20}, rgba(255, 0, 0), 0);
  TestCanvas canvas(20, 20, kWhite);
  SceneRenderer::draw(snapshot, canvas.cr(), nullptr);
  // Had the highlight been drawn last, multiplying blue by red would leave black here.
  EXPECT_TRUE(near(canvas.at(10, 10), {0, 0, 255, 255}, 1)) << canvas.at(10, 10);
}

TEST(SceneRenderer, CropOriginBecomesTheCanvasOrigin) {
  Snapshot snapshot;
  snapshot.add_shape(RectShape{50, 50, 10, 10, true}, rgba(0, 0, 0), 1);
  // Taking the crop origin away moves the box from 50..60 to canvas pixels 10..20, so (15, 15) is
  // inked and (5, 5) is not.
  snapshot.crop = {40, 40, 30, 30};
  snapshot.has_crop = true;
  TestCanvas canvas(30, 30, kWhite);
  SceneRenderer::draw(snapshot, canvas.cr(), nullptr);
  EXPECT_TRUE(near(canvas.at(15, 15), {0, 0, 0, 255}, 1));
  EXPECT_TRUE(near(canvas.at(5, 5), kWhitePixel, 1));
  // The canvas's own transform comes back as it was.
  cairo_matrix_t matrix;
  cairo_get_matrix(canvas.cr(), &matrix);
  // A fresh canvas has no offset, so a crop shift left behind would show up here. Callers that go
  // on drawing with the same context depend on getting it back.
  EXPECT_EQ(matrix.x0, 0);
  EXPECT_EQ(matrix.y0, 0);
}

TEST(SceneRenderer, MarginFillsTheCanvasAroundTheImageOnly) {
  const Rect canvas_rect{0, 0, 60, 60};
  const Rect image_rect{10, 10, 40, 40};
  struct Case {
    const char* name;
    uint32_t fill;
    const Rect* canvas;
    const Rect* image;
    bool drawn;
  } cases[] = {
      {"alpha 0 draws nothing, even with both rectangles", 0x00FF0000, &canvas_rect, &image_rect, false},
      {"canvas equal to the image leaves no strip", 0xFFFF0000, &image_rect, &image_rect, false},
      {"no image rectangle, no margin", 0xFFFF0000, &canvas_rect, nullptr, false},
      {"no canvas rectangle, no margin", 0xFFFF0000, nullptr, &image_rect, false},
      {"opaque margin around the image", 0xFFFF0000, &canvas_rect, &image_rect, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderOptions options;
    options.margin_fill = c.fill;
    // The options hold pointers to the rectangles, so these must outlive the draw call. Null is
    // allowed for either one.
    options.canvas_rect = c.canvas;
    options.image_rect = c.image;
    TestCanvas canvas(60, 60, kWhite);
    SceneRenderer::draw(Snapshot{}, options, canvas.cr(), nullptr);
    const Pixel strip = c.drawn ? Pixel{255, 0, 0, 255} : kWhitePixel;
    for (auto [x, y] : {std::pair{5, 5}, {30, 5}, {55, 30}, {30, 55}, {5, 30}, {55, 55}}) {
      EXPECT_TRUE(near(canvas.at(x, y), strip, 0)) << x << ", " << y << ": " << canvas.at(x, y);
    }
    EXPECT_TRUE(near(canvas.at(30, 30), kWhitePixel, 0));
    // Pixel (10, 10) is the image's first, so a top or left strip reaching one pixel too far would
    // colour it.
    EXPECT_TRUE(near(canvas.at(10, 10), kWhitePixel, 0));
  }
}

TEST(SceneRenderer, TranslucentMarginStripsNeverOverlap) {
  const Rect canvas_rect{0, 0, 60, 60};
  const Rect image_rect{10, 10, 40, 40};
  RenderOptions options;
  options.margin_fill = 0x80000000;
  options.canvas_rect = &canvas_rect;
  options.image_rect = &image_rect;
  TestCanvas canvas(60, 60, kWhite);
  SceneRenderer::draw(Snapshot{}, options, canvas.cr(), nullptr);
  const Pixel corner = canvas.at(5, 5);
  EXPECT_TRUE(near(corner, {127, 127, 127, 255}, 1)) << corner;
  // Black at alpha 0x80 takes white down to 127, and a second coat would take it to about 63.
  // Corners are where strips could overlap; (9, 49) and (50, 10) lie right beside the image, where
  // a seam would show.
  for (auto [x, y] : {std::pair{5, 30}, {55, 30}, {30, 5}, {30, 55}, {55, 55}, {9, 49}, {50, 10}}) {
    EXPECT_TRUE(near(canvas.at(x, y), corner, 0)) << x << ", " << y;
  }
}

TEST(SceneRenderer, ShadowFollowsModeFlagAndArrowSwitch) {
  struct Case {
    const char* name;
    bool arrow;
    uint8_t mode;
    bool shadow_flag;
    bool arrow_shadows;
    bool shadow;
  } cases[] = {
      {"always: the fixed shadow", false, 1, true, true, true},
      {"off: no shadow", false, 2, true, true, false},
      {"shape's own flag off: no shadow", false, 1, false, true, false},
      {"arrow, arrow shadows on", true, 1, true, true, true},
      {"arrow, arrow shadows off (the head preview)", true, 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot snapshot;
    const uint64_t id = c.arrow ? snapshot.add_shape(ArrowShape{10, 20, 30, 20, false}, rgba(0, 0, 255), 10)
                                : snapshot.add_shape(RectShape{10, 10, 20, 20, true}, rgba(0, 0, 255), 10);
    snapshot.find_shape(id)->shadow = c.shadow_flag;
    RenderOptions options;
    options.shape_shadow_mode = c.mode;
    options.arrow_shadows = c.arrow_shadows;
    TestCanvas canvas(50, 50, kWhite);
    SceneRenderer::draw(snapshot, options, canvas.cr(), nullptr);
    // Width 10: offset (2, 4), sigma 5, so just below the shape it is darker than the page.
    const Pixel below = canvas.at(22, c.arrow ? 28 : 33);
    EXPECT_EQ(below.r < 245, c.shadow) << below;
    EXPECT_TRUE(near(canvas.at(20, 20), {0, 0, 255, 255}, 1)) << "the shape itself is drawn";
  }
}

// Renders a highlight (white, so it leaves the grey page alone) with selection and hover options.
void draw_decorated(TestCanvas& canvas, uint64_t selected, uint64_t hovered) {
  Snapshot snapshot;
  // Callers name these shapes 1 and 2, so they rely on add_shape numbering from 1 in the order of
  // the calls. They pass 0 for no shape.
  snapshot.add_shape(HighlightShape{10, 10, 20, 20}, rgba(255, 255, 255), 0);
  snapshot.add_shape(HighlightShape{40, 10, 20, 20}, rgba(255, 255, 255), 0);
  RenderOptions options;
  options.selected_id = selected;
  options.hovered_id = hovered;
  SceneRenderer::draw(snapshot, options, canvas.cr(), nullptr);
}

TEST(SceneRenderer, HoveringTheSelectedShapeDrawsOnlyTheSelection) {
  TestCanvas selected_only(70, 40, kGrey), selected_and_hovered(70, 40, kGrey);
  draw_decorated(selected_only, 1, 0);
  draw_decorated(selected_and_hovered, 1, 1);
  // Comparing whole canvases catches a hover mark anywhere, not just at the handle probed below.
  EXPECT_TRUE(selected_only.same_pixels(selected_and_hovered));
  EXPECT_TRUE(near(selected_only.at(10, 10), kWhitePixel, 1)) << "the selection's handle is drawn";
}

TEST(SceneRenderer, HoveringAnotherShapeDrawsBoth) {
  TestCanvas selected_only(70, 40, kGrey), both(70, 40, kGrey);
  draw_decorated(selected_only, 1, 0);
  draw_decorated(both, 1, 2);
  EXPECT_TRUE(near(both.at(10, 10), kWhitePixel, 1));
  // Without hovering this spot is plain grey, so the change checked next comes from the hover
  // decoration alone.
  EXPECT_TRUE(near(selected_only.at(40, 10), kGreyPixel, 0));
  EXPECT_FALSE(near(both.at(40, 10), kGreyPixel, 4)) << "the hovered shape's handle";
}

TEST(SceneRenderer, UnknownIdsDecorateNothing) {
  TestCanvas plain(70, 40, kGrey), unknown(70, 40, kGrey);
  draw_decorated(plain, 0, 0);
  draw_decorated(unknown, 99, 98);
  EXPECT_TRUE(plain.same_pixels(unknown));
  EXPECT_TRUE(plain.all_pixels(kGreyPixel, 0));
}

TEST(SceneRenderer, NullOrBrokenCanvasDrawsNothing) {
  Snapshot snapshot;
  snapshot.add_shape(RectShape{0, 0, 10, 10, true}, rgba(0, 0, 0), 1);
  SceneRenderer::draw(snapshot, nullptr, nullptr);
  TestCanvas canvas(10, 10, kWhite);
  // cairo_create does not return null: given a null surface it hands back a context already in an
  // error state. A null check alone would let this one through, so it is tested separately.
  cairo_t* broken = cairo_create(nullptr);
  SceneRenderer::draw(snapshot, broken, nullptr);
  cairo_destroy(broken);
  EXPECT_TRUE(canvas.all_pixels(kWhitePixel, 0));
}

TEST(SceneRenderer, ShapesWithNonFiniteGeometryAreSkipped) {
  Snapshot snapshot;
  snapshot.add_shape(RectShape{NAN, 0, 10, 10, true}, rgba(0, 0, 0), 1);
  snapshot.add_shape(ArrowShape{0, 0, INFINITY, 10, true}, rgba(0, 0, 0), 4);
  snapshot.add_shape(FreehandShape{{{1, 1}, {NAN, 5}}}, rgba(0, 0, 0), 4);
  snapshot.add_shape(RectShape{10, 10, 10, 10, true}, rgba(0, 0, 255), 1);
  TestCanvas canvas(30, 30, kWhite);
  SceneRenderer::draw(snapshot, canvas.cr(), nullptr);
  // A cairo context that enters an error state stays in it and ignores further drawing, so one bad
  // coordinate could cost all later shapes. Hence the status is checked as well as the blue box,
  // which comes last in the list.
  EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(near(canvas.at(15, 15), {0, 0, 255, 255}, 1)) << "later shapes still draw";
  EXPECT_TRUE(near(canvas.at(5, 5), kWhitePixel, 0));
}

// A scene drawn in two parts, what lies under shapes[split_index] and then the rest over it, has the pixels of
// the scene drawn whole, wherever the split falls: the margin, highlights and redactions are under every shape,
// and guides, decorations and the angle label above them.
TEST(SceneRenderer, UnderThenOverPartsMakeTheWholeScene) {
  Snapshot snapshot;
  // Translucent colours make the comparison strict: a shape painted in both parts would blend
  // twice and change its pixels, which an opaque one could hide.
  snapshot.add_shape(RectShape{10, 10, 60, 40, false}, rgba(200, 30, 30, 200), 6);
  const uint64_t text = snapshot.add_shape(TextShape{20, 60, "Split", "", 18}, rgba(20, 20, 160), 2);
  snapshot.add_shape(ArrowShape{120, 90, 40, 20, true}, rgba(30, 160, 60, 180), 5);
  snapshot.add_shape(EllipseShape{60, 30, 50, 40, false}, rgba(90, 90, 200), 4);
  // Highlights are drawn under every shape wherever they stand in the list: a split never passes one.
  snapshot.shapes.insert(snapshot.shapes.begin(),
                         Shape{99, rgba(255, 230, 0, 120), 10, ShapeKind{HighlightShape{5, 70, 90, 20}}, false});
  const SnapGuide guides[] = {{true, 65, 0, 100}, {false, 30, 0, 150}};
  const AngleLabel label{{120, 90}, 45};
  const Rect canvas_rect{-10, -10, 170, 120};
  const Rect image_rect{0, 0, 150, 100};
  RenderOptions options;
  options.selected_id = text;
  // The hovered shape differs from the selected one, so both decorations take part.
  options.hovered_id = snapshot.shapes.back().id;
  options.guides = guides;
  options.guide_count = std::size(guides);
  options.angle_label = &label;
  options.margin_fill = 0xC0406080;
  options.canvas_rect = &canvas_rect;
  options.image_rect = &image_rect;

  TestCanvas whole(170, 120, kGrey);
  // The margin's rectangle starts at (-10, -10), so this shift lays it exactly on the 170 by 120
  // canvas. The canvas for the parts needs the same shift.
  cairo_translate(whole.cr(), 10, 10);
  SceneRenderer::draw(snapshot, options, whole.cr(), nullptr);
  cairo_surface_flush(whole.surface());
  // Index 0 is the highlight, so splits start at 1. With five shapes they run to 5, where no shape
  // is left for the second part and it adds only what lies above them.
  for (size_t split = 1; split <= snapshot.shapes.size(); ++split) {
    SCOPED_TRACE(split);
    TestCanvas parts(170, 120, kGrey);
    cairo_translate(parts.cr(), 10, 10);
    RenderOptions under = options;
    under.part = ScenePart::kUnder;
    under.split_index = split;
    SceneRenderer::draw(snapshot, under, parts.cr(), nullptr);
    // Copying the first part's options keeps the split index equal, so no shape is missed or drawn
    // twice. This part must come second, on the same canvas.
    RenderOptions over = under;
    over.part = ScenePart::kOver;
    SceneRenderer::draw(snapshot, over, parts.cr(), nullptr);
    cairo_surface_flush(parts.surface());
    // Both surfaces were flushed first, since cairo may hold drawing back until then. Equal size
    // and format give equal strides, so one byte count serves both.
    const size_t bytes = size_t(cairo_image_surface_get_stride(whole.surface())) * 120;
    EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(whole.surface()),
                             cairo_image_surface_get_data(parts.surface()), bytes));
  }
}

}  // namespace
}  // namespace vantle::annotation
