// Whole or tiled layers for filtered passes. Tiles share one buffer; a tile's halo holds everything
// the filter reads for its core (the blur's reach and the offset), so seams cannot show. Empty tiles
// are skipped and even ones (inside a huge glyph) filtered through one small patch.
#include "annotation/render/layer_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/image_filters.h"

namespace vantle::annotation {
namespace {

// The side of a tile's core: large against the halo, small enough to stay in cache.
constexpr int64_t kTileSide = 256;
constexpr int64_t kStrokeTileSide = 128;

void fill_layer(cairo_t* cr, const DeviceLayer& layer, const LayerPass& pass) {
  {
    CairoContext lc = layer_context(cr, layer);
    pass.fill(lc.get());
  }
  cairo_surface_flush(layer.surface.get());
}

// The smallest rectangle of the layer (in its own pixels) holding every pixel that is not transparent; empty
// when there is none.
DeviceRect ink_bounds(const DeviceLayer& layer) {
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  int32_t x0 = layer.width, x1 = 0, y0 = layer.height, y1 = 0;
  for (int32_t y = 0; y < layer.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + int64_t{y} * stride);
    int32_t first = 0;
    while (first < layer.width && row[first] == 0) ++first;
    if (first == layer.width) continue;
    int32_t last = layer.width - 1;
    while (row[last] == 0) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last + 1);
    if (y0 == layer.height) y0 = y;
    y1 = y + 1;
  }
  if (y0 == layer.height) return {};
  return {x0, y0, x1 - x0, y1 - y0};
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

// Runs the filter over the part of the layer within the halo of its ink, and returns that part in device
// pixels; empty when the layer holds no ink. A filter reads no further than the halo and makes nothing of
// nothing, so the pixels further out stay transparent as they would under the whole filter, and the sums
// that reach the ink start from the same zeros: the part comes out as in the whole layer, to the bit.
DeviceRect filter_near_ink(const DeviceLayer& layer, int64_t halo, const LayerPass& pass) {
  const DeviceRect ink = ink_bounds(layer);
  if (ink.width == 0) return {};
  const DeviceRect part = intersect(grown(ink, halo), {0, 0, layer.width, layer.height});
  uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  DeviceLayer near;
  near.x = layer.x + part.x;
  near.y = layer.y + part.y;
  near.width = part.width;
  near.height = part.height;
  near.surface.reset(cairo_image_surface_create_for_data(data + int64_t{part.y} * stride + int64_t{part.x} * 4,
                                                         CAIRO_FORMAT_ARGB32, part.width, part.height, stride));
  if (cairo_surface_status(near.surface.get()) != CAIRO_STATUS_SUCCESS) {
    pass.filter(layer);
    return {layer.x, layer.y, layer.width, layer.height};
  }
  pass.filter(near);
  near.surface.reset();
  cairo_surface_mark_dirty(layer.surface.get());
  return {near.x, near.y, near.width, near.height};
}

// The one pixel every pixel of the layer holds; nothing when they differ.
std::optional<uint32_t> uniform_pixel(const DeviceLayer& layer) {
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  uint32_t first = 0;
  std::memcpy(&first, data, 4);
  for (int32_t y = 0; y < layer.height; ++y) {
    const uint8_t* row = data + int64_t{y} * stride;
    for (int32_t x = 0; x < layer.width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + int64_t{x} * 4, 4);
      if (pixel != first) return std::nullopt;
    }
  }
  return first;
}

void fill_pixels(const DeviceLayer& layer, uint32_t pixel) {
  uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  for (int32_t y = 0; y < layer.height; ++y) {
    uint8_t* row = data + int64_t{y} * stride;
    for (int32_t x = 0; x < layer.width; ++x) std::memcpy(row + int64_t{x} * 4, &pixel, 4);
  }
  cairo_surface_mark_dirty(layer.surface.get());
}

// A layer over the rectangle whose pixels live in storage, cleared; no surface when it cannot be made.
DeviceLayer tile_layer(const DeviceRect& rect, std::vector<uint8_t>& storage) {
  DeviceLayer layer;
  layer.x = rect.x;
  layer.y = rect.y;
  layer.width = rect.width;
  layer.height = rect.height;
  layer.surface = clear_surface_over(storage, CAIRO_FORMAT_ARGB32, rect.width, rect.height);
  return layer;
}

// What the filter makes of the centre of a patch wholly of this pixel, as wide as two halos.
uint32_t filtered_even_pixel(uint32_t pixel, int64_t halo, const LayerPass& pass, std::vector<uint8_t>& storage) {
  const auto side = static_cast<int32_t>(2 * halo + 1);
  const DeviceLayer patch = tile_layer({0, 0, side, side}, storage);
  if (!patch.surface) return pixel;
  fill_pixels(patch, pixel);
  cairo_surface_flush(patch.surface.get());
  pass.filter(patch);
  const uint8_t* data = cairo_image_surface_get_data(patch.surface.get());
  uint32_t centre = 0;
  std::memcpy(&centre, data + halo * cairo_image_surface_get_stride(patch.surface.get()) + halo * 4, 4);
  return centre;
}

// The buffers every layer and tile reuses, kept per thread between passes: during a drag a shape's shadow is
// worked again each frame.

struct TileBuffers {
  std::vector<uint8_t> tile;
  std::vector<uint8_t> patch;
};

TileBuffers& tile_buffers() {
  thread_local TileBuffers buffers;
  return buffers;
}

struct BuffersInUse {
  TileBuffers& buffers = tile_buffers();
  ~BuffersInUse() {
    release_if_large(buffers.tile);
    release_if_large(buffers.patch);
  }
};

bool draw_whole(cairo_t* cr, const DeviceRect& rect, int64_t halo, const LayerPass& pass) {
  const BuffersInUse in_use;
  const DeviceLayer layer = tile_layer(rect, in_use.buffers.tile);
  if (!layer.surface) return false;
  fill_layer(cr, layer, pass);
  const DeviceRect filtered = filter_near_ink(layer, halo, pass);
  if (filtered.width > 0) composite_layer_within(cr, layer, filtered);
  return true;
}

// One tile of the layer rect: its core composited, worked over the core grown by the halo.
void draw_tile(cairo_t* cr, const DeviceRect& rect, const DeviceRect& core, int64_t halo, const LayerPass& pass,
               TileBuffers& buffers) {
  const DeviceRect reach = grown(core, halo);
  const DeviceRect area = intersect(reach, rect);
  // Ink that cannot reach the tile's pixels would leave it empty: it is not drawn at all.
  if (pass.may_reach && !pass.may_reach(area)) return;
  const DeviceLayer tile = tile_layer(area, buffers.tile);
  if (!tile.surface) return;
  fill_layer(cr, tile, pass);
  const std::optional<uint32_t> uniform = uniform_pixel(tile);
  // Premultiplied: a pixel without alpha is all zero, and filters make nothing of nothing.
  if (uniform == 0u) return;
  // At the layer's edge the filter sees the transparent outside, so only inner tiles take the shortcut.
  const bool inner = area.width == reach.width && area.height == reach.height;
  if (uniform && inner) {
    // A filter that reads no further than the halo turns an even tile into an even core: filtering a
    // small even patch tells its value, far cheaper than filtering the whole tile.
    fill_pixels(tile, filtered_even_pixel(*uniform, halo, pass, buffers.patch));
    composite_layer_within(cr, tile, core);
    return;
  }
  const DeviceRect filtered = filter_near_ink(tile, halo, pass);
  composite_layer_within(cr, tile, intersect(core, filtered));
}

// The tiles of the whole layer that meet the visible part, laid from the whole layer's corner: each tile is
// worked over the same pixels however the clip cuts the layer, so a frame drawn in parts matches one drawn
// at once to the bit.
void draw_tiled(cairo_t* cr, const DeviceRect& whole, const DeviceRect& visible, int64_t halo, int64_t side,
                const LayerPass& pass) {
  const BuffersInUse in_use;
  TileBuffers& buffers = in_use.buffers;
  const auto first = [side](int64_t origin, int64_t from) {
    return origin + std::max<int64_t>(0, (from - origin) / side) * side;
  };
  const int64_t right = std::min(int64_t{whole.x} + whole.width, int64_t{visible.x} + visible.width);
  const int64_t bottom = std::min(int64_t{whole.y} + whole.height, int64_t{visible.y} + visible.height);
  for (int64_t top = first(whole.y, visible.y); top < bottom; top += side) {
    for (int64_t left = first(whole.x, visible.x); left < right; left += side) {
      const DeviceRect core = intersect(
          {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(side), static_cast<int32_t>(side)},
          whole);
      draw_tile(cr, whole, core, halo, pass, buffers);
    }
  }
}

}  // namespace

bool draw_layer_pass(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma, const LayerPass& pass) {
  const std::optional<DeviceRect> visible = device_layer_rect(cr, ink, dx, dy, sigma);
  if (!visible) return false;
  // The layer is placed by the ink alone wherever it fits, so the clip never changes what a pixel comes to.
  std::optional<DeviceRect> whole = unclipped_layer_rect(ink, dx, dy, sigma);
  if (!whole) whole = visible;
  // What the filter reads for a pixel: the blur's reach, one more for rounding, and the offset with the
  // extra pixel a fractional offset samples.
  const double offset = std::min(std::ceil(std::max(std::abs(dx), std::abs(dy))), double(kMaxRasterSide));
  const int64_t halo = blur_extent(static_cast<float>(sigma)) + 1 + static_cast<int64_t>(offset) + 1;
  // Ink that says where it can reach (a stroke) is worked in smaller tiles, so that the inside of a large
  // outline is skipped: as small as keeps the halo from outweighing the core.
  const int64_t side = pass.may_reach ? std::clamp<int64_t>(2 * halo, kStrokeTileSide, kTileSide) : kTileSide;
  const int64_t whole_limit = pass.may_reach ? 4 * side * side : kWholeLayerPixels;
  if (int64_t{whole->width} * whole->height <= whole_limit) return draw_whole(cr, *whole, halo, pass);
  draw_tiled(cr, *whole, *visible, halo, side, pass);
  return true;
}

}  // namespace vantle::annotation
