// The offscreen render shared by exports, thumbnails, PNG data and arrow-head previews.
#include "Sources/Bridge/VantleExportRender.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "annotation/image/image_encode.h"
#include "annotation/image/image_export.h"
#include "annotation/image/pixel_buffer.h"
#include "annotation/render/base_image_pixels.h"
#include "annotation/render/scene_renderer.h"

namespace vantle::bridge {

void offscreen_draw_callback(cairo_t* canvas, cairo_surface_t* base_image, const annotation::ViewFrameParams&,
                             void* context) {
  const auto* scene = static_cast<const OffscreenScene*>(context);
  cairo_save(canvas);
  // The shift must come before the draw, since a cairo translation applies only to what is drawn
  // after it. With a stored crop x of 10.4 and a window at 10 it moves by 0.4, the renderer then
  // moves by -10.4, and the net -10 matches the cropped pixels. The save and restore around it
  // keep the shift from leaking to the caller.
  align_scene_to_window(canvas, *scene->snapshot, scene->window);
  annotation::SceneRenderer::draw(*scene->snapshot, scene->options, canvas, base_image);
  cairo_restore(canvas);
}

annotation::RenderOptions export_render_options(const VantleDocHandle& doc) {
  annotation::RenderOptions options;
  // Zoom and display scale stay 1 because a reduced export passes its scale to export_image
  // separately; the background colour goes the same way, hence the margin fill of 0 below.
  options.zoom = 1;
  options.display_scale = 1;
  options.show_text_masks = 0;
  options.arrow_head_style = doc.arrow_head_style;
  options.arrow_shadows = 1;
  options.text_outline_mode = doc.text_outline_mode;
  options.shape_shadow_mode = doc.shape_shadow_mode;
  options.margin_fill = 0;
  options.analyze_in_full = 1;
  return options;
}

void identify_export_source(VantleDocHandle& doc, const uint8_t* base_bgra, int32_t width, int32_t height,
                            int32_t stride, ExportGeometry& geometry) {
  VantleDocHandle::ExportSource& kept = doc.export_source;
  const annotation::Rect& window = geometry.window;
  // The window is part of the key because a crop is copied into a fresh buffer for each export, so
  // the address of the cut pixels could not identify them. Id 0 means nothing is kept yet. Only
  // the latest source is remembered: exporting two windows in turn makes a new id each time.
  const bool same = kept.id != 0 && kept.pixels == base_bgra && kept.width == width && kept.height == height &&
                    kept.stride == stride && kept.window == window;
  if (!same) kept = {base_bgra, width, height, stride, window, annotation::new_image_id()};
  geometry.src_id = kept.id;
}

bool export_canvas_size_allowed(int32_t width, int32_t height) {
  // An empty crop window gives a canvas side of 0 and is refused here, so such an export fails
  // before any buffer is sized.
  return width > 0 && height > 0 && width <= annotation::kMaxImageSide && height <= annotation::kMaxImageSide;
}

bool render_document(const VantleDocHandle& doc, const ExportGeometry& geometry, float scale, int32_t width,
                     int32_t height, uint32_t background, uint8_t* destination) {
  // The geometry must have been computed from this same current snapshot, or the annotations and
  // the base image would use different windows.
  return render_snapshot(doc.history.current(), export_render_options(doc), geometry, scale, width, height,
                         background, destination);
}

bool render_snapshot(const annotation::Snapshot& snapshot, const annotation::RenderOptions& options,
                     const ExportGeometry& geometry, float scale, int32_t width, int32_t height, uint32_t background,
                     uint8_t* destination) {
  // The scene lives on this stack frame and only points to the snapshot, and geometry.src may
  // point into geometry.cropped, so both arguments must stay alive until export_image returns.
  OffscreenScene scene;
  scene.snapshot = &snapshot;
  scene.options = options;
  scene.window = geometry.window;
  return annotation::export_image(geometry.src, geometry.src_width, geometry.src_height, geometry.src_stride,
                                  geometry.offset_x, geometry.offset_y, scale, width, height, background,
                                  offscreen_draw_callback, &scene, destination, width * 4, geometry.src_id);
}

uint8_t* png_copy(const uint8_t* pixels, int32_t width, int32_t height, size_t* out_len) {
  *out_len = 0;
  const std::optional<std::vector<uint8_t>> png = annotation::encode_png(pixels, width, height, width * 4);
  if (!png || png->empty()) return nullptr;
  // The bytes move from the vector to malloc'ed memory because the caller takes ownership of them.
  // The length is set only after the copy, so each failure return leaves it 0.
  auto* copy = static_cast<uint8_t*>(std::malloc(png->size()));
  if (!copy) return nullptr;
  std::memcpy(copy, png->data(), png->size());
  *out_len = png->size();
  return copy;
}

}  // namespace vantle::bridge
