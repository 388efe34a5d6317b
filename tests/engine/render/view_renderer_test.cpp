// The live view's frames: image placement and sampling, callback, drawables that cannot be drawn,
// image replacement, the frame-rate meter and overlay texts and panels, and draw_view's viewport.
#include "annotation/render/view_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace vantle::annotation {
namespace {

constexpr uint32_t kLightFirst = 0xFFC8C8C8u;  // top-left square of the light checkerboard

struct Frame {
  std::vector<uint32_t> pixels;
  int32_t width, height;
  Frame(int32_t w, int32_t h) : pixels(size_t(w) * h, 0xDEADBEEFu), width(w), height(h) {}
  DrawableBuffer drawable() { return {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4}; }
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Packed BGRA pixels of one colour word per pixel.
std::vector<uint32_t> solid(int32_t count, uint32_t argb) { return std::vector<uint32_t>(size_t(count), argb); }

const uint8_t* bytes(const std::vector<uint32_t>& pixels) { return reinterpret_cast<const uint8_t*>(pixels.data()); }

ViewFrameParams at_zoom(float zoom, float x = 0, float y = 0) {
  ViewFrameParams params;
  params.zoom = zoom;
  params.offset_x = x;
  params.offset_y = y;
  return params;
}

TEST(ViewRenderer, imageIsPlacedByOffsetAndZoom) {
  ViewRenderer renderer;
  const std::vector<uint32_t> red = solid(4 * 4, 0xFFFF0000u);
  ASSERT_TRUE(renderer.set_image(bytes(red), 4, 4, 16));
  Frame frame(40, 40);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(2, 10, 20)));
  EXPECT_EQ(frame.at(10, 20), 0xFFFF0000u);
  EXPECT_EQ(frame.at(17, 27), 0xFFFF0000u);
  EXPECT_EQ(frame.at(18, 20), 0xFFC8C8C8u);  // checkerboard beside the image
  EXPECT_EQ(frame.at(9, 20), 0xFFDCDCDCu);
  EXPECT_EQ(frame.at(0, 0), kLightFirst);
}

TEST(ViewRenderer, alphaBytesOfTheCaptureAreIgnored) {
  ViewRenderer renderer;
  const std::vector<uint32_t> pixels = solid(2 * 2, 0x00336699u);
  ASSERT_TRUE(renderer.set_image(bytes(pixels), 2, 2, 8));
  Frame frame(8, 8);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1)));
  EXPECT_EQ(frame.at(0, 0), 0xFF336699u);
  EXPECT_EQ(frame.at(1, 1), 0xFF336699u);
}

TEST(ViewRenderer, nearestSamplingKeepsPixelsSharpWhenZoomedIn) {
  ViewRenderer renderer;
  const std::vector<uint32_t> pixels = {0xFF000000u, 0xFFFFFFFFu};
  ASSERT_TRUE(renderer.set_image(bytes(pixels), 2, 1, 8));
  Frame frame(16, 8);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(4)));
  EXPECT_TRUE(renderer.nearest_sampling());
  for (int32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(frame.at(x, 2), x < 4 ? 0xFF000000u : 0xFFFFFFFFu) << x;
  }
  // Zooming back to 3.8 keeps nearest; 3.6 switches to smooth, which blends across the edge.
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(3.8f)));
  EXPECT_TRUE(renderer.nearest_sampling());
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(3.6f)));
  EXPECT_FALSE(renderer.nearest_sampling());
  const uint32_t blended = frame.at(3, 2) & 0xFF;
  EXPECT_GT(blended, 0u);
  EXPECT_LT(blended, 255u);
}

TEST(ViewRenderer, zoomedOutFramesAverageFineDetail) {
  // Columns 2–5 of every 8 black, the rest white: one eighth of a pixel each at zoom 1/8.
  ViewRenderer renderer;
  std::vector<uint32_t> stripes(64 * 64);
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = ((i % 64) % 8 >= 2 && (i % 64) % 8 < 6) ? 0xFF000000u : 0xFFFFFFFFu;
  ASSERT_TRUE(renderer.set_image(bytes(stripes), 64, 64, 256));
  Frame frame(8, 8);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(0.125f)));
  for (int32_t x = 1; x < 7; ++x) EXPECT_NEAR(double(frame.at(x, 4) & 0xFF), 127.5, 12.0) << x;
}

// One-pixel black and white squares, black at the top-left: every pixel differs from its four neighbours.
std::vector<uint32_t> pixel_checkerboard(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels[size_t(y) * width + x] = (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
  return pixels;
}

TEST(ViewRenderer, atActualSizeEveryPixelIsTheCapturesOwnAtAnyOffset) {
  ViewRenderer renderer;
  const std::vector<uint32_t> board = pixel_checkerboard(31, 21);
  ASSERT_TRUE(renderer.set_image(bytes(board), 31, 21, 31 * 4));
  struct Case {
    float x, y;
    int32_t placed_x, placed_y;  // where the image's top-left pixel lands
  };
  // Whole offsets, half ones (a centred image in a drawable of odd spare size) and others.
  for (const Case c : {Case{5, 7, 5, 7}, Case{5.5f, 7.5f, 6, 8}, Case{4.25f, 6.75f, 4, 7}, Case{-2.5f, 3.4f, -3, 3}}) {
    SCOPED_TRACE(testing::Message() << "offset " << c.x << ", " << c.y);
    Frame frame(48, 40);
    ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1, c.x, c.y)));
    int wrong = 0;
    for (int32_t y = std::max(0, c.placed_y); y < c.placed_y + 21; ++y)
      for (int32_t x = std::max(0, c.placed_x); x < c.placed_x + 31; ++x)
        wrong += frame.at(x, y) != board[size_t(y - c.placed_y) * 31 + size_t(x - c.placed_x)] ? 1 : 0;
    EXPECT_EQ(wrong, 0);
  }
}

struct CallbackRecord {
  int calls = 0;
  float zoom = 0;
};

void draw_blue_pixel(cairo_t* canvas, cairo_surface_t*, const ViewFrameParams& params, void* context) {
  auto* record = static_cast<CallbackRecord*>(context);
  ++record->calls;
  record->zoom = params.zoom;
  cairo_set_source_rgb(canvas, 0, 0, 1);
  cairo_rectangle(canvas, 1, 1, 1, 1);  // document pixel (1, 1)
  cairo_fill(canvas);
}

TEST(ViewRenderer, callbackDrawsInDocumentPixelsOnlyWithAnImage) {
  ViewRenderer renderer;
  CallbackRecord record;
  renderer.set_draw_callback(draw_blue_pixel, &record);
  Frame frame(32, 32);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(2, 4, 4)));
  EXPECT_EQ(record.calls, 0);  // without an image only the backdrop is drawn
  EXPECT_EQ(frame.at(6, 6), kLightFirst);

  const std::vector<uint32_t> white = solid(8 * 8, 0xFFFFFFFFu);
  ASSERT_TRUE(renderer.set_image(bytes(white), 8, 8, 32));
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(2, 4, 4)));
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.zoom, 2.0f);
  EXPECT_EQ(frame.at(6, 6), 0xFF0000FFu);
  EXPECT_EQ(frame.at(7, 7), 0xFF0000FFu);
  EXPECT_EQ(frame.at(8, 8), 0xFFFFFFFFu);
}

// A scene of a translucent grey block under a translucent disc that moves; the split callback says where the
// renderer may keep the block as a picture.
struct SplitScene {
  double disc_x = 10;
  bool split = true;
  uint64_t under = 1;
  int under_draws = 0;
  int over_draws = 0;
  bool tell_over_areas = false;  // the split also says where the disc may ink
};

void draw_split_scene(cairo_t* canvas, cairo_surface_t*, const ViewFrameParams& params, void* context) {
  auto* scene = static_cast<SplitScene*>(context);
  if (params.scene_part != ScenePart::kOver) {
    ++scene->under_draws;
    cairo_set_source_rgba(canvas, 0.5, 0.5, 0.5, 0.7);
    cairo_rectangle(canvas, 3.3, 2.6, 20, 14);
    cairo_fill(canvas);
  }
  if (params.scene_part != ScenePart::kUnder) {
    ++scene->over_draws;
    cairo_set_source_rgba(canvas, 0.9, 0.1, 0.2, 0.6);
    cairo_arc(canvas, scene->disc_x, 9.5, 6.3, 0, 6.3);
    cairo_fill(canvas);
  }
}

SceneSplit split_scene(const ViewFrameParams& params, void* context) {
  const auto* scene = static_cast<const SplitScene*>(context);
  SceneSplit split{scene->split, scene->under, std::nullopt};
  if (scene->tell_over_areas) {
    // The disc's box in document pixels, in drawable pixels.
    const Rect disc{float(scene->disc_x) - 6.3f, 9.5f - 6.3f, 12.6f, 12.6f};
    const Rect drawn{params.offset_x + params.zoom * disc.x, params.offset_y + params.zoom * disc.y,
                     params.zoom * disc.w, params.zoom * disc.h};
    split.over_areas = std::vector<Rect>{drawn};
  }
  return split;
}

// The split scene over a 40 × 30 image of scattered colours, twice: drawn by a renderer that keeps the picture
// under the split, and by one whose scene never splits, so that it draws every frame whole.
struct SplitPair {
  std::vector<uint32_t> image = [] {
    std::vector<uint32_t> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return pixels;
  }();
  ViewRenderer split_renderer, whole_renderer;
  SplitScene split_scene_state, whole_scene_state;

  SplitPair() {
    whole_scene_state.split = false;
    split_renderer.set_draw_callback(draw_split_scene, &split_scene_state, split_scene);
    whole_renderer.set_draw_callback(draw_split_scene, &whole_scene_state, split_scene);
    for (ViewRenderer* renderer : {&split_renderer, &whole_renderer})
      EXPECT_TRUE(renderer->set_image(bytes(image), 40, 30, 160));
  }
};

// A frame built over the kept picture of what lies under the moving shapes has the pixels of a frame drawn
// whole, area by area too; the picture is drawn once and again only when it no longer holds.
TEST(ViewRenderer, framesOverAKeptPictureMatchWholeFrames) {
  SplitPair pair;
  ViewRenderer& split_renderer = pair.split_renderer;
  ViewRenderer& whole_renderer = pair.whole_renderer;
  SplitScene& split_scene_state = pair.split_scene_state;
  SplitScene& whole_scene_state = pair.whole_scene_state;

  struct Step {
    double disc_x;
    ViewFrameParams params;
    uint64_t under;
    bool area;
  };
  const Step steps[] = {{10, at_zoom(1.5f, 3.5f, 2), 1, false},  {14, at_zoom(1.5f, 3.5f, 2), 1, true},
                        {19, at_zoom(1.5f, 3.5f, 2), 1, false},  {23, at_zoom(1.5f, 3.5f, 2), 2, true},
                        {23, at_zoom(0.75f, -2, 1), 2, false},   {27, at_zoom(0.75f, -2, 1), 2, true}};
  const int expected_under_draws[] = {1, 1, 1, 2, 3, 3};
  Frame split_frame(64, 48), whole_frame(64, 48);
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step& step = steps[i];
    split_scene_state.disc_x = whole_scene_state.disc_x = step.disc_x;
    split_scene_state.under = step.under;
    ASSERT_TRUE(whole_renderer.draw_frame(whole_frame.drawable(), step.params));
    if (step.area) {
      const DrawableArea area{5, 4, 40, 30};
      ASSERT_TRUE(split_renderer.draw_frame_area(split_frame.drawable(), step.params, area));
      for (int32_t y = area.y; y < area.y + area.height; ++y)
        for (int32_t x = area.x; x < area.x + area.width; ++x)
          ASSERT_EQ(split_frame.at(x, y), whole_frame.at(x, y)) << x << "," << y;
    } else {
      ASSERT_TRUE(split_renderer.draw_frame(split_frame.drawable(), step.params));
      EXPECT_EQ(split_frame.pixels, whole_frame.pixels);
    }
    EXPECT_EQ(split_scene_state.under_draws, expected_under_draws[i]) << "the picture is drawn only when it changes";
  }
  EXPECT_EQ(split_scene_state.over_draws, int(std::size(steps)));
  EXPECT_EQ(whole_scene_state.under_draws, whole_scene_state.over_draws) << "no split: every frame whole";

  // A frame without a split is drawn whole; the picture is kept and serves again while it holds.
  split_scene_state.split = false;
  ASSERT_TRUE(split_renderer.draw_frame(split_frame.drawable(), steps[5].params));
  EXPECT_EQ(split_scene_state.under_draws, 4);
  split_scene_state.split = true;
  split_scene_state.disc_x = whole_scene_state.disc_x = 31;
  ASSERT_TRUE(split_renderer.draw_frame(split_frame.drawable(), steps[5].params));
  ASSERT_TRUE(whole_renderer.draw_frame(whole_frame.drawable(), steps[5].params));
  EXPECT_EQ(split_scene_state.under_draws, 4) << "the kept picture is laid down again";
  EXPECT_EQ(split_frame.pixels, whole_frame.pixels);
}

// When the split says where the over part may ink, a frame drawn in an area lays the kept picture down only
// where the last frame's over part inked and where this one's may: pixels elsewhere in the area are left as
// they are (the buffer holds the picture there), and the frame still comes out as a whole frame. Without the
// areas, or over a new picture, the picture is laid over all the area.
bool holds(const std::vector<DrawableArea>& areas, int32_t x, int32_t y) {
  return std::any_of(areas.begin(), areas.end(), [&](const DrawableArea& area) {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
  });
}

TEST(ViewRenderer, frameInAnAreaLaysThePictureOnlyWhereTheOverPartInks) {
  SplitPair pair;
  SplitScene& scene = pair.split_scene_state;
  scene.tell_over_areas = true;
  const ViewFrameParams params = at_zoom(1.5f, 3.5f, 2);
  const DrawableArea all{0, 0, 64, 48};
  Frame split_frame(64, 48), whole_frame(64, 48);
  ASSERT_TRUE(pair.split_renderer.draw_frame(split_frame.drawable(), params));
  // A pixel of the block far from the disc's path, marked: only a picture laid over it restores it.
  constexpr int32_t kMarkX = 20, kMarkY = 27;
  constexpr uint32_t kMark = 0xFF00FF00u;

  struct Step {
    double disc_x;
    uint64_t under;
    bool tell;
    bool mark_stays;
  };
  const Step steps[] = {{14, 1, true, true},    {19, 1, true, true},   {23, 1, false, false},
                        {27, 1, true, false},   {27, 2, true, false},  {31, 2, true, true}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step& step = steps[i];
    scene.disc_x = pair.whole_scene_state.disc_x = step.disc_x;
    scene.under = step.under;
    scene.tell_over_areas = step.tell;
    ASSERT_TRUE(pair.whole_renderer.draw_frame(whole_frame.drawable(), params));
    const uint32_t held = split_frame.at(kMarkX, kMarkY);
    split_frame.pixels[size_t(kMarkY) * 64 + kMarkX] = kMark;
    const std::vector<uint32_t> before = split_frame.pixels;
    ASSERT_TRUE(pair.split_renderer.draw_frame_area(split_frame.drawable(), params, all));
    EXPECT_EQ(split_frame.at(kMarkX, kMarkY), step.mark_stays ? kMark : whole_frame.at(kMarkX, kMarkY));
    // The frame names where it changed the buffer: around the disc when it laid the picture only there.
    const std::vector<DrawableArea>& changed = pair.split_renderer.changed_areas();
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        if (split_frame.at(x, y) != before[size_t(y) * 64 + x]) {
          ASSERT_TRUE(holds(changed, x, y)) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(holds(changed, kMarkX, kMarkY), !step.mark_stays);
    split_frame.pixels[size_t(kMarkY) * 64 + kMarkX] = held;
    EXPECT_EQ(split_frame.pixels, whole_frame.pixels);
  }
  // A frame with the statistics overlay leaves the overlay where the picture was: the next frame drawn in an
  // area lays the picture over all of it again.
  pair.split_renderer.set_stats_overlay(true);
  ASSERT_TRUE(pair.split_renderer.draw_frame(split_frame.drawable(), params));
  ASSERT_EQ(pair.split_renderer.changed_areas().size(), 1u);
  EXPECT_TRUE(holds(pair.split_renderer.changed_areas(), 0, 0) && holds(pair.split_renderer.changed_areas(), 63, 47));
  pair.split_renderer.set_stats_overlay(false);
  ASSERT_TRUE(pair.split_renderer.draw_frame_area(split_frame.drawable(), params, all));
  EXPECT_EQ(split_frame.pixels, whole_frame.pixels);
}

TEST(ViewRenderer, unusableZoomOrOffsetDrawsOnlyTheBackdrop) {
  ViewRenderer renderer;
  CallbackRecord record;
  renderer.set_draw_callback(draw_blue_pixel, &record);
  const std::vector<uint32_t> white = solid(8 * 8, 0xFFFFFFFFu);
  ASSERT_TRUE(renderer.set_image(bytes(white), 8, 8, 32));
  renderer.set_stats_overlay(true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    ViewFrameParams params;
    const char* why;
  } cases[] = {
      {at_zoom(0), "zero zoom"},
      {at_zoom(-2), "negative zoom"},
      {at_zoom(nan), "zoom not a number"},
      {at_zoom(inf), "infinite zoom"},
      {at_zoom(1, nan, 0), "offset not a number"},
      {at_zoom(1, 0, inf), "infinite offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Frame frame(240, 80);
    ASSERT_TRUE(renderer.draw_frame(frame.drawable(), c.params));
    EXPECT_EQ(frame.at(2, 2), kLightFirst);
    EXPECT_LT(frame.at(25, 40) & 0xFF, 0x80u);  // the overlay is still drawn after it
  }
  EXPECT_EQ(record.calls, 0);
}

TEST(ViewRenderer, imageWithShortStrideIsRefusedAndTheOldOneKept) {
  ViewRenderer renderer;
  const std::vector<uint32_t> red = solid(4, 0xFFFF0000u);
  const std::vector<uint32_t> green = solid(4, 0xFF00FF00u);
  ASSERT_TRUE(renderer.set_image(bytes(red), 2, 2, 8));
  EXPECT_FALSE(renderer.set_image(bytes(green), 2, 2, 7));
  EXPECT_FALSE(renderer.set_image(nullptr, 2, 2, 8));
  EXPECT_FALSE(renderer.set_image(bytes(green), 0, 2, 8));
  Frame frame(4, 4);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1)));
  EXPECT_EQ(frame.at(0, 0), 0xFFFF0000u);
  ASSERT_TRUE(renderer.set_image(bytes(green), 2, 2, 8));
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1)));
  EXPECT_EQ(frame.at(0, 0), 0xFF00FF00u);
}

TEST(ViewRenderer, undrawableBuffersDrawNothingAndCountNoFrame) {
  ViewRenderer renderer;
  Frame frame(4, 4);
  struct Case {
    DrawableBuffer drawable;
    const char* why;
  } cases[] = {
      {{frame.drawable().pixels, 0, 4, 16}, "no width"},
      {{frame.drawable().pixels, 4, 0, 16}, "no height"},
      {{nullptr, 4, 4, 16}, "no pixels"},
      {{frame.drawable().pixels, 4, 4, 15}, "stride below 4 × width"},
      {{frame.drawable().pixels, 3, 4, 14}, "stride not a multiple of 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(renderer.draw_frame(c.drawable, at_zoom(1)));
  }
  EXPECT_EQ(renderer.frame_rate().frame_count(), 0u);
  EXPECT_EQ(frame.at(0, 0), 0xDEADBEEFu);
}

TEST(ViewRenderer, frameRateOverTheLastSixtyFrames) {
  FrameRateMeter meter;
  EXPECT_EQ(overlay_rate_text(meter.mean_interval()), "FPS:   0.0    0.00 ms");
  meter.add_frame(5.0);
  EXPECT_EQ(overlay_rate_text(meter.mean_interval()), "FPS:   0.0    0.00 ms");  // one frame: no interval
  for (int i = 1; i < 60; ++i) meter.add_frame(5.0 + i / 60.0);
  EXPECT_EQ(overlay_rate_text(meter.mean_interval()), "FPS:  60.0   16.67 ms");
  // The window slides: after thirty more frames up to time 7 the oldest kept frame is the 31st (5.5).
  for (int i = 0; i < 30; ++i) meter.add_frame(6.0 + (i + 1) / 30.0);
  EXPECT_NEAR(meter.mean_interval(), (7.0 - 5.5) / 59, 1e-9);
  EXPECT_EQ(meter.frame_count(), 90u);
  // A clock that does not move gives no rate rather than a division by zero.
  FrameRateMeter stuck;
  stuck.add_frame(1.0);
  stuck.add_frame(1.0);
  EXPECT_EQ(stuck.mean_interval(), 0.0);
}

TEST(ViewRenderer, timingRowsArePaddedAndTotalled) {
  const auto rows = overlay_timing_rows({1.0, 2.0, 3.0, 4.0});
  const char* labels[] = {"list", "grab", "copy", "crop", "total"};
  const char* values[] = {"   1.0 ms", "   2.0 ms", "   3.0 ms", "   4.0 ms", "  10.0 ms"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_STREQ(rows[size_t(i)].first, labels[i]);
    EXPECT_EQ(rows[size_t(i)].second, values[i]);
  }
}

TEST(ViewRenderer, overlayPanelsFollowTheSwitchAndTimings) {
  ViewRenderer renderer;
  Frame frame(300, 200);
  // Probes left of where the texts start (x = W − 210), inside the panels (x from W − 220).
  const auto darkened = [&](int32_t x, int32_t y) { return (frame.at(x, y) & 0xFF) < 0x80; };
  renderer.set_stats_overlay(true);
  EXPECT_TRUE(renderer.stats_overlay());
  const OverlayTimings timings{1, 2, 3, 4};
  renderer.set_capture_timings(&timings);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1)));
  EXPECT_TRUE(darkened(85, 40));   // frame-rate panel
  EXPECT_TRUE(darkened(85, 100));  // timing panel
  EXPECT_FALSE(darkened(60, 50));  // left of the panels

  renderer.set_capture_timings(nullptr);
  EXPECT_FALSE(renderer.timings_valid());
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1)));
  EXPECT_TRUE(darkened(85, 40));
  EXPECT_FALSE(darkened(85, 100));

  renderer.set_stats_overlay(false);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), at_zoom(1)));
  EXPECT_FALSE(darkened(85, 40));
}

// The leftmost and rightmost columns within the rows top…bottom that hold white text ink; -1 when none.
std::pair<int32_t, int32_t> white_ink_columns(const Frame& frame, int32_t top, int32_t bottom) {
  int32_t left = -1, right = -1;
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = 0; x < frame.width; ++x)
      if ((frame.at(x, y) & 0xFF) > 0xC0) {
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
  return {left, right};
}

TEST(ViewRenderer, overlayTextsStartAndEndWhereTheirPanelsPlaceThem) {
  ViewRenderer renderer;
  renderer.set_stats_overlay(true);
  const OverlayTimings timings{1, 2, 3, 4};
  renderer.set_capture_timings(&timings);
  ViewFrameParams params = at_zoom(1);
  params.dark = 1;  // dark checkerboard, so only the text is bright
  Frame frame(300, 200);
  ASSERT_TRUE(renderer.draw_frame(frame.drawable(), params));
  const auto [rate_left, rate_right] = white_ink_columns(frame, 38, 60);
  EXPECT_GE(rate_left, 90);  // the frame-rate line starts at W − 210
  EXPECT_LE(rate_left, 93);
  EXPECT_GT(rate_right, 150);
  const auto [rows_left, rows_right] = white_ink_columns(frame, 74, 160);
  EXPECT_GE(rows_left, 90);  // labels start at W − 210
  EXPECT_LE(rows_left, 93);
  EXPECT_GE(rows_right, 266);  // values end at W − 30
  EXPECT_LE(rows_right, 271);
}

TEST(ViewRenderer, drawViewStaysInsideItsViewport) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* canvas = cairo_create(surface);
  BackdropCache cache;
  ViewFrameParams params = at_zoom(1, 0, 0);
  params.dark = 1;
  params.viewport_x = 8;
  params.viewport_y = 4;
  params.viewport_w = 40;
  params.viewport_h = 30;
  CallbackRecord record;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2);
  draw_view(cache, canvas, 64, 64, image, params, draw_blue_pixel, &record);
  cairo_surface_flush(surface);
  const auto at = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface))[x];
  };
  EXPECT_EQ(at(7, 4), 0u);               // left of the viewport: untouched
  EXPECT_EQ(at(48, 10), 0u);             // right of it
  EXPECT_EQ(at(20, 34), 0u);             // below it
  EXPECT_EQ(at(20, 4), 0xFF373737u);     // backdrop anchored at the viewport's origin (local x 12)
  EXPECT_EQ(at(30, 4), 0xFF464646u);     // local x 22: the second square
  EXPECT_EQ(at(9, 5), 0xFF0000FFu);      // document pixel (1, 1) from the viewport's origin
  EXPECT_EQ(record.calls, 1);
  EXPECT_FALSE(cache.nearest_sampling);
  cairo_surface_destroy(image);
  cairo_destroy(canvas);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace vantle::annotation
