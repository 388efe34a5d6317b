// The crop window and the export canvas around it.
#include "Sources/Bridge/VantleExportGeometry.h"

#include <algorithm>
#include <cmath>

#include "annotation/image/image_export.h"
#include "annotation/image/pixel_buffer.h"
#include "annotation/render/text_shaper.h"

namespace vantle::bridge {
namespace {

// The rounded origin limited to 0 … side; a coordinate that is not a number counts as 0.
double window_origin(float value, int32_t side) {
  const double rounded = std::isfinite(value) ? std::round(static_cast<double>(value)) : 0.0;
  return std::clamp(rounded, 0.0, static_cast<double>(side));
}

// The rounded length, 1 when not above 0, never past the image's far edge.
double window_length(float value, double origin, int32_t side) {
  const double rounded = std::isfinite(value) ? std::round(static_cast<double>(value)) : 0.0;
  return std::min(rounded > 0 ? rounded : 1.0, static_cast<double>(side) - origin);
}

// A whole number of pixels in the range of i32; a canvas that large fails to render anyway.
int32_t to_int32(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

struct Span {
  double low = 0;
  double high = 0;
};

// The canvas's span on one axis: the annotations' span, cut only where it would pass the largest side an export
// can make, the room beyond the window shared out evenly between its two sides.
Span within_reach(Span canvas, double window_start, double window_length) {
  const double largest = static_cast<double>(annotation::kMaxImageSide);
  const double reach = std::max(0.0, std::floor((largest - window_length) / 2));
  return {std::max(canvas.low, window_start - reach), std::min(canvas.high, window_start + window_length + reach)};
}

}  // namespace

annotation::Rect clamped_crop_window(const annotation::Snapshot& snapshot, int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (!snapshot.has_crop) return {0, 0, static_cast<float>(width), static_cast<float>(height)};
  const double x = window_origin(snapshot.crop.x, width);
  const double y = window_origin(snapshot.crop.y, height);
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(window_length(snapshot.crop.w, x, width)),
          static_cast<float>(window_length(snapshot.crop.h, y, height))};
}

void align_scene_to_window(cairo_t* canvas, const annotation::Snapshot& snapshot, const annotation::Rect& window) {
  if (!snapshot.has_crop) return;
  // The renderer moves by the stored origin only when both coordinates are numbers.
  const bool renderer_moves = std::isfinite(snapshot.crop.x) && std::isfinite(snapshot.crop.y);
  const double stored_x = renderer_moves ? snapshot.crop.x : 0.0;
  const double stored_y = renderer_moves ? snapshot.crop.y : 0.0;
  cairo_translate(canvas, stored_x - window.x, stored_y - window.y);
}

annotation::Point aligned_scene_origin(const annotation::Snapshot& snapshot, const annotation::Rect& window) {
  return snapshot.has_crop ? annotation::Point{window.x, window.y} : annotation::Point{};
}

annotation::Rect export_canvas_bounds(const annotation::Snapshot& snapshot, const annotation::Rect& window) {
  // A crop wholly outside the image leaves no pixels to export: the canvas is that empty window, not
  // one grown around the annotations, so the bounds and the export agree.
  if (!(window.w > 0 && window.h > 0)) return window;
  const annotation::Rect grown = annotation::Snapshot::canvas_bounds(snapshot.shapes, annotation::measure_text_run,
                                                                     nullptr, window, kExportMargin);
  const Span x = within_reach({grown.x, double{grown.x} + grown.w}, window.x, window.w);
  const Span y = within_reach({grown.y, double{grown.y} + grown.h}, window.y, window.h);
  return {static_cast<float>(x.low), static_cast<float>(y.low), static_cast<float>(x.high - x.low),
          static_cast<float>(y.high - y.low)};
}

ExportGeometry compute_export_geometry(const annotation::Snapshot& snapshot, const uint8_t* base_bgra,
                                       int32_t width, int32_t height, int32_t stride) {
  ExportGeometry geometry;
  geometry.src = base_bgra;
  geometry.src_width = width;
  geometry.src_height = height;
  geometry.src_stride = stride;
  geometry.window = clamped_crop_window(snapshot, width, height);
  const annotation::Rect& window = geometry.window;
  if (snapshot.has_crop) {
    geometry.src_width = static_cast<int32_t>(window.w);
    geometry.src_height = static_cast<int32_t>(window.h);
    geometry.src_stride = 4 * geometry.src_width;
    geometry.cropped.assign(static_cast<size_t>(int64_t{geometry.src_stride} * geometry.src_height), 0);
    annotation::copy_bgra_rect(base_bgra, width, height, stride, static_cast<int32_t>(window.x),
                               static_cast<int32_t>(window.y), geometry.src_width, geometry.src_height,
                               geometry.cropped.data(), geometry.src_stride);
    geometry.src = geometry.cropped.data();
  }
  const annotation::Rect bounds = export_canvas_bounds(snapshot, window);
  geometry.canvas_width = to_int32(std::ceil(static_cast<double>(bounds.w)));
  geometry.canvas_height = to_int32(std::ceil(static_cast<double>(bounds.h)));
  geometry.offset_x = to_int32(std::round(static_cast<double>(window.x) - bounds.x));
  geometry.offset_y = to_int32(std::round(static_cast<double>(window.y) - bounds.y));
  return geometry;
}

}  // namespace vantle::bridge
