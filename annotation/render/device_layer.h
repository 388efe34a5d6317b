// A small ARGB layer over the device pixels that ink and its blur can reach near the clip: drop
// shadows and the text legibility passes draw into one, filter it there and composite it once.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/render/cairo_handles.h"

namespace vantle::annotation {

// A box in device space.
struct DeviceBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A rectangle of whole device pixels.
struct DeviceRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// A layer placed at (x, y) in device pixels; no surface when it could not be made.
struct DeviceLayer {
  int32_t x = 0, y = 0, width = 0, height = 0;
  CairoSurface surface;
};

// The user-space box (x0, y0)-(x1, y1) mapped to device space and boxed again.
DeviceBox device_box(cairo_t* cr, double x0, double y0, double x1, double y1);

// How much the current matrix scales areas, as a length factor (for blur radii).
double device_scale(cairo_t* cr);

// The device rectangle the ink, moved by (dx, dy) and blurred by sigma (all device units), can
// reach near the clip; nothing when that is empty or past the raster limit.
std::optional<DeviceRect> device_layer_rect(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma);
// The same rectangle wherever the clip lies: all the ink can reach; nothing when that is empty or has
// no place in 32-bit device coordinates (it may be far past the raster limit).
std::optional<DeviceRect> unclipped_layer_rect(const DeviceBox& ink, double dx, double dy, double sigma);

// A transparent layer over that rectangle; no surface when it is empty, past the raster limit or
// cannot be allocated.
DeviceLayer make_device_layer(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma);

// A transparent layer over the rectangle; no surface when it cannot be allocated.
DeviceLayer make_device_layer(const DeviceRect& rect);

// A clear surface of the format whose pixels live in storage, which grows to hold them; no surface when it
// cannot be made. Storage kept between frames spares the fresh pages a new surface would fault in, which cost
// more than the drawing on a layer redone every frame of a drag. Cairo does the clearing, so it lays the first
// ink down as on a surface of its own making: the pixels come out the same whatever memory they live in.
CairoSurface clear_surface_over(std::vector<uint8_t>& storage, cairo_format_t format, int32_t width, int32_t height);

// Storage for such surfaces is kept per thread up to this size; past it, it is given back after use.
inline constexpr size_t kKeptLayerBytes = size_t{16} << 20;
void release_if_large(std::vector<uint8_t>& storage);

// A context on the layer that draws at the same device position as cr, with cr's antialiasing.
// The caller flushes the layer's surface once the context is gone.
CairoContext layer_context(cairo_t* cr, const DeviceLayer& layer);

// Paints the layer onto cr at its device position, under the given alpha.
void composite_layer(cairo_t* cr, const DeviceLayer& layer, double alpha = 1);

// Paints only the part of the layer inside the device rectangle.
void composite_layer_within(cairo_t* cr, const DeviceLayer& layer, const DeviceRect& within);

}  // namespace vantle::annotation
