// The view renderer through the interface: frames into a caller's buffer, attaching and detaching a
// document, and the caret blink that tells the canvas when to draw next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "Sources/Bridge/VantleRenderBridge.h"
#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

struct RendererDeleter {
  void operator()(VantleRendererHandle* renderer) const { vantle_render_destroy(renderer); }
};
using Renderer = std::unique_ptr<VantleRendererHandle, RendererDeleter>;

struct Frame {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> pixels;
  VantleFrameState state{};

  explicit Frame(double time, int32_t w = 120, int32_t h = 80)
      : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {
    state.zoom = 1;
    state.time = time;
    state.backdrop_top = 0xFF202020;
    state.grid_spacing = 24;
    state.grid_major_every = 4;
    state.pixels = pixels.data();
    state.width = width;
    state.height = height;
    state.stride = width * 4;
  }
  const uint8_t* at(int32_t x, int32_t y) const { return &pixels[(size_t(y) * width + size_t(x)) * 4]; }
};

class VantleRender : public ::testing::Test {
 protected:
  Renderer renderer{vantle_render_create()};
  Capture capture{120, 80};
  Doc doc = make_doc(120, 80);

  void SetUp() override {
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(vantle_render_set_image(renderer.get(), capture.pixels.data(), 120, 80, capture.stride));
    vantle_doc_attach_renderer(doc.get(), renderer.get());
  }
  void TearDown() override { vantle_doc_attach_renderer(nullptr, renderer.get()); }

  Frame draw(double time) {
    Frame frame(time);
    vantle_render_draw_frame(renderer.get(), &frame.state);
    return frame;
  }
};

TEST_F(VantleRender, DrawsTheImageAndTheAttachedDocument) {
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1, "shapes": [{"kind": "rect", "id": 1,
      "x": 40, "y": 20, "w": 30, "h": 30, "color": "#00FF00FF", "stroke_width": 2, "filled": true,
      "shadow": false}]})"));
  const uint8_t green[4] = {0x00, 0xFF, 0x00, 0xFF};
  Frame frame = draw(1);
  EXPECT_EQ(0, std::memcmp(frame.at(55, 35), green, 4));
  EXPECT_EQ(0, std::memcmp(frame.at(5, 5), &capture.pixels[(5 * 120 + 5) * 4], 4));

  // Detached, only the image is drawn.
  vantle_doc_attach_renderer(nullptr, renderer.get());
  frame = draw(2);
  EXPECT_EQ(0, std::memcmp(frame.at(55, 35), &capture.pixels[(35 * 120 + 55) * 4], 4));
}

TEST_F(VantleRender, CroppedDocumentDrawsOnTheCropWindowCutFromTheCapture) {
  // A crop reaching outside the image, as only a loaded file can have it: the window is clamped to the image,
  // and the annotations stay on the pixels of the cut image the canvas shows.
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1,
      "crop": {"x": -30, "y": -20, "w": 80, "h": 50}, "shapes": [{"kind": "rect", "id": 1, "x": 12, "y": 12,
      "w": 6, "h": 6, "color": "#00FF00FF", "stroke_width": 2, "filled": true, "shadow": false}]})"));
  std::vector<uint8_t> window(size_t(80) * 50 * 4);
  ASSERT_TRUE(vantle_image_copy_rect(capture.pixels.data(), 120, 80, capture.stride, 0, 0, 80, 50, window.data(),
                                     80 * 4));
  ASSERT_TRUE(vantle_render_set_image(renderer.get(), window.data(), 80, 50, 80 * 4));
  vantle_doc_set_margin_fill(doc.get(), 0);
  const Frame frame = draw(1);
  const uint8_t green[4] = {0x00, 0xFF, 0x00, 0xFF};
  EXPECT_EQ(0, std::memcmp(frame.at(15, 15), green, 4));
  EXPECT_EQ(0, std::memcmp(frame.at(45, 35), &capture.pixels[(35 * 120 + 45) * 4], 4));
}

TEST_F(VantleRender, SetImageRefusesBadArguments) {
  EXPECT_FALSE(vantle_render_set_image(renderer.get(), nullptr, 1, 1, 4));
  EXPECT_FALSE(vantle_render_set_image(renderer.get(), capture.pixels.data(), 0, 1, 4));
  EXPECT_FALSE(vantle_render_set_image(renderer.get(), capture.pixels.data(), 1, 1, 0));
}

TEST_F(VantleRender, DebugOverlaySwitchPersists) {
  EXPECT_FALSE(vantle_render_get_debug_overlay(renderer.get()));
  vantle_render_set_debug_overlay(renderer.get(), true);
  EXPECT_TRUE(vantle_render_get_debug_overlay(renderer.get()));
  const VantleCaptureTimings timings{1.5, 2, 3, 4};
  vantle_render_set_capture_timings(renderer.get(), &timings);
  const Frame with_timings = draw(1);
  vantle_render_set_capture_timings(renderer.get(), nullptr);
  const Frame without = draw(1);
  EXPECT_NE(with_timings.pixels, without.pixels);
}

TEST_F(VantleRender, CaretShowsSolidForHalfASecondAfterEveryChange) {
  vantle_doc_set_tool(doc.get(), VantleToolText);
  vantle_doc_set_font_size(doc.get(), 20);
  vantle_doc_pointer_down(doc.get(), 20, 20, 0);
  vantle_doc_pointer_up(doc.get(), 20, 20, 0);
  ASSERT_TRUE(vantle_text_is_editing(doc.get()));
  const uint16_t a = 'a';
  vantle_text_insert(doc.get(), &a, 1, UINT64_MAX, 0);

  // The frame after the change restarts the blink at its time stamp.
  const Frame on = draw(10.0);
  EXPECT_DOUBLE_EQ(vantle_text_time_to_next_blink(doc.get(), 10.0), 0.5);
  EXPECT_NEAR(vantle_text_time_to_next_blink(doc.get(), 10.2), 0.3, 1e-9);
  EXPECT_NEAR(vantle_text_time_to_next_blink(doc.get(), 10.7), 0.3, 1e-9);
  const Frame still_on = draw(10.49);
  const Frame off = draw(10.6);
  const Frame on_again = draw(11.1);
  EXPECT_EQ(on.pixels, still_on.pixels);
  EXPECT_NE(on.pixels, off.pixels);
  EXPECT_EQ(on.pixels, on_again.pixels);

  // Another keystroke at 10.8 shows the caret at once, although 10.8 was in an off phase.
  vantle_text_insert(doc.get(), &a, 1, UINT64_MAX, 0);
  const Frame typed = draw(10.8);
  EXPECT_DOUBLE_EQ(vantle_text_time_to_next_blink(doc.get(), 10.8), 0.5);
  const Frame typed_off = draw(11.35);
  EXPECT_NE(typed.pixels, typed_off.pixels);

  vantle_text_commit(doc.get());
  EXPECT_EQ(vantle_text_time_to_next_blink(doc.get(), 12), -1);
}

TEST_F(VantleRender, MarginIsFilledOnlyWithANonZeroAlpha) {
  // A shape reaching left of the image: the canvas bounds take in the area left of it.
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1, "shapes": [{"kind": "rect", "id": 1,
      "x": -30, "y": 20, "w": 40, "h": 30, "color": "#00FF00FF", "stroke_width": 2, "shadow": false}]})"));
  vantle_doc_set_margin_fill(doc.get(), 0);
  Frame frame(1);
  frame.state.offset_x = 50;
  vantle_render_draw_frame(renderer.get(), &frame.state);
  const std::vector<uint8_t> clear = frame.pixels;
  vantle_doc_set_margin_fill(doc.get(), 0xFFFF0000);
  vantle_render_draw_frame(renderer.get(), &frame.state);
  // Drawable x 10 is document x -40, inside the canvas bounds (from -41) but outside the image.
  EXPECT_NE(0, std::memcmp(&clear[(5 * 120 + 10) * 4], frame.at(10, 5), 4));
  const uint8_t red[4] = {0x00, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(frame.at(10, 5), red, 4));
}

// The damage the canvas asks for before each frame: whole before a first frame and after changes whose reach
// is not known, nothing for an unchanged document, else an area that covers the shape where it was and where
// it is now, with room for its shadow.
TEST_F(VantleRender, FrameDamageCoversWhatChanged) {
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1, "shapes": [{"kind": "rect", "id": 1,
      "x": 10, "y": 10, "w": 20, "h": 20, "color": "#00FF00FF", "stroke_width": 2, "shadow": true},
      {"kind": "rect", "id": 2, "x": 80, "y": 50, "w": 10, "h": 10, "color": "#0000FFFF", "stroke_width": 2}]})"));
  VantleRect area{1, 1, 1, 1};
  EXPECT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageWhole);
  EXPECT_EQ(area.w, 0);
  draw(1);
  EXPECT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageNone);
  EXPECT_EQ(vantle_doc_get_frame_damage(doc.get(), 2, &area), VantleDamageWhole);

  // The first rectangle moved 30 pixels right: both places and the shadow's reach, not the other one.
  vantle_doc_set_tool(doc.get(), VantleToolNone);
  vantle_doc_pointer_down(doc.get(), 10, 20, 0);
  vantle_doc_pointer_dragged(doc.get(), 40, 20, 0);
  ASSERT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageArea);
  EXPECT_LE(area.x, 10 - 4);
  EXPECT_LE(area.y, 10 - 4);
  EXPECT_GE(area.x + area.w, 60 + 4);
  EXPECT_GE(area.y + area.h, 30 + 4);
  draw(2);
  // The frame after a change draws the shape once more, where it now is: its shadow was a quick one.
  ASSERT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageArea);
  EXPECT_GT(area.x, 10 - 80) << "not where it was";
  EXPECT_GE(area.x + area.w, 60 + 4);
  draw(3);
  EXPECT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageNone);
  vantle_doc_pointer_up(doc.get(), 40, 20, 0);
  draw(4);

  // A text edit may grow its box anywhere: whole frames while it is open.
  vantle_doc_set_tool(doc.get(), VantleToolText);
  vantle_doc_pointer_down(doc.get(), 60, 60, 0);
  vantle_doc_pointer_up(doc.get(), 60, 60, 0);
  ASSERT_TRUE(vantle_text_is_editing(doc.get()));
  EXPECT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageWhole);
  draw(5);
  EXPECT_EQ(vantle_doc_get_frame_damage(doc.get(), 1, &area), VantleDamageWhole);
  EXPECT_EQ(vantle_doc_get_frame_damage(nullptr, 1, &area), VantleDamageWhole);
}

// An area draws exactly what a whole frame draws there and leaves the rest of the buffer as it was.
TEST_F(VantleRender, AreaFrameMatchesTheWholeFrameInsideAndKeepsTheRest) {
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1, "shapes": [{"kind": "rect", "id": 1,
      "x": 20, "y": 15, "w": 50, "h": 40, "color": "#FF2020FF", "stroke_width": 6, "shadow": true}]})"));
  vantle_doc_set_shape_shadow_mode(doc.get(), 1);
  for (const float zoom : {1.0f, 0.5f, 1.7f}) {
    SCOPED_TRACE(zoom);
    Frame whole(1);
    whole.state.zoom = zoom;
    whole.state.offset_x = 3.5f;
    vantle_render_draw_frame(renderer.get(), &whole.state);
    Frame part(1);
    part.state.zoom = zoom;
    part.state.offset_x = 3.5f;
    std::fill(part.pixels.begin(), part.pixels.end(), uint8_t{0x7F});
    vantle_render_draw_frame_area(renderer.get(), &part.state, 30, 20, 50, 40);
    for (int32_t y = 0; y < part.height; ++y) {
      for (int32_t x = 0; x < part.width; ++x) {
        const bool inside = x >= 30 && x < 80 && y >= 20 && y < 60;
        const uint8_t grey[4] = {0x7F, 0x7F, 0x7F, 0x7F};
        ASSERT_EQ(0, std::memcmp(part.at(x, y), inside ? whole.at(x, y) : grey, 4)) << x << "," << y;
      }
    }
  }
  // An area outside the drawable draws nothing.
  Frame outside(1);
  std::fill(outside.pixels.begin(), outside.pixels.end(), uint8_t{0x7F});
  const std::vector<uint8_t> untouched = outside.pixels;
  vantle_render_draw_frame_area(renderer.get(), &outside.state, 200, 0, 20, 20);
  EXPECT_EQ(outside.pixels, untouched);
}

// While a shape is dragged, frames are built over a kept picture of everything under it; frame by frame, with
// the damage areas the canvas draws, they hold the pixels a renderer with a picture of its own draws.
TEST_F(VantleRender, DragFramesOverTheKeptPictureMatchFramesDrawnAnew) {
  ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), R"({"format_version": 1, "shapes": [
      {"kind": "highlight", "id": 1, "x": 5, "y": 40, "w": 60, "h": 15, "color": "#FFFF0080", "stroke_width": 8},
      {"kind": "rect", "id": 2, "x": 10, "y": 10, "w": 50, "h": 30, "color": "#20C040FF", "stroke_width": 5},
      {"kind": "arrow", "id": 3, "head_style": "end", "x1": 100, "y1": 70, "x2": 60, "y2": 20, "color": "#2040FFFF", "stroke_width": 4}]})"));
  vantle_doc_set_shape_shadow_mode(doc.get(), 1);
  Frame live(1);
  live.state.offset_x = 2;
  vantle_render_draw_frame(renderer.get(), &live.state);

  vantle_doc_set_tool(doc.get(), VantleToolRectangle);
  // From a point over no shape (a press over one would hover it), across the others.
  vantle_doc_pointer_down(doc.get(), 75, 8, 0);
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    vantle_doc_pointer_dragged(doc.get(), 75.0f - 9 * step, 8.0f + 8 * step, 0);
    VantleRect area{};
    const int32_t damage = vantle_doc_get_frame_damage(doc.get(), 1, &area);
    if (damage == VantleDamageWhole) {
      vantle_render_draw_frame(renderer.get(), &live.state);
    } else if (damage == VantleDamageArea) {
      const auto x0 = int32_t(std::floor(area.x + live.state.offset_x));
      const auto y0 = int32_t(std::floor(area.y));
      const auto x1 = int32_t(std::ceil(area.x + area.w + live.state.offset_x));
      const auto y1 = int32_t(std::ceil(area.y + area.h));
      vantle_render_draw_frame_area(renderer.get(), &live.state, x0, y0, x1 - x0, y1 - y0);
    }

    // A renderer of its own draws the document now: its picture under the dragged shape is new, where the
    // live one kept its picture from the drag's first frame and drew only the damaged areas since.
    Renderer fresh_renderer{vantle_render_create()};
    ASSERT_TRUE(vantle_render_set_image(fresh_renderer.get(), capture.pixels.data(), 120, 80, capture.stride));
    vantle_doc_attach_renderer(doc.get(), fresh_renderer.get());
    Frame whole(1);
    whole.state.offset_x = 2;
    vantle_render_draw_frame(fresh_renderer.get(), &whole.state);
    vantle_doc_attach_renderer(nullptr, fresh_renderer.get());
    for (int32_t y = 0; y < live.height; ++y)
      for (int32_t x = 0; x < live.width; ++x)
        ASSERT_EQ(0, std::memcmp(live.at(x, y), whole.at(x, y), 4)) << x << "," << y;
  }
  vantle_doc_pointer_up(doc.get(), 21, 56, 0);
}

// A large outline resized by its corner, with a shape over it inside its hollow and another under it: each frame
// lays the kept picture down only where the shapes over it ink, and every frame drawn in the damaged area holds
// the pixels of the same frame drawn whole, at two zooms and in a cropped document.
TEST(VantleRenderLargeOutline, ResizeFramesDrawnInPartsMatchFramesDrawnWhole) {
  constexpr int32_t kWidth = 1200, kHeight = 800;
  const Capture capture(2000, 1200);
  struct Case {
    float zoom;
    const char* crop;  // the scene's crop, with its place in the document
    float crop_x, crop_y;
  } cases[] = {{1.0f, "", 0, 0}, {0.5f, "", 0, 0}, {1.0f, R"("crop": {"x": 300, "y": 200, "w": 1640, "h": 950}, )", 300, 200}};
  for (const Case& c : cases) {
    const float zoom = c.zoom;
    SCOPED_TRACE(testing::Message() << zoom << " " << c.crop);
    Doc doc = make_doc(2000, 1200);
    Renderer renderer{vantle_render_create()};
    ASSERT_TRUE(vantle_render_set_image(renderer.get(), capture.pixels.data(), 2000, 1200, capture.stride));
    vantle_doc_attach_renderer(doc.get(), renderer.get());
    const std::string scene = std::string(R"({"format_version": 1, )") + c.crop + R"("shapes": [
        {"kind": "arrow", "id": 1, "head_style": "end", "x1": 30, "y1": 1150, "x2": 1900, "y2": 40, "color": "#2040FFFF", "stroke_width": 5},
        {"kind": "rect", "id": 2, "x": 20, "y": 20, "w": 1900, "h": 1100, "color": "#E0302CFF", "stroke_width": 6, "shadow": true},
        {"kind": "rect", "id": 3, "x": 500, "y": 300, "w": 80, "h": 50, "color": "#20C040FF", "stroke_width": 4, "shadow": true, "filled": true}]})";
    ASSERT_TRUE(vantle_doc_load_scene_json(doc.get(), scene.c_str()));
    vantle_doc_set_shape_shadow_mode(doc.get(), 1);
    vantle_doc_set_tool(doc.get(), VantleToolNone);
    const auto frame = [zoom] {
      Frame made(1, kWidth, kHeight);
      made.state.zoom = zoom;
      made.state.offset_x = 7;
      made.state.offset_y = -3;
      return made;
    };
    Frame live = frame();
    VantleFrameState& live_state = live.state;
    // A click on its side selects the outline; its corner's handle then resizes it.
    vantle_doc_pointer_down(doc.get(), 20, 600, 0);
    vantle_doc_pointer_up(doc.get(), 20, 600, 0);
    vantle_render_draw_frame(renderer.get(), &live_state);
    int drawn_in_area = 0;
    vantle_doc_pointer_down(doc.get(), 1920, 1120, 0);
    for (int step = 1; step <= 6; ++step) {
      SCOPED_TRACE(step);
      vantle_doc_pointer_dragged(doc.get(), 1920.0f - 150 * step, 1120.0f - 100 * step, 0);
      VantleRect area{};
      const int32_t damage = vantle_doc_get_frame_damage(doc.get(), zoom, &area);
      if (damage == VantleDamageWhole) {
        vantle_render_draw_frame(renderer.get(), &live_state);
      } else if (damage == VantleDamageArea) {
        // The damage is in document pixels; the drawable shows the crop's corner at the offset.
        const float left = area.x - c.crop_x, top = area.y - c.crop_y;
        const auto x0 = int32_t(std::floor(left * zoom + live_state.offset_x)) - 2;
        const auto y0 = int32_t(std::floor(top * zoom + live_state.offset_y)) - 2;
        const auto x1 = int32_t(std::ceil((left + area.w) * zoom + live_state.offset_x)) + 2;
        const auto y1 = int32_t(std::ceil((top + area.h) * zoom + live_state.offset_y)) + 2;
        vantle_render_draw_frame_area(renderer.get(), &live_state, x0, y0, x1 - x0, y1 - y0);
        ++drawn_in_area;
      }
      // The same state drawn whole into a buffer of its own: the kept picture laid over all of it.
      Frame whole = frame();
      vantle_render_draw_frame(renderer.get(), &whole.state);
      for (int32_t y = 0; y < kHeight; ++y)
        ASSERT_EQ(0, std::memcmp(live.at(0, y), whole.at(0, y), size_t(kWidth) * 4)) << "row " << y;
    }
    vantle_doc_pointer_up(doc.get(), 1020, 520, 0);
    EXPECT_GE(drawn_in_area, 4);
    vantle_doc_attach_renderer(nullptr, renderer.get());
  }
}

}  // namespace
}  // namespace vantle::bridge_test
