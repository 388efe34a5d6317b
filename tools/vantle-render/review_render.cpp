// The review view: the crop window of the base image, grown to take in annotations that reach past it,
// drawn at full size by the scene renderer with the canvas decorations the request names.
#include "review_render.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "annotation/document/scene_json.h"
#include "annotation/document/snapshot.h"
#include "annotation/image/image_export.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_renderer.h"
#include "annotation/render/text_shaper.h"

namespace vantle::tools {
namespace {

using annotation::Rect;
using annotation::Snapshot;

constexpr float kExportMargin = 10;
constexpr double kMaxCanvasSide = 32767;
// A PNG keeps the margin transparent, so it shows where the canvas grew past the image.
constexpr uint32_t kNoMarginColor = 0;

struct Picture {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
};

struct DrawContext {
  const Snapshot* snapshot;
  const annotation::RenderOptions* options;
};

void draw_scene(cairo_t* canvas, cairo_surface_t* base_image, const annotation::ViewFrameParams&, void* context) {
  const auto* draw = static_cast<const DrawContext*>(context);
  annotation::SceneRenderer::draw(*draw->snapshot, *draw->options, canvas, base_image);
}

// A value that is not finite counts as low.
float clamp_to(float value, float low, float high) {
  return std::isfinite(value) ? std::min(std::max(value, low), high) : low;
}

// The crop rounded to whole pixels and kept inside the image; the whole image without a crop.
Rect crop_window(const Snapshot& snapshot, int32_t width, int32_t height) {
  if (!snapshot.has_crop) return {0, 0, float(width), float(height)};
  const float x = clamp_to(std::round(snapshot.crop.x), 0, float(width));
  const float y = clamp_to(std::round(snapshot.crop.y), 0, float(height));
  const float w = std::round(snapshot.crop.w), h = std::round(snapshot.crop.h);
  return {x, y, w > 0 ? std::min(w, width - x) : 1, h > 0 ? std::min(h, height - y) : 1};
}

// The pixels of the crop window as their own picture.
std::optional<Picture> cut_window(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                  const Rect& window) {
  Picture cut{{}, int32_t(window.w), int32_t(window.h)};
  if (cut.width <= 0 || cut.height <= 0) return std::nullopt;
  cut.pixels.assign(size_t(cut.width) * cut.height * 4, 0);
  if (!annotation::copy_bgra_rect(pixels, width, height, stride, int32_t(window.x), int32_t(window.y), cut.width,
                                  cut.height, cut.pixels.data(), cut.width * 4)) {
    return std::nullopt;
  }
  return cut;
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
  const Rect window = crop_window(*snapshot, width, height);
  const std::optional<Picture> base = cut_window(pixels, width, height, stride, window);
  if (!base) {
    error = "the crop lies outside the image";
    return false;
  }
  const Rect bounds =
      Snapshot::canvas_bounds(snapshot->shapes, annotation::measure_text_run, nullptr, window, kExportMargin);
  const double canvas_width = std::ceil(bounds.w), canvas_height = std::ceil(bounds.h);
  if (!(canvas_width >= 1 && canvas_height >= 1 && canvas_width <= kMaxCanvasSide && canvas_height <= kMaxCanvasSide)) {
    error = "the scene reaches too far beyond the image";
    return false;
  }
  Picture canvas{std::vector<uint8_t>(size_t(canvas_width) * size_t(canvas_height) * 4), int32_t(canvas_width),
                 int32_t(canvas_height)};
  const annotation::RenderOptions options = options_of(request);
  DrawContext context{&*snapshot, &options};
  const bool drawn = annotation::export_image(
      base->pixels.data(), base->width, base->height, base->width * 4, int32_t(std::lround(window.x - bounds.x)),
      int32_t(std::lround(window.y - bounds.y)), 1.0f, canvas.width, canvas.height, kNoMarginColor, draw_scene,
      &context, canvas.pixels.data(), canvas.width * 4);
  if (!drawn) {
    error = "cannot render the scene";
    return false;
  }
  if (!vantle_image_write_file(canvas.pixels.data(), canvas.width, canvas.height, canvas.width * 4,
                               request.out.c_str())) {
    error = "cannot write " + request.out;
    return false;
  }
  return true;
}

}  // namespace vantle::tools
