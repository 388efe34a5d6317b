// The layer spans the ink grown by the offset and the blur's reach, cut to the clip grown by the
// same spill, so a filtered pass costs what the ink covers rather than what the canvas covers.
#include "annotation/render/device_layer.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/image_filters.h"

namespace vantle::annotation {

// Turns an ink box in device space into whole pixels, makes a transparent surface over them and
// paints that surface back onto the target. The rectangle's origin, carried in the layer, ties the
// steps together: the drawing context subtracts it and compositing adds it back. A caller makes
// the layer, checks that it has a surface, draws through a context, flushes, filters the pixels
// and composites. Surfaces over reusable storage are a separate path, with the memory owned by the
// caller.
DeviceBox device_box(cairo_t* cr, double x0, double y0, double x1, double y1) {
  double xs[4] = {x0, x1, x1, x0};
  double ys[4] = {y0, y0, y1, y1};
  DeviceBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    box.x0 = std::min(box.x0, xs[i]);
    box.y0 = std::min(box.y0, ys[i]);
    box.x1 = std::max(box.x1, xs[i]);
    box.y1 = std::max(box.y1, ys[i]);
  }
  return box;
}

double device_scale(cairo_t* cr) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // The root of the determinant's size: scales of 2 and 8 give 4, and rotation changes nothing. A
  // mirroring matrix has a negative determinant, hence the inner abs.
  return std::sqrt(std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
}

namespace {

// Whole pixels covering the box; nothing when it is empty or has no place in 32-bit coordinates.
std::optional<DeviceRect> whole_pixels(double x0, double y0, double x1, double y1) {
  // Phrased as a negation so that a NaN edge is rejected too.
  if (!(x1 > x0 && y1 > y0)) return std::nullopt;
  const double left = std::floor(x0), top = std::floor(y0);
  // Measured from the floored edge, not from x0: 0.6 to 2.2 gives left 0 and width 3, covering
  // both partly touched pixels.
  const double width = std::ceil(x1) - left, height = std::ceil(y1) - top;
  // Keeps the casts below defined, and left + width under 2e9 still fits in an int32_t. Infinite
  // edges fail here.
  const bool placeable = std::abs(left) < 1e9 && std::abs(top) < 1e9 && width < 1e9 && height < 1e9;
  if (!placeable) return std::nullopt;
  return DeviceRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(width),
                    static_cast<int32_t>(height)};
}

}  // namespace

std::optional<DeviceRect> device_layer_rect(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma) {
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const DeviceBox clip = device_box(cr, cx0, cy0, cx1, cy1);
  const double reach = blur_extent(static_cast<float>(sigma)) + 1.0;
  // Ink just outside the clip still glows or casts its shadow into it, so the layer keeps that much of it.
  const double spill = reach + std::max(std::abs(dx), std::abs(dy));
  // The min and max take in the ink both in place and moved. With ink from 10 to 20, dx 5 and
  // reach 4, the span is 6 to 29; a clip ending at 15 has a spill of 9 and cuts it to 24.
  const double x0 = std::max(std::min(ink.x0, ink.x0 + dx) - reach, clip.x0 - spill);
  const double y0 = std::max(std::min(ink.y0, ink.y0 + dy) - reach, clip.y0 - spill);
  const double x1 = std::min(std::max(ink.x1, ink.x1 + dx) + reach, clip.x1 + spill);
  const double y1 = std::min(std::max(ink.y1, ink.y1 + dy) + reach, clip.y1 + spill);
  const std::optional<DeviceRect> rect = whole_pixels(x0, y0, x1, y1);
  // Checked after the cut to the clip, so huge ink seen through a small clip can still get a
  // layer.
  if (!rect || !raster_size_ok(rect->width, rect->height)) return std::nullopt;
  return rect;
}

std::optional<DeviceRect> unclipped_layer_rect(const DeviceBox& ink, double dx, double dy, double sigma) {
  const double reach = blur_extent(static_cast<float>(sigma)) + 1.0;
  return whole_pixels(std::min(ink.x0, ink.x0 + dx) - reach, std::min(ink.y0, ink.y0 + dy) - reach,
                      std::max(ink.x1, ink.x1 + dx) + reach, std::max(ink.y1, ink.y1 + dy) + reach);
}

DeviceLayer make_device_layer(const DeviceRect& rect) {
  DeviceLayer layer;
  layer.x = rect.x;
  layer.y = rect.y;
  layer.width = rect.width;
  layer.height = rect.height;
  layer.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer.width, layer.height));
  // Cairo reports failure through an error surface, never a null pointer; dropping it lets callers
  // test the handle alone.
  if (cairo_surface_status(layer.surface.get()) != CAIRO_STATUS_SUCCESS) layer.surface.reset();
  return layer;
}

CairoSurface clear_surface_over(std::vector<uint8_t>& storage, cairo_format_t format, int32_t width, int32_t height) {
  const int stride = cairo_format_stride_for_width(format, width);
  // Cairo gives a stride of -1 for a width it cannot hold.
  if (stride <= 0 || height <= 0) return nullptr;
  const auto bytes = static_cast<size_t>(int64_t{stride} * height);
  // Growing may move the bytes, so no earlier surface over this storage may still be in use, and
  // the storage must outlive the surface returned.
  if (storage.size() < bytes) storage.resize(bytes);
  CairoSurface surface(cairo_image_surface_create_for_data(storage.data(), format, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  CairoContext clear(cairo_create(surface.get()));
  cairo_set_operator(clear.get(), CAIRO_OPERATOR_CLEAR);
  cairo_paint(clear.get());
  return surface;
}

void release_if_large(std::vector<uint8_t>& storage) {
  // Swapping with an empty vector frees the memory, whereas clear() would keep the capacity.
  // Surfaces over the storage must be finished with by now.
  if (storage.capacity() > kKeptLayerBytes) std::vector<uint8_t>().swap(storage);
}

DeviceLayer make_device_layer(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma) {
  const std::optional<DeviceRect> rect = device_layer_rect(cr, ink, dx, dy, sigma);
  if (!rect) return {};
  return make_device_layer(*rect);
}

CairoContext layer_context(cairo_t* cr, const DeviceLayer& layer) {
  CairoContext context(cairo_create(layer.surface.get()));
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // The translation applies after scaling and rotation, so it is in device pixels: with layer.x at
  // 100, device position 103 lands on layer column 3.
  matrix.x0 -= layer.x;
  matrix.y0 -= layer.y;
  cairo_set_matrix(context.get(), &matrix);
  cairo_set_antialias(context.get(), cairo_get_antialias(cr));
  return context;
}

namespace {

void paint_layer(cairo_t* cr, const DeviceLayer& layer, const DeviceRect* within, double alpha) {
  // A filter may have written the pixels directly, which cairo cannot notice by itself.
  cairo_surface_mark_dirty(layer.surface.get());
  cairo_save(cr);
  // Under the identity, layer.x and layer.y are read as device pixels and layer pixels map one to
  // one, without resampling.
  cairo_identity_matrix(cr);
  if (within != nullptr) {
    cairo_rectangle(cr, within->x, within->y, within->width, within->height);
    cairo_clip(cr);
  }
  cairo_set_source_surface(cr, layer.surface.get(), layer.x, layer.y);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace

void composite_layer(cairo_t* cr, const DeviceLayer& layer, double alpha) { paint_layer(cr, layer, nullptr, alpha); }

void composite_layer_within(cairo_t* cr, const DeviceLayer& layer, const DeviceRect& within) {
  paint_layer(cr, layer, &within, 1);
}

}  // namespace vantle::annotation
