// The adaptive shadow pass of stroked shapes. The mask is the ring around the shape's ink, as far
// as the fixed shadow reaches; it is drawn by the shape's own painter, so it matches the ink
// exactly, and is rebuilt only when the shape's form or its cut against the image changes.
#include "annotation/render/shape_shadows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <optional>
#include <vector>

#include "annotation/image/raster_memory.h"
#include "annotation/render/arrow_geometry.h"
#include "annotation/render/base_image_pixels.h"
#include "annotation/render/cached_analysis.h"
#include "annotation/render/buffer_limits.h"
#include "annotation/render/cairo_handles.h"
#include "annotation/render/hash_combine.h"
#include "annotation/render/shape_cache.h"
#include "annotation/render/shape_painter.h"
#include "annotation/render/text_shaper.h"

namespace vantle::annotation {
namespace {

struct ShapeShadowEntry {
  // The mask and what it was made for.
  uint64_t key = 0;
  int32_t mask_width = 0, mask_height = 0;  // in cells of mask_scale × mask_scale image pixels
  int32_t mask_scale = 1;
  int64_t offset_x = 0, offset_y = 0;  // of the mask rectangle inside the sampling rectangle
  RasterBytes mask;
  uint64_t mask_generation = 0;
  // The analysis and what it was made for.
  bool has_analysis = false;
  uint64_t analysis_generation = 0;
  int64_t analysis_x = 0, analysis_y = 0;
  uint64_t image_id = 0;
  uint32_t color = 0;
  BackgroundStats analysis;
  bool provisional = false;
  // The previous frame, to tell movement.
  bool has_previous = false;
  uint64_t previous_key = 0;
  int64_t previous_x = 0, previous_y = 0;
};

ShapeCache<ShapeShadowEntry>& shape_shadow_entries() {
  static ShapeCache<ShapeShadowEntry> entries;
  return entries;
}

struct PixelRect {
  int64_t x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int64_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int64_t x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max<int64_t>(0, x1 - x0), std::max<int64_t>(0, y1 - y0)};
}

// Quarter units, rounded half away from zero, hashed as the float's bits (0 for either zero).
uint64_t quantised(float value) {
  const float q = std::round(value * 4.0f);
  return q == 0.0f ? 0 : std::bit_cast<uint32_t>(q);
}

// The shape's form relative to its bounds: the same after a move, different after a reshape.
uint64_t geometry_key(const Shape& shape, uint8_t arrow_head_style, const Rect& bounds) {
  uint64_t key = shape.kind.index();
  key = hash_combine(key, quantised(shape.stroke_width));
  key = hash_combine(key, arrow_head_style);
  auto add = [&key](float value) { key = hash_combine(key, quantised(value)); };
  if (const auto* rect = shape.kind.as<RectShape>()) {
    add(rect->w);
    add(rect->h);
    key = hash_combine(key, rect->filled ? 1 : 0);
  } else if (const auto* ellipse = shape.kind.as<EllipseShape>()) {
    add(ellipse->w);
    add(ellipse->h);
    key = hash_combine(key, ellipse->filled ? 1 : 0);
  } else if (const auto* arrow = shape.kind.as<ArrowShape>()) {
    add(arrow->x1 - bounds.x);
    add(arrow->y1 - bounds.y);
    add(arrow->x2 - bounds.x);
    add(arrow->y2 - bounds.y);
    key = hash_combine(key, arrow->head_at_end ? 1 : 0);
  } else if (const auto* pen = shape.kind.as<FreehandShape>()) {
    for (const Point& point : pen->points) {
      add(point.x - bounds.x);
      add(point.y - bounds.y);
    }
  }
  return key;
}

// The ink raster is kept per thread between calls: during a drag the ring is rebuilt on every frame, and fresh
// pages for a large shape's raster cost more than drawing it.
RasterBytes& ink_scratch() {
  thread_local RasterBytes ink;
  return ink;
}

// Sizes the vector, growing its storage to all that the allocation holds anyway (a mapping's last huge page), so
// a shape that grows frame by frame reuses its memory for a while at no extra cost. True when the storage is new:
// it then holds zeros, whereas reused storage holds what was left in it.
bool resize_storage(RasterBytes& bytes, size_t size) {
  const bool fresh = bytes.capacity() < size;
  if (fresh) {
    // The old contents are overwritten anyway; copying them over would be wasted.
    RasterBytes().swap(bytes);
    bytes.reserve(raster_memory_capacity(size));
  }
  bytes.resize(size);
  return fresh;
}

// While a large shape moves, its ring is drawn on cells of several image pixels and sampled once a cell, so
// a quick result costs about what this many cells cost; the full analysis follows once the shape stops.
constexpr double kQuickCells = 128.0 * 128.0;

int32_t quick_scale(const PixelRect& mask_rect) {
  const double pixels = double(mask_rect.w) * double(mask_rect.h);
  if (!(pixels > kQuickCells)) return 1;
  return static_cast<int32_t>(std::min(std::ceil(std::sqrt(pixels / kQuickCells)), 64.0));
}

int64_t cells(int64_t pixels, int32_t scale) { return (pixels + scale - 1) / scale; }

// Draws the shape's ink onto an A8 raster of the mask rectangle in cells of scale pixels, grows a copy by the
// shadow's reach into ring and keeps only the part outside the ink. False when the raster cannot be made.
bool shadow_ring_mask(const Shape& shape, uint8_t arrow_head_style, const PixelRect& mask_rect, int32_t scale,
                      float ox, float oy, int32_t reach, RasterBytes& ring) {
  const auto width = static_cast<int32_t>(cells(mask_rect.w, scale));
  const auto height = static_cast<int32_t>(cells(mask_rect.h, scale));
  reach = static_cast<int32_t>(cells(reach, scale));
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  if (stride <= 0) return false;
  RasterBytes& ink = ink_scratch();
  // Cairo draws the ink over a cleared raster; new storage comes cleared.
  if (!resize_storage(ink, size_t(stride) * size_t(height))) std::fill(ink.begin(), ink.end(), uint8_t{0});
  CairoSurface surface(cairo_image_surface_create_for_data(ink.data(), CAIRO_FORMAT_A8, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  {
    CairoContext cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), 1.0 / scale, 1.0 / scale);
    cairo_translate(cr.get(), -(double{ox} + double(mask_rect.x)), -(double{oy} + double(mask_rect.y)));
    draw_stroked_shape(cr.get(), shape, arrow_head_style, ShadowParams{});
  }
  cairo_surface_flush(surface.get());
  // Every byte of the ring is copied in below.
  resize_storage(ring, size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(ring.data() + size_t(y) * size_t(width), ink.data() + size_t(y) * size_t(stride), size_t(width));
  dilate_mask(ring.data(), width, height, reach, reach);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* ink_row = ink.data() + size_t(y) * size_t(stride);
    uint8_t* ring_row = ring.data() + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      if (ink_row[x] >= 128) ring_row[x] = 0;
    }
  }
  return true;
}

float head_length_factor(const Shape& shape, uint8_t arrow_head_style) {
  const auto* arrow = shape.kind.as<ArrowShape>();
  if (arrow == nullptr || !arrow->head_at_end) return 0;
  return arrow_head_style_spec(arrow_head_style).length_factor;
}

ShadowParams adaptive_shadow(const Shape& shape, const RenderOptions& options, cairo_surface_t* base_image, float ox,
                             float oy) {
  const float w = shape.stroke_width;
  const ShadowParams fixed = fixed_shape_shadow(w);
  const std::optional<BasePixels> base = readable_base_pixels(base_image);
  if (!base) {
    shape_shadow_entries().erase(shape.id);
    return fixed;
  }
  // How far the fixed shadow reaches beyond the ink, and the margin sampled around the bounds.
  const double q = 2.0 * fixed.sigma + std::max(fixed.dx, fixed.dy);
  const double reach_d = std::max(1.0, std::round(q));
  const double margin = 0.5 * w + q + 1 + (0.75 * w + 2) * head_length_factor(shape, options.arrow_head_style);
  const Rect bounds = shape.bounds(measure_text_run, nullptr);
  const double left = std::floor(double{bounds.x} - margin - ox);
  const double top = std::floor(double{bounds.y} - margin - oy);
  const double width = std::ceil(double{bounds.w} + 2 * margin) + 2;
  const double height = std::ceil(double{bounds.h} + 2 * margin) + 2;
  constexpr double kLimit = 2147483647.0;
  const bool representable = std::abs(left) < kLimit && std::abs(top) < kLimit && width > 0 && width < kLimit &&
                             height > 0 && height < kLimit && reach_d < kLimit;
  if (!representable) return fixed;
  const auto reach = static_cast<int64_t>(reach_d);
  const PixelRect sampling{int64_t(left), int64_t(top), int64_t(width), int64_t(height)};
  const PixelRect image_area = intersect(sampling, {0, 0, base->width, base->height});
  const PixelRect mask_rect = intersect(
      sampling, {-reach - 1, -reach - 1, int64_t{base->width} + 2 * (reach + 1), int64_t{base->height} + 2 * (reach + 1)});
  if (image_area.empty() || mask_rect.empty() || !raster_size_ok(mask_rect.w, mask_rect.h)) return fixed;

  const uint64_t key = geometry_key(shape, options.arrow_head_style, bounds);
  ShapeShadowEntry& entry = shape_shadow_entries().use(shape.id);
  bool moving = entry.has_previous && (entry.previous_key != key || entry.previous_x != sampling.x ||
                                       entry.previous_y != sampling.y);
  entry.has_previous = true;
  entry.previous_key = key;
  entry.previous_x = sampling.x;
  entry.previous_y = sampling.y;
  const uint32_t color = shape.color.to_word();
  // A new picture or colour is judged at full quality at once, even mid-drag, and so is every still picture.
  const bool judged = entry.has_analysis && entry.image_id == base->id && entry.color == color;
  if (!judged || options.analyze_in_full) moving = false;

  const int32_t scale = moving ? quick_scale(mask_rect) : 1;
  const int64_t offset_x = mask_rect.x - sampling.x, offset_y = mask_rect.y - sampling.y;
  if (entry.mask.empty() || entry.key != key || entry.mask_scale != scale ||
      entry.mask_width != cells(mask_rect.w, scale) || entry.mask_height != cells(mask_rect.h, scale) ||
      entry.offset_x != offset_x || entry.offset_y != offset_y) {
    if (!shadow_ring_mask(shape, options.arrow_head_style, mask_rect, scale, ox, oy, static_cast<int32_t>(reach),
                          entry.mask)) {
      entry.mask.clear();
      return fixed;
    }
    entry.key = key;
    entry.mask_scale = scale;
    entry.mask_width = static_cast<int32_t>(cells(mask_rect.w, scale));
    entry.mask_height = static_cast<int32_t>(cells(mask_rect.h, scale));
    entry.offset_x = offset_x;
    entry.offset_y = offset_y;
    ++entry.mask_generation;
  }

  const bool analyse = !judged || entry.analysis_generation != entry.mask_generation ||
                       entry.analysis_x != mask_rect.x || entry.analysis_y != mask_rect.y ||
                       (entry.provisional && !moving);
  if (analyse) {
    const MaskPlacement placement{entry.mask.data(),
                                  entry.mask_width,
                                  entry.mask_height,
                                  static_cast<int32_t>(mask_rect.x),
                                  static_cast<int32_t>(mask_rect.y),
                                  entry.mask_scale};
    entry.analysis = analyze_background(base->pixels, base->row_bytes, base->width, base->height, placement, color,
                                        moving ? std::max(2, scale) : 1);
    entry.has_analysis = true;
    entry.analysis_generation = entry.mask_generation;
    entry.analysis_x = mask_rect.x;
    entry.analysis_y = mask_rect.y;
    entry.image_id = base->id;
    entry.color = color;
    entry.provisional = moving;
  }
  ShadowParams shadow = adaptive_shape_shadow(color, entry.analysis, TextOutlineMode::kAdaptive, w);
  // A provisional analysis is redone once the shape stops, and the shadow drawn in full then.
  shadow.quick = entry.provisional;
  return shadow;
}

}  // namespace

ShadowParams shape_shadow_params(const Shape& shape, const RenderOptions& options, cairo_surface_t* base_image,
                                 float ox, float oy) {
  const bool off = !shape.shadow || options.shape_shadow_mode == static_cast<uint8_t>(TextOutlineMode::kOff) ||
                   (shape.kind.is<ArrowShape>() && !options.arrow_shadows);
  if (off) return {};
  if (options.shape_shadow_mode == static_cast<uint8_t>(TextOutlineMode::kAlways) || base_image == nullptr) {
    return fixed_shape_shadow(shape.stroke_width);
  }
  return adaptive_shadow(shape, options, base_image, ox, oy);
}

bool shape_shadows_pending() { return provisional_analysis_pending(shape_shadow_entries()); }

bool shape_shadow_analysis(uint64_t shape_id, BackgroundStats* out) { return stored_analysis(shape_shadow_entries(), shape_id, out); }

}  // namespace vantle::annotation
