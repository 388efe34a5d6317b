// A filtered pass drawn through a device layer: the ink filled onto it, a filter run over it in place,
// the result composited once. Glows and drop shadows go through it, so their cost follows the pixels
// near their ink, not the whole box of a huge shape.
#pragma once

#include <cairo.h>

#include <functional>

#include "annotation/render/device_layer.h"

namespace vantle::annotation {

struct LayerPass {
  // Fills the ink on a context placed at the target's device position.
  std::function<void(cairo_t*)> fill;
  // Filters the layer's pixels in place.
  std::function<void(const DeviceLayer&)> filter;
  // Whether the ink can touch any pixel of the device rectangle; false lets a tile be skipped unfilled. Unset,
  // every tile is filled and looked at.
  std::function<bool(const DeviceRect&)> may_reach = nullptr;
};

// Layers larger than this many pixels are worked tile by tile.
inline constexpr int64_t kWholeLayerPixels = int64_t{512} * 512;
// The side of a tile's core, laid from the whole layer's corner: large against the halo, small enough to stay in
// cache.
inline constexpr int64_t kLayerTileSide = 256;

// Draws the pass over the device pixels the ink box, moved by (dx, dy) and blurred by sigma, can reach
// near the clip. A large layer is cut into tiles, each grown by the filter's reach so its core comes out
// exactly as in the whole layer; tiles the ink leaves empty are skipped, and with may_reach set (a stroke)
// the tiles are smaller and those it cannot reach are never filled. Each layer or tile is filtered only
// near its ink, and a tile holding the same ink at the same place as one before it in the pass (along a
// straight edge) takes that one's result: the filter must read nothing but the pixels it is given. False,
// drawing nothing, when no layer can be made.
bool draw_layer_pass(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma, const LayerPass& pass);

}  // namespace vantle::annotation
