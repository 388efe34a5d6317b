// The small arrow pictures of the arrow-head style menus, drawn by the same renderer as the document.
#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"
#include "Sources/Bridge/VantleExportRender.h"
#include "annotation/image/image_export.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

// Builds a scene holding one horizontal arrow at mid-height, renders it off screen and returns it
// as PNG bytes.
extern "C" uint8_t* vantle_export_arrow_head_preview(int32_t si, int32_t width_px, int32_t height_px, float stroke_px,
                                                     uint32_t rgba, size_t* out_len) {
  // Cleared before the checks, so a refused size or a failed export leaves the length at 0.
  if (out_len) *out_len = 0;
  VANTLE_EXPECT(out_len && width_px > 0 && height_px > 0 && stroke_px > 0 && si >= 0 && si < kArrowHeadStyleCount);
  return guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    if (!vantle::bridge::export_canvas_size_allowed(width_px, height_px)) return nullptr;
    Snapshot scene;
    const float y = 0.5f * static_cast<float>(height_px);
    // Both ends are inset so that the stroke stays inside the picture: at width 60 and stroke 4
    // the line runs from x = 6 to x = 60 - 6 - 3 = 51.
    ArrowShape arrow{1.5f * stroke_px, y, static_cast<float>(width_px) - 1.5f * stroke_px - 3, y, true};
    scene.add_shape(arrow, vantle::bridge::color_from_rrggbbaa(rgba), stroke_px);

    vantle::bridge::OffscreenScene preview;
    // Only the address is kept, so the scene must stay alive until export_image returns.
    preview.snapshot = &scene;
    preview.options.arrow_head_style = static_cast<uint8_t>(si);
    preview.options.arrow_shadows = 0;
    preview.options.text_outline_mode = 0;
    preview.options.shape_shadow_mode = 0;
    preview.options.margin_fill = 0;
    preview.window = Rect{0, 0, 1, 1};

    const uint8_t transparent_pixel[4] = {0, 0, 0, 0};
    // Widening to 64 bits comes before the multiplication, because width times height times 4
    // could overflow a 32-bit int.
    std::vector<uint8_t> pixels(static_cast<size_t>(int64_t{width_px} * height_px * 4), 0);
    if (!export_image(transparent_pixel, 1, 1, 4, 0, 0, 1.0f, width_px, height_px, 0,
                      vantle::bridge::offscreen_draw_callback, &preview, pixels.data(), width_px * 4))
      return nullptr;
    return vantle::bridge::png_copy(pixels.data(), width_px, height_px, out_len);
  });
}
