// The drop shadow of a painted path. The layer covers only the ink's device extent, grown by the
// offset and the blur's reach and cut to the clip (and worked in tiles when that is large), so a
// shadow costs what the shape covers rather than what the canvas covers.
#include "annotation/render/drop_shadow_layer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/device_layer.h"
#include "annotation/render/image_filters.h"
#include "annotation/render/layer_pass.h"

namespace vantle::annotation {
namespace {

DeviceBox ink_extent(cairo_t* cr, const InkStyle& style) {
  double x0, y0, x1, y1;
  if (style.stroke) {
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  } else {
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  }
  return device_box(cr, x0, y0, x1, y1);
}

// Draws the path (in the user space of the layer's context, placed like cr's) onto a layer.
void draw_ink_on_layer(cairo_t* layer, const InkStyle& style, uint32_t argb, const cairo_path_t* path) {
  cairo_append_path(layer, path);
  apply_ink_style(layer, style);
  set_source_argb(layer, argb);
  paint_ink(layer, style, false);
}

// The straight pieces of the current path in device pixels, each boxed and grown by how far a stroke of the
// style reaches past its centre line: half its width, up to the mitre limit at a sharp corner, a square cap's
// diagonal, and a pixel of antialiasing.
std::vector<DeviceBox> stroke_reach(cairo_t* cr, const InkStyle& style) {
  const double factor = style.join == CAIRO_LINE_JOIN_MITER ? std::max(cairo_get_miter_limit(cr), 1.5) : 1.5;
  // The matrix's Frobenius norm bounds how much it can stretch a width in any direction.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double stretch = std::sqrt(m.xx * m.xx + m.xy * m.xy + m.yx * m.yx + m.yy * m.yy);
  const double grow = 0.5 * std::abs(style.width) * stretch * factor + 2.0;
  std::vector<DeviceBox> boxes;
  cairo_path_t* path = cairo_copy_path_flat(cr);
  double start_x = 0, start_y = 0, last_x = 0, last_y = 0;
  const auto add = [&](double x0, double y0, double x1, double y1) {
    boxes.push_back({std::min(x0, x1) - grow, std::min(y0, y1) - grow, std::max(x0, x1) + grow,
                     std::max(y0, y1) + grow});
  };
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& head = path->data[i];
    double x = head.header.length > 1 ? path->data[i + 1].point.x : start_x;
    double y = head.header.length > 1 ? path->data[i + 1].point.y : start_y;
    if (head.header.type != CAIRO_PATH_CLOSE_PATH) cairo_user_to_device(cr, &x, &y);
    switch (head.header.type) {
      case CAIRO_PATH_MOVE_TO:
        start_x = last_x = x;
        start_y = last_y = y;
        add(x, y, x, y);
        break;
      case CAIRO_PATH_LINE_TO:
        add(last_x, last_y, x, y);
        last_x = x;
        last_y = y;
        break;
      case CAIRO_PATH_CLOSE_PATH:
        add(last_x, last_y, start_x, start_y);
        last_x = start_x;
        last_y = start_y;
        break;
      case CAIRO_PATH_CURVE_TO:  // a flat path has none
        break;
    }
  }
  cairo_path_destroy(path);
  return boxes;
}

// How much a quick shadow reduces its resolution: as much as keeps its blur at least a cell wide. Cells pay off
// only for a wide blur (a zoomed-in view): below four pixels a cell the shadow is worked in full, near its ink.
int32_t quick_reduction(double sigma) {
  const auto reduction = static_cast<int32_t>(std::clamp(std::floor(sigma), 1.0, 8.0));
  return reduction >= 4 ? reduction : 1;
}

bool meets(const DeviceBox& box, const DeviceRect& rect) {
  return box.x1 >= rect.x && box.x0 <= double(rect.x) + rect.width && box.y1 >= rect.y &&
         box.y0 <= double(rect.y) + rect.height;
}

struct PathCopy {
  cairo_path_t* path;
  ~PathCopy() { cairo_path_destroy(path); }
};

int64_t floor_div(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Cells of shadow are laid down in blocks of this many a side, only where they hold any.
constexpr int64_t kCellBlock = 16;

// The cells' buffers, kept per thread: a moving shape's quick shadow is worked again every frame.
struct CellBuffers {
  std::vector<uint8_t> coverage;
  std::vector<uint8_t> cells;
};

struct CellBuffersInUse {
  CellBuffers& buffers = cell_buffers();
  ~CellBuffersInUse() {
    release_if_large(buffers.coverage);
    release_if_large(buffers.cells);
  }

  static CellBuffers& cell_buffers() {
    thread_local CellBuffers kept;
    return kept;
  }
};

// A moving shape's shadow, drawn quickly: the ink is drawn on cells of reduction × reduction device pixels (cells
// laid from device pixel 0), blurred and tinted there, and the cells laid down scaled up bilinearly, moved by the
// offset. The caller draws the ink over it: ink over shadow over what is there is the layer of both over it.
void paint_quick_shadow(cairo_t* cr, const DeviceBox& extent, const DropShadow& shadow, int32_t reduction,
                        const std::function<void(cairo_t*)>& draw_ink) {
  const int64_t r = reduction;
  const std::optional<DeviceRect> rect = device_layer_rect(cr, extent, shadow.dx, shadow.dy, shadow.sigma + r);
  if (!rect) return;
  const int64_t first_x = floor_div(rect->x, r), first_y = floor_div(rect->y, r);
  const int64_t width = floor_div(int64_t{rect->x} + rect->width - 1, r) - first_x + 1;
  const int64_t height = floor_div(int64_t{rect->y} + rect->height - 1, r) - first_y + 1;
  // Declared before the surfaces over its buffers, so it outlives them.
  const CellBuffersInUse in_use;
  const CairoSurface coverage =
      clear_surface_over(in_use.buffers.coverage, CAIRO_FORMAT_A8, int32_t(width), int32_t(height));
  const CairoSurface cells =
      clear_surface_over(in_use.buffers.cells, CAIRO_FORMAT_ARGB32, int32_t(width), int32_t(height));
  if (!coverage || !cells) return;
  {
    CairoContext lc(cairo_create(coverage.get()));
    cairo_matrix_t device, to_cells, total;
    cairo_get_matrix(cr, &device);
    cairo_matrix_init_translate(&to_cells, -double(first_x), -double(first_y));
    cairo_matrix_scale(&to_cells, 1.0 / double(r), 1.0 / double(r));
    cairo_matrix_multiply(&total, &device, &to_cells);
    cairo_set_matrix(lc.get(), &total);
    cairo_set_antialias(lc.get(), cairo_get_antialias(cr));
    draw_ink(lc.get());
  }
  cairo_surface_flush(coverage.get());
  cairo_surface_flush(cells.get());
  const float sigma_cells = shadow.sigma / static_cast<float>(r);
  uint8_t* out = cairo_image_surface_get_data(cells.get());
  const int out_stride = cairo_image_surface_get_stride(cells.get());
  if (!shadow_cells(cairo_image_surface_get_data(coverage.get()), int32_t(width), int32_t(height),
                    cairo_image_surface_get_stride(coverage.get()), sigma_cells, shadow.color, out, out_stride)) {
    return;
  }
  cairo_surface_mark_dirty(cells.get());

  cairo_save(cr);
  cairo_identity_matrix(cr);
  // Only blocks of cells that hold shadow are laid down: the inside of a large outline holds none. A block reaches
  // a cell further each way, which bilinear reads take in, and lies moved by the offset.
  bool any = false;
  for (int64_t by = 0; by < height; by += kCellBlock) {
    for (int64_t bx = 0; bx < width; bx += kCellBlock) {
      const int64_t bw = std::min(kCellBlock, width - bx), bh = std::min(kCellBlock, height - by);
      bool filled = false;
      for (int64_t y = by; y < by + bh && !filled; ++y) {
        const uint8_t* row = out + y * out_stride + bx * 4;
        for (int64_t x = 0; x < bw && !filled; ++x) filled = row[x * 4 + 3] != 0;
      }
      if (!filled) continue;
      any = true;
      const double x0 = std::floor(double((first_x + bx - 1) * r) + shadow.dx);
      const double y0 = std::floor(double((first_y + by - 1) * r) + shadow.dy);
      const double x1 = std::ceil(double((first_x + bx + bw + 1) * r) + shadow.dx);
      const double y1 = std::ceil(double((first_y + by + bh + 1) * r) + shadow.dy);
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    }
  }
  if (any) {
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cells.get());
    cairo_matrix_t to_pattern;
    cairo_matrix_init_translate(&to_pattern, -double(first_x), -double(first_y));
    cairo_matrix_scale(&to_pattern, 1.0 / double(r), 1.0 / double(r));
    cairo_matrix_translate(&to_pattern, -double(shadow.dx), -double(shadow.dy));
    cairo_pattern_set_matrix(pattern, &to_pattern);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
  }
  cairo_restore(cr);
}

}  // namespace

void paint_ink_with_shadow(cairo_t* cr, const InkStyle& style, uint32_t argb, const ShadowParams& shadow) {
  apply_ink_style(cr, style);
  set_source_argb(cr, argb);
  const bool has_shadow = (shadow.color >> 24) != 0 && std::isfinite(shadow.dx) && std::isfinite(shadow.dy) &&
                          std::isfinite(shadow.sigma);
  if (!has_shadow) {
    paint_ink(cr, style, false);
    return;
  }
  double dx = shadow.dx, dy = shadow.dy;
  cairo_user_to_device_distance(cr, &dx, &dy);
  const double sigma = std::max(0.0, double{shadow.sigma}) * device_scale(cr);

  const DeviceBox extent = ink_extent(cr, style);
  const PathCopy copy{cairo_copy_path(cr)};
  // A stroke inks only near its pieces: the tiles of a large outline's inside are skipped unfilled.
  std::vector<DeviceBox> reach;
  if (style.stroke) reach = stroke_reach(cr, style);
  cairo_new_path(cr);
  const DropShadow filter{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(sigma), shadow.color};
  const int32_t reduction = shadow.quick ? quick_reduction(sigma) : 1;
  if (reduction > 1) {
    // The source is cr's ink colour, kept across the shadow's own drawing.
    paint_quick_shadow(cr, extent, filter, reduction,
                       [&](cairo_t* cells) { draw_ink_on_layer(cells, style, argb, copy.path); });
    cairo_append_path(cr, copy.path);
    paint_ink(cr, style, false);
    return;
  }
  LayerPass pass{[&](cairo_t* layer) { draw_ink_on_layer(layer, style, argb, copy.path); },
                 [&filter](const DeviceLayer& layer) {
                   apply_drop_shadow(cairo_image_surface_get_data(layer.surface.get()), layer.width, layer.height,
                                     cairo_image_surface_get_stride(layer.surface.get()), filter,
                                     DropShadowMode::kShadowAndSource);
                 },
                 nullptr};
  if (style.stroke) {
    pass.may_reach = [&reach](const DeviceRect& rect) {
      return std::any_of(reach.begin(), reach.end(), [&rect](const DeviceBox& box) { return meets(box, rect); });
    };
  }
  if (draw_layer_pass(cr, extent, dx, dy, sigma, pass)) return;
  cairo_append_path(cr, copy.path);
  paint_ink(cr, style, false);
}

}  // namespace vantle::annotation
