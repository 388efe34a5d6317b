// The review view: the crop window of the base image, grown to take in annotations that reach past it,
// drawn at full size by the scene renderer with the canvas decorations the request names.
#include "review_render.h"

#include <cmath>
#include <optional>
#include <vector>

#include "Sources/Bridge/VantleExportGeometry.h"
#include "Sources/Bridge/VantleImageUtilities.h"
#include "annotation/document/scene_json.h"
#include "annotation/document/snapshot.h"
#include "annotation/image/image_export.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_renderer.h"

namespace vantle::tools {
namespace {

using annotation::Snapshot;

constexpr int32_t kMaxCanvasSide = 32767;
// A PNG keeps the margin transparent, so it shows where the canvas grew past the image.
constexpr uint32_t kNoMarginColor = 0;

struct DrawContext {
  const Snapshot* snapshot;
  const annotation::RenderOptions* options;
  annotation::Rect window;
};

// Drawn on the export's own crop window, so the review view puts annotations where an export does.
void draw_scene(cairo_t* canvas, cairo_surface_t* base_image, const annotation::ViewFrameParams&, void* context) {
  const auto* draw = static_cast<const DrawContext*>(context);
  bridge::align_scene_to_window(canvas, *draw->snapshot, draw->window);
  annotation::SceneRenderer::draw(*draw->snapshot, *draw->options, canvas, base_image);
}

annotation::RenderOptions options_of(const RenderRequest& request) {
  annotation::RenderOptions options;
  options.zoom = request.zoom;
  options.display_scale = request.display_scale;
  options.selected_id = request.selected;
  options.hovered_id = request.hovered;
  options.arrow_head_style = request.arrow_style;
  options.text_outline_mode = request.outline_mode;
  options.shape_shadow_mode = request.shadow_mode;
  return options;
}

}  // namespace

bool write_review_view(const RenderRequest& request, const uint8_t* pixels, int32_t width, int32_t height,
                       int32_t stride, const std::string& scene_json, std::string& error) {
  const std::optional<Snapshot> snapshot = annotation::read_scene_json(scene_json.data(), scene_json.size());
  if (!snapshot) {
    error = request.scene + " is not a valid scene";
    return false;
  }
  const bridge::ExportGeometry geometry = bridge::compute_export_geometry(*snapshot, pixels, width, height, stride);
  if (geometry.src_width < 1 || geometry.src_height < 1) {
    error = "the crop lies outside the image";
    return false;
  }
  if (geometry.canvas_width < 1 || geometry.canvas_height < 1 || geometry.canvas_width > kMaxCanvasSide ||
      geometry.canvas_height > kMaxCanvasSide) {
    error = "the scene reaches too far beyond the image";
    return false;
  }
  const int32_t canvas_stride = geometry.canvas_width * 4;
  std::vector<uint8_t> canvas(size_t(canvas_stride) * size_t(geometry.canvas_height));
  const annotation::RenderOptions options = options_of(request);
  DrawContext context{&*snapshot, &options, geometry.window};
  const bool drawn = annotation::export_image(geometry.src, geometry.src_width, geometry.src_height,
                                              geometry.src_stride, geometry.offset_x, geometry.offset_y, 1.0f,
                                              geometry.canvas_width, geometry.canvas_height, kNoMarginColor,
                                              draw_scene, &context, canvas.data(), canvas_stride);
  if (!drawn) {
    error = "cannot render the scene";
    return false;
  }
  if (!vantle_image_write_file(canvas.data(), geometry.canvas_width, geometry.canvas_height, canvas_stride,
                               request.out.c_str())) {
    error = "cannot write " + request.out;
    return false;
  }
  return true;
}

}  // namespace vantle::tools
