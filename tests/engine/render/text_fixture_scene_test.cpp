// The review scene of text boxes (Latin, CJK, emoji; light and dark text) over the photo-like
// fixture image, drawn in every outline mode: each box must leave clear ink on the picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "annotation/document/scene_json.h"
#include "annotation/image/image_decode.h"
#include "annotation/render/text_shaper.h"
#include "tests/engine/render/adaptive_scene.h"

namespace vantle::annotation {
namespace {

using testing::clear_render_caches;
using testing::TestCanvas;

std::string fixture(const char* name) { return std::string(VANTLE_SOURCE_DIR) + "/tests/fixtures/render/" + name; }

// The pixels within the box whose channels moved by at least `step` from the base.
int changed_pixels(const TestCanvas& drawn, const TestCanvas& base, const Rect& box, int step) {
  int count = 0;
  for (int y = std::max(0, int(box.y)); y < std::min(drawn.height(), int(box.y + box.h)); ++y) {
    for (int x = std::max(0, int(box.x)); x < std::min(drawn.width(), int(box.x + box.w)); ++x) {
      const testing::Pixel a = drawn.at(x, y), b = base.at(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) >= step) ++count;
    }
  }
  return count;
}

TEST(TextFixtureScene, EveryTextBoxLeavesClearInkInEveryMode) {
  int32_t width = 0, height = 0;
  std::optional<std::vector<uint8_t>> pixels =
      decode_image_file(fixture("landscape.png").c_str(), &width, &height);
  ASSERT_TRUE(pixels);
  std::ifstream file(fixture("text_legibility_scene.json"));
  std::stringstream json;
  json << file.rdbuf();
  const std::string text = json.str();
  const std::optional<Snapshot> scene = read_scene_json(text.data(), text.size());
  ASSERT_TRUE(scene);

  TestCanvas base(width, height, -1);
  cairo_surface_flush(base.surface());
  uint8_t* data = cairo_image_surface_get_data(base.surface());
  for (int32_t y = 0; y < height; ++y) {
    std::copy_n(pixels->data() + size_t(y) * width * 4, size_t(width) * 4,
                data + int64_t{y} * cairo_image_surface_get_stride(base.surface()));
  }
  cairo_surface_mark_dirty(base.surface());

  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    clear_render_caches();
    TestCanvas canvas(width, height, -1);
    testing::draw_over(canvas, base, *scene, testing::with_outline_mode(mode));
    for (const Shape& shape : scene->shapes) {
      if (!shape.kind.is<TextShape>()) continue;
      SCOPED_TRACE(shape.kind.as<TextShape>()->text);
      const Rect box = shape.bounds(measure_text_run, nullptr);
      // Strong change: glyphs (and outlines) that stand out from what lies beneath.
      EXPECT_GT(changed_pixels(canvas, base, box, 150), 20);
    }
  }
  clear_render_caches();
}

}  // namespace
}  // namespace vantle::annotation
