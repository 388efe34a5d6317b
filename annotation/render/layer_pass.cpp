// Whole or tiled layers for filtered passes. Tiles share one buffer; a tile's halo holds everything
// the filter reads for its core (the blur's reach and the offset), so seams cannot show.
#include "annotation/render/layer_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/image_filters.h"

namespace vantle::annotation {
namespace {

// The side of a tile's core: large against the halo, small enough to stay in cache.
constexpr int64_t kTileSide = 512;

void fill_layer(cairo_t* cr, const DeviceLayer& layer, const LayerPass& pass) {
  {
    CairoContext lc = layer_context(cr, layer);
    pass.fill(lc.get());
  }
  cairo_surface_flush(layer.surface.get());
}

bool draw_whole(cairo_t* cr, const DeviceRect& rect, const LayerPass& pass) {
  const DeviceLayer layer = make_device_layer(rect);
  if (!layer.surface) return false;
  fill_layer(cr, layer, pass);
  pass.filter(layer);
  composite_layer(cr, layer);
  return true;
}

bool transparent(const DeviceLayer& layer) {
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  for (int32_t y = 0; y < layer.height; ++y) {
    const uint8_t* row = data + int64_t{y} * stride;
    // Premultiplied: a pixel without alpha is all zero.
    if (std::any_of(row, row + int64_t{layer.width} * 4, [](uint8_t byte) { return byte != 0; })) return false;
  }
  return true;
}

DeviceRect intersect(const DeviceRect& a, const DeviceRect& b) {
  const int64_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int64_t x1 = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(std::max<int64_t>(0, x1 - x0)),
          static_cast<int32_t>(std::max<int64_t>(0, y1 - y0))};
}

DeviceRect grown(const DeviceRect& core, int64_t halo) {
  return {static_cast<int32_t>(core.x - halo), static_cast<int32_t>(core.y - halo),
          static_cast<int32_t>(core.width + 2 * halo), static_cast<int32_t>(core.height + 2 * halo)};
}

// A layer over the rectangle whose pixels live in storage, cleared; no surface when it cannot be made.
DeviceLayer tile_layer(const DeviceRect& rect, std::vector<uint8_t>& storage) {
  DeviceLayer layer;
  layer.x = rect.x;
  layer.y = rect.y;
  layer.width = rect.width;
  layer.height = rect.height;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, rect.width);
  storage.assign(static_cast<size_t>(int64_t{stride} * rect.height), 0);
  layer.surface.reset(
      cairo_image_surface_create_for_data(storage.data(), CAIRO_FORMAT_ARGB32, rect.width, rect.height, stride));
  if (cairo_surface_status(layer.surface.get()) != CAIRO_STATUS_SUCCESS) layer.surface.reset();
  return layer;
}

void draw_tiled(cairo_t* cr, const DeviceRect& rect, int64_t halo, const LayerPass& pass) {
  std::vector<uint8_t> storage;
  for (int64_t top = rect.y; top < int64_t{rect.y} + rect.height; top += kTileSide) {
    for (int64_t left = rect.x; left < int64_t{rect.x} + rect.width; left += kTileSide) {
      const DeviceRect core = intersect(
          {static_cast<int32_t>(left), static_cast<int32_t>(top), int32_t{kTileSide}, int32_t{kTileSide}}, rect);
      const DeviceLayer tile = tile_layer(intersect(grown(core, halo), rect), storage);
      if (!tile.surface) continue;
      fill_layer(cr, tile, pass);
      if (transparent(tile)) continue;
      pass.filter(tile);
      composite_layer_within(cr, tile, core);
    }
  }
}

}  // namespace

bool draw_layer_pass(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma, const LayerPass& pass) {
  const std::optional<DeviceRect> rect = device_layer_rect(cr, ink, dx, dy, sigma);
  if (!rect) return false;
  if (int64_t{rect->width} * rect->height <= kWholeLayerPixels) return draw_whole(cr, *rect, pass);
  // What the filter reads for a pixel: the blur's reach, one more for rounding, and the offset with the
  // extra pixel a fractional offset samples.
  const double offset = std::min(std::ceil(std::max(std::abs(dx), std::abs(dy))), double(kMaxRasterSide));
  const int64_t halo = blur_extent(static_cast<float>(sigma)) + 1 + static_cast<int64_t>(offset) + 1;
  draw_tiled(cr, *rect, halo, pass);
  return true;
}

}  // namespace vantle::annotation
