// Whole or tiled layers for filtered passes. Tiles share one buffer; a tile's halo holds everything
// the filter reads for its core (the blur's reach and the offset), so seams cannot show. Empty tiles
// are skipped, even ones (inside a huge glyph) filtered through one small patch, and ones holding the same ink
// as one before them filtered once.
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

// A stroke's tiles may be smaller, down to this.
constexpr int64_t kStrokeTileSide = 128;

void fill_layer(cairo_t* cr, const DeviceLayer& layer, const LayerPass& pass) {
  {
    CairoContext lc = layer_context(cr, layer);
    pass.fill(lc.get());
  }
  cairo_surface_flush(layer.surface.get());
}

// The first pixel from the left of a row that is not transparent, or width; four at a time over a clear stretch.
int32_t first_inked(const uint8_t* row, int32_t width) {
  int32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, row + int64_t{x} * 4, 8);
    std::memcpy(&b, row + int64_t{x} * 4 + 8, 8);
    if ((a | b) != 0) break;
  }
  for (; x < width; ++x) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + int64_t{x} * 4, 4);
    if (pixel != 0) break;
  }
  return x;
}

int32_t last_inked(const uint8_t* row, int32_t width) {
  int32_t x = width - 1;
  for (; x >= 0; --x) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + int64_t{x} * 4, 4);
    if (pixel != 0) break;
  }
  return x;
}

// The smallest rectangle of the layer (in its own pixels) holding every pixel that is not transparent; empty
// when there is none.
DeviceRect ink_bounds(const DeviceLayer& layer) {
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  int32_t x0 = layer.width, x1 = 0, y0 = layer.height, y1 = 0;
  for (int32_t y = 0; y < layer.height; ++y) {
    const uint8_t* row = data + int64_t{y} * stride;
    const int32_t first = first_inked(row, layer.width);
    if (first == layer.width) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last_inked(row, layer.width) + 1);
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

// The part of the layer within the halo of its ink, in its own pixels; empty when the layer holds no ink.
DeviceRect near_ink(const DeviceRect& ink, const DeviceLayer& layer, int64_t halo) {
  if (ink.width == 0) return {};
  return intersect(grown(ink, halo), {0, 0, layer.width, layer.height});
}

// Runs the filter over the part of the layer near its ink, and returns that part in device pixels. A filter
// reads no further than the halo and makes nothing of nothing, so the pixels further out stay transparent as
// they would under the whole filter, and the sums that reach the ink start from the same zeros: the part comes
// out as in the whole layer, to the bit.
DeviceRect filter_part(const DeviceLayer& layer, const DeviceRect& part, const LayerPass& pass) {
  if (part.width == 0) return {};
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

// Rows of a rectangle of a layer's pixels, copied out or compared.
void copy_rows(const DeviceLayer& layer, const DeviceRect& rect, std::vector<uint8_t>& out) {
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  const size_t row = size_t(rect.width) * 4;
  out.resize(row * size_t(rect.height));
  for (int32_t y = 0; y < rect.height; ++y)
    std::memcpy(out.data() + row * size_t(y), data + int64_t{rect.y + y} * stride + int64_t{rect.x} * 4, row);
}

bool same_rows(const DeviceLayer& layer, const DeviceRect& rect, const std::vector<uint8_t>& rows) {
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  const size_t row = size_t(rect.width) * 4;
  for (int32_t y = 0; y < rect.height; ++y) {
    if (std::memcmp(rows.data() + row * size_t(y), data + int64_t{rect.y + y} * stride + int64_t{rect.x} * 4, row))
      return false;
  }
  return true;
}

// A hash of a rectangle of a layer's pixels, in four independent lanes so it runs at the speed memory is read.
uint64_t rows_hash(const DeviceLayer& layer, const DeviceRect& rect) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const uint8_t* data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  const size_t row = size_t(rect.width) * 4;
  uint64_t lanes[4] = {uint64_t(rect.width), uint64_t(rect.height), 2, 3};
  for (int32_t y = 0; y < rect.height; ++y) {
    const uint8_t* bytes = data + int64_t{rect.y + y} * stride + int64_t{rect.x} * 4;
    size_t i = 0;
    for (; i + 32 <= row; i += 32) {
      for (int lane = 0; lane < 4; ++lane) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i + 8 * lane, 8);
        lanes[lane] = (lanes[lane] ^ word) * kMultiplier;
        lanes[lane] ^= lanes[lane] >> 31;
      }
    }
    for (; i < row; ++i) lanes[0] = (lanes[0] ^ bytes[i]) * kMultiplier;
  }
  uint64_t hash = 0;
  for (const uint64_t lane : lanes) hash = (hash ^ lane) * kMultiplier;
  return hash ^ (hash >> 29);
}

// What the filter made of a tile's ink: the part near the ink as it came out.
struct FilteredTile {
  // The ink, placed in the part; the part's size.
  DeviceRect ink_in_part;
  int32_t part_width = 0, part_height = 0;
  uint64_t hash = 0;
  std::vector<uint8_t> ink;
  std::vector<uint8_t> filtered;
};

// Tiles along a straight edge of a large shape hold the same ink at the same place, and a filter that reads
// only the part of a tile near its ink makes the same of the same: such a part is filtered once a pass and laid
// down again for the rest. Every hit is checked byte for byte.
class TileMemo {
 public:
  void begin_pass() { used_ = 0; }

  // The kept result for the tile's ink (in its own pixels) and part, or nothing.
  const FilteredTile* find(const DeviceLayer& tile, const DeviceRect& ink, const DeviceRect& part,
                           uint64_t hash) const {
    for (size_t i = 0; i < used_; ++i) {
      const FilteredTile& kept = kept_[i];
      if (kept.hash == hash && fits(kept, ink, part) && same_rows(tile, ink, kept.ink)) return &kept;
    }
    return nullptr;
  }

  // Room for the result of this ink; nothing for a large part or when enough are kept.
  FilteredTile* room_for(const DeviceRect& ink, const DeviceRect& part, uint64_t hash) {
    if (used_ == kMaxKept || int64_t{part.width} * part.height * 4 > kMaxPartBytes) return nullptr;
    if (used_ == kept_.size()) kept_.emplace_back();
    FilteredTile& room = kept_[used_++];
    room.ink_in_part = {ink.x - part.x, ink.y - part.y, ink.width, ink.height};
    room.part_width = part.width;
    room.part_height = part.height;
    room.hash = hash;
    return &room;
  }

 private:
  static bool fits(const FilteredTile& kept, const DeviceRect& ink, const DeviceRect& part) {
    return kept.part_width == part.width && kept.part_height == part.height &&
           kept.ink_in_part.x == ink.x - part.x && kept.ink_in_part.y == ink.y - part.y &&
           kept.ink_in_part.width == ink.width && kept.ink_in_part.height == ink.height;
  }

  // Enough for the corners and edges of a few large shapes; the parts of a large outline are small.
  static constexpr size_t kMaxKept = 24;
  static constexpr int64_t kMaxPartBytes = int64_t{256} << 10;
  std::vector<FilteredTile> kept_;
  size_t used_ = 0;
};

// Lays a kept part down over the tile's own part; false when no surface can be made over it.
bool lay_kept(cairo_t* cr, const DeviceLayer& tile, const DeviceRect& part, const FilteredTile& kept,
              const DeviceRect& core) {
  DeviceLayer laid;
  laid.x = tile.x + part.x;
  laid.y = tile.y + part.y;
  laid.width = part.width;
  laid.height = part.height;
  laid.surface.reset(cairo_image_surface_create_for_data(const_cast<uint8_t*>(kept.filtered.data()),
                                                         CAIRO_FORMAT_ARGB32, part.width, part.height,
                                                         part.width * 4));
  if (cairo_surface_status(laid.surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  composite_layer_within(cr, laid, intersect(core, {laid.x, laid.y, laid.width, laid.height}));
  return true;
}

// The buffers every layer and tile reuses, kept per thread between passes: during a drag a shape's shadow is
// worked again each frame.

struct TileBuffers {
  std::vector<uint8_t> tile;
  std::vector<uint8_t> patch;
  TileMemo memo;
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
  const DeviceRect filtered = filter_part(layer, near_ink(ink_bounds(layer), layer, halo), pass);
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
  const DeviceRect ink = ink_bounds(tile);
  const DeviceRect part = near_ink(ink, tile, halo);
  const uint64_t hash = rows_hash(tile, ink);
  if (const FilteredTile* kept = buffers.memo.find(tile, ink, part, hash)) {
    if (lay_kept(cr, tile, part, *kept, core)) return;
  }
  FilteredTile* room = buffers.memo.room_for(ink, part, hash);
  if (room != nullptr) copy_rows(tile, ink, room->ink);
  const DeviceRect filtered = filter_part(tile, part, pass);
  if (room != nullptr) copy_rows(tile, part, room->filtered);
  composite_layer_within(cr, tile, intersect(core, filtered));
}

// The tiles of the whole layer that meet the visible part, laid from the whole layer's corner: each tile is
// worked over the same pixels however the clip cuts the layer, so a frame drawn in parts matches one drawn
// at once to the bit.
void draw_tiled(cairo_t* cr, const DeviceRect& whole, const DeviceRect& visible, int64_t halo, int64_t side,
                const LayerPass& pass) {
  const BuffersInUse in_use;
  TileBuffers& buffers = in_use.buffers;
  buffers.memo.begin_pass();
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
  const int64_t side =
      pass.may_reach ? std::clamp<int64_t>(2 * halo, kStrokeTileSide, kLayerTileSide) : kLayerTileSide;
  const int64_t whole_limit = pass.may_reach ? 4 * side * side : kWholeLayerPixels;
  if (int64_t{whole->width} * whole->height <= whole_limit) return draw_whole(cr, *whole, halo, pass);
  draw_tiled(cr, *whole, *visible, halo, side, pass);
  return true;
}

}  // namespace vantle::annotation
