// Redactions inside the scene: drawn beneath every other shape whatever their list position, placed by the
// crop origin, and their cache entries swept in the frame that no longer draws them.
#include <gtest/gtest.h>

#include "annotation/document/snapshot.h"
#include "annotation/render/redaction_cache.h"
#include "annotation/render/scene_renderer.h"
#include "tests/engine/render/redaction_test_support.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::flat_image;
using testing::kWhite;
using testing::near;
using testing::paint_base;
using testing::Pixel;
using testing::TestCanvas;

// Sends whole snapshots through SceneRenderer::draw, then reads canvas pixels or looks up shape
// ids in the cache returned by redaction_cache(). That cache outlives a single draw call, so the
// sweep test depends on frame order: one frame fills it and the next, drawn from a changed
// snapshot, must remove what it did not use. Base images are cairo surfaces that each test creates
// and destroys itself.
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

BlurShape blur_at(float x, float y, float w, float h, RedactionStyle style) {
  return testing::redaction_blur(x, y, w, h, style, 5);
}

TEST(RedactionScene, DrawnBeneathEveryOtherShapeWhateverTheOrder) {
  // A filled red rectangle listed before the redaction still lies on top of it.
  const Pixel grey{0x60, 0x60, 0x60, 255};
  for (RedactionStyle style : {RedactionStyle::kBox, RedactionStyle::kSecure}) {
    SCOPED_TRACE(style == RedactionStyle::kBox ? "box" : "secure");
    cairo_surface_t* image = flat_image(80, 60, 0x606060);
    Snapshot snapshot;
    RectShape rect;
    rect.x = 20;
    rect.y = 20;
    rect.w = 20;
    rect.h = 20;
    rect.filled = true;
    snapshot.add_shape(rect, {255, 0, 0, 255}, 1);
    snapshot.add_shape(blur_at(5, 5, 70, 50, style), {0, 0, 255, 255}, 0);
    TestCanvas canvas(80, 60, kWhite);
    paint_base(canvas, image);
    SceneRenderer::draw(snapshot, canvas.cr(), image);
    // The point (30, 30) lies in both shapes, so red here means the rectangle was painted last.
    EXPECT_TRUE(near(canvas.at(30, 30), kRed, 0)) << canvas.at(30, 30);
    // Only the redaction covers (10, 45). The box style shows the shape's own blue; the secure
    // style ignores that colour and takes the grey of the region beneath.
    EXPECT_TRUE(near(canvas.at(10, 45), style == RedactionStyle::kBox ? kBlue : grey, 0)) << canvas.at(10, 45);
    cairo_surface_destroy(image);
  }
}

TEST(RedactionScene, CropOriginPlacesTheRedactionOnItsPixels) {
  // The base image is the crop window (100, 50, 40, 30): left half black, right half white. A secure
  // redaction over the window's left half reads the black pixels and stays within the image.
  cairo_surface_t* image = flat_image(40, 30, 0xFFFFFF);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, 20, 30);
  cairo_fill(cr);
  cairo_destroy(cr);

  Snapshot snapshot;
  snapshot.has_crop = true;
  snapshot.crop = Rect{100, 50, 40, 30};
  // Less the crop origin, the shape runs from (-10, -10) to (20, 40) in image pixels. Clipped to
  // the 40 × 30 image, that is exactly the black half, so one white pixel read by mistake could
  // tint the result.
  snapshot.add_shape(blur_at(90, 40, 30, 50, RedactionStyle::kSecure), {0, 0, 255, 255}, 0);
  TestCanvas canvas(40, 30, 0xFF0000);
  SceneRenderer::draw(snapshot, canvas.cr(), image);
  for (int y : {0, 15, 29}) {
    for (int x : {0, 10, 19}) EXPECT_TRUE(near(canvas.at(x, y), Pixel{0, 0, 0, 255}, 0)) << x << ", " << y;
    // The canvas started out red and the base image is not painted here, so red means nothing was
    // drawn past the edge at x = 20.
    EXPECT_TRUE(near(canvas.at(25, y), kRed, 0)) << "right of the redaction, row " << y;
  }
  cairo_surface_destroy(image);
}

TEST(RedactionScene, FrameSweepsEntriesOfShapesItNoLongerDraws) {
  cairo_surface_t* image = flat_image(80, 60, 0x336699);
  Snapshot snapshot;
  const std::uint64_t kept = snapshot.add_shape(blur_at(0, 0, 30, 30, RedactionStyle::kSecure), {0, 0, 0, 255}, 0);
  const std::uint64_t dropped = snapshot.add_shape(blur_at(40, 20, 30, 30, RedactionStyle::kSecure), {0, 0, 0, 255}, 0);
  TestCanvas canvas(80, 60, kWhite);
  SceneRenderer::draw(snapshot, canvas.cr(), image);
  // Both entries must exist first, or finding none later would prove nothing.
  ASSERT_NE(redaction_cache().find(kept), nullptr);
  ASSERT_NE(redaction_cache().find(dropped), nullptr);

  struct Case {
    const char* name;
    // The lambdas capture nothing, which lets them convert to a plain function pointer; the
    // shape's id comes in as an argument.
    void (*change)(Snapshot&, std::uint64_t);
  } cases[] = {
      {"switched to the box style", [](Snapshot& s, std::uint64_t id) {
         s.find_shape(id)->kind.as<BlurShape>()->style = RedactionStyle::kBox;
       }},
      {"moved off the image", [](Snapshot& s, std::uint64_t id) { s.find_shape(id)->kind.as<BlurShape>()->x = 500; }},
      {"deleted", [](Snapshot& s, std::uint64_t id) {
         std::erase_if(s.shapes, [id](const Shape& shape) { return shape.id == id; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot changed = snapshot;
    // The previous case swept this entry, so the unchanged snapshot is drawn again to put it back.
    // The changed copy keeps the same shape ids.
    SceneRenderer::draw(snapshot, canvas.cr(), image);
    ASSERT_NE(redaction_cache().find(dropped), nullptr);
    c.change(changed, dropped);
    SceneRenderer::draw(changed, canvas.cr(), image);
    EXPECT_EQ(redaction_cache().find(dropped), nullptr);
    EXPECT_NE(redaction_cache().find(kept), nullptr);
  }
  // A frame without any shapes must sweep as well.
  SceneRenderer::draw(Snapshot{}, canvas.cr(), image);
  EXPECT_EQ(redaction_cache().find(kept), nullptr);
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace vantle::annotation
